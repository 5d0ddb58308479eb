#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer under the address and undefined-behaviour
# sanitizers (preset "fuzz", folder build-fuzz) and runs each for a number of executions,
# starting from its seed corpus (fuzz/corpus/<target>, never written to). Prints one table row
# per target: executions, seconds, executions per second, corpus size at the end, findings.
# Usage: bench/fuzz.sh [-runs=N] [target ...]   (1 000 000 runs and every target by default)
# Findings (crash-*, leak-*, timeout-*, oom-*) are left in build-fuzz/findings/<target>/;
# build-fuzz/corpus/<target> keeps the corpus the run grew, for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1000000
targets=()
for arg in "$@"; do
    case "$arg" in
    -runs=*) runs="${arg#-runs=}" ;;
    *) targets+=("$arg") ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    targets=(sql_lexer translate_sqlite translate_postgres date_number_masks format_float
        filter_text stop_time date_text num_edit day_count)
fi

scripts/install-deps.sh
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}"

export QT_QPA_PLATFORM=offscreen
# A run frees thousands of small blocks per input: the default 256 MB quarantine kept them all
# and had the allocator fault in fresh pages for every input (about a quarter of the lexer's
# time). 16 MB still holds the blocks of the last several hundred inputs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
# Without TZ, glibc checks /etc/localtime again at every local-time conversion (a fifth of
# date_text's time); naming that same file once keeps the zone and spares the checks.
export TZ="${TZ:-:/etc/localtime}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}"
build=build-fuzz
printf '| target | executions | seconds | exec/s | corpus (files) | findings |\n'
printf '|---|---|---|---|---|---|\n'
status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus" "$findings"
    dict=()
    case "$target" in
    sql_lexer | translate_*) dict=(-dict=fuzz/oracle.dict) ;;
    date_number_masks) dict=(-dict=fuzz/masks.dict) ;;
    esac
    start=$(date +%s.%N)
    # -timeout: an input that runs for seconds is a finding too (a parser that loops).
    "$build/fuzz/${target}_fuzz" -runs="$runs" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$findings/" "${dict[@]}" "$corpus" "fuzz/corpus/$target" \
        >"$log" 2>&1 || status=1
    end=$(date +%s.%N)
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    awk -v t="$target" -v n="${executed:-0}" -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
        -v c="$(find "$corpus" -type f | wc -l)" -v f="$(find "$findings" -type f | wc -l)" \
        'BEGIN { printf "| %s | %d | %.0f | %.0f | %d | %d |\n", t, n, s, n / s, c, f }'
done
exit $status
