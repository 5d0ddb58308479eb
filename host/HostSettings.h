#pragma once

#include <QString>
#include <QStringList>

namespace korva::host {

// What a start without --demo or --db opens, in $XDG_CONFIG_HOME/korva/korva-host.conf
// (~/.config/korva/korva-host.conf): keys database (a file or a postgresql:// URL), user,
// language and company. Never a password.
struct HostSettings
{
    QString database;
    QString user;
    QString language;
    QString company;
};

QString hostSettingsFile();
HostSettings readHostSettings();

// The settings as the command-line options they stand for, ahead of `commandLine`'s own
// (which come later and so win).
QStringList settingsArguments(const HostSettings &settings, const QStringList &commandLine);

// Records the database the first start opened, so that later starts open it again.
void rememberDatabase(const QString &database, const QString &user);

} // namespace korva::host
