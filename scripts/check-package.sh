#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 system, a chroot made with debootstrap, and
# checks it as a site sees it: apt-get pulls its dependencies in, korva-host run from PATH
# draws the service-order list on the demo database (the picture is kept to look at), its
# manual page opens, and apt-get remove leaves none of its files behind. Slow (it downloads a
# Debian system): not one of the tests. As root:
#   scripts/check-package.sh build-package/korva_*.deb [WORK]
# WORK (a new temporary folder by default) keeps the chroot, the file lists and list.png.
# KORVA_CHROOT_BASE names a pristine `debootstrap bookworm` folder to copy instead of
# bootstrapping again; KORVA_DEBIAN_MIRROR another mirror.
set -euo pipefail

deb="$(realpath "${1:?usage: $0 PACKAGE.deb [WORK]}")"
work="${2:-$(mktemp -d "${TMPDIR:-/var/tmp}/korva-check.XXXXXX")}"
mirror="${KORVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
mkdir -p "$work"
work="$(realpath "$work")"
root="$work/root"
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }

step() { printf '\n== %s\n' "$*"; }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { chroot "$root" runuser -u site -- env -i PATH=/usr/local/bin:/usr/bin:/bin \
    HOME=/home/site LANG=C.UTF-8 "$@"; }
# Every path of the system but the volatile ones (apt's and dpkg's own records, logs, caches
# and indexes that triggers rebuild, temporary files) and the test user's home.
snapshot() {
    (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run \
        -o -path ./tmp -o -path ./var/tmp -o -path ./var/log -o -path ./var/cache \
        -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./var/lib/ucf \
        -o -path ./var/lib/systemd -o -path ./root -o -path ./home/site \) -prune \
        -o -print | sed 's|^\.||' | sort) >"$work/$1"
}

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

command -v debootstrap >/dev/null || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
}

if [ ! -d "$root/usr" ]; then
    if [ -n "${KORVA_CHROOT_BASE:-}" ]; then
        step "copying the Debian 12 system in $KORVA_CHROOT_BASE"
        cp -a "$KORVA_CHROOT_BASE" "$root"
    else
        step "debootstrap bookworm (a few minutes)"
        start=$SECONDS
        debootstrap bookworm "$root" "$mirror" >"$work/debootstrap.log"
        echo "debootstrap: $((SECONDS - start)) s"
    fi
fi
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs"
    mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "the system before the package: a user and the manual reader"
in_root apt-get update -qq
in_root apt-get install -y -qq man-db >/dev/null
id site >/dev/null 2>&1 || chroot "$root" useradd --create-home --shell /bin/bash site 2>/dev/null || true
snapshot before.txt
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/packages-before.txt"

step "apt-get install ./$(basename "$deb") ($(stat -c %s "$deb") bytes)"
cp "$deb" "$root/tmp/"
start=$SECONDS
in_root apt-get install -y "/tmp/$(basename "$deb")" | tee "$work/install.log" |
    grep -E '^(Need to get|After this operation)' || true
echo "install time: $((SECONDS - start)) s"
in_root dpkg-query -W -f='${Package}\n' | sort >"$work/packages-installed.txt"
echo "packages pulled in: $(comm -13 "$work/packages-before.txt" "$work/packages-installed.txt" | grep -vcx korva)"
in_root dpkg-query -W -f='Depends: ${Depends}\nInstalled-Size: ${Installed-Size} KiB\n' korva
in_root dpkg-query -L korva | sort >"$work/package-files.txt"
snapshot installed.txt

step "korva-host --demo --screenshot, from PATH, as a user"
as_user sh -c 'command -v korva-host'
password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
as_user KORVA_PASSWORD="$password" korva-host --demo --screenshot /home/site/list.png
cp "$root/home/site/list.png" "$work/list.png"
file "$work/list.png" 2>/dev/null || ls -l "$work/list.png"
# The menu's start: no options, so the configured database (the demo, the first time).
as_user KORVA_PASSWORD="$password" korva-host --screenshot /home/site/configured.png
cat "$root/home/site/.config/korva/korva-host.conf"
as_user sh -c 'ls -l ~/.local/share/korva/demo.db'

step "man korva-host"
as_user sh -c 'MANPAGER=cat COLUMNS=80 man korva-host | head -12'
as_user sh -c 'MANPAGER=cat man korva-dbadmin >/dev/null'
as_user korva-dbadmin --help | head -2

step "apt-get remove korva"
in_root apt-get remove -y -qq korva >/dev/null
snapshot removed.txt
status=0
# Nothing new since the install, and what went is the package's own.
appeared="$(comm -13 "$work/installed.txt" "$work/removed.txt")"
left="$(comm -12 "$work/removed.txt" <(comm -13 "$work/before.txt" "$work/package-files.txt"))"
gone_not_ours="$(comm -23 "$work/installed.txt" "$work/removed.txt" | comm -23 - "$work/package-files.txt")"
if [ -n "$appeared$left$gone_not_ours" ]; then
    status=1
    [ -z "$appeared" ] || printf 'appeared after the removal:\n%s\n' "$appeared"
    [ -z "$left" ] || printf "the package's files left behind:\n%s\n" "$left"
    [ -z "$gone_not_ours" ] || printf 'removed but not the package'"'"'s:\n%s\n' "$gone_not_ours"
else
    echo "removed: $(comm -23 "$work/installed.txt" "$work/removed.txt" | wc -l) paths, the package's own; nothing else changed"
fi

step "apt-get autoremove --purge: what the dependencies leave"
# Not the package's doing: apt keeps what the base system recommends (dbus, for systemd),
# with the files its scripts made. Reported, and checked for anything of ours.
in_root apt-get autoremove --purge -y -qq >/dev/null
snapshot purged.txt
comm -13 "$work/before.txt" "$work/purged.txt" >"$work/purged-extra.txt"
kept="$(comm -13 "$work/packages-before.txt" <(in_root dpkg-query -W -f='${Package}\n' | sort))"
echo "packages kept: $(echo $kept)"
echo "paths beyond the system before: $(wc -l <"$work/purged-extra.txt") (in $work/purged-extra.txt)"
if grep -i korva "$work/purged-extra.txt"; then
    echo "the package's paths are still there"
    status=1
fi

step "done: $work/list.png"
exit $status
