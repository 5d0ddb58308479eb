/*
 * Reads the module's server, user, password and role password from an INI file in the user's
 * generic configuration folder. Each value can then be replaced by its environment variable. The
 * file is used only when no group or other permission bit is set; otherwise a warning goes to
 * stderr and only the environment supplies the values.
 */
#include "module/ModuleSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace korva::module {

namespace {

bool onlyOwnerMayRead(const QString &file)
{
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Mode 600 passes; 640 fails because of ReadGroup.
    return (QFileInfo(file).permissions() & others) == 0;
}

QString fromEnvironment(const char *name, const QString &fallback)
{
    // A variable that is set but empty still overrides, giving an empty value.
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : fallback;
}

} // namespace

QString protectedSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korva/modulo-os.conf");
}

ProtectedSettings readProtectedSettings()
{
    ProtectedSettings settings;
    const QString file = protectedSettingsFile();
    // With no file, every value starts empty.
    if (QFileInfo::exists(file)) {
        if (onlyOwnerMayRead(file)) {
            QSettings stored(file, QSettings::IniFormat);
            settings.rolePassword = stored.value(QStringLiteral("role_password")).toString();
            settings.serverName = stored.value(QStringLiteral("server_name")).toString();
            settings.userName = stored.value(QStringLiteral("user_name")).toString();
            settings.password = stored.value(QStringLiteral("password")).toString();
        } else {
            std::fprintf(stderr,
                         "%s: ignorado, pois outros usuários podem lê-lo (use chmod 600).\n",
                         qPrintable(file));
        }
    }
    // The environment is applied after the file, so it wins even when the file was read, and it is
    // the only source when the file was ignored.
    settings.rolePassword = fromEnvironment("KORVA_ROLE_PASSWORD", settings.rolePassword);
    settings.serverName = fromEnvironment("KORVA_SERVER_NAME", settings.serverName);
    settings.userName = fromEnvironment("KORVA_USER_NAME", settings.userName);
    settings.password = fromEnvironment("KORVA_PASSWORD", settings.password);
    return settings;
}

} // namespace korva::module
