#pragma once

#include <QString>

namespace korva::module {

// Secrets of the module: the database role's password and the values of the module's own
// login. They come from the environment (KORVA_ROLE_PASSWORD, KORVA_SERVER_NAME,
// KORVA_USER_NAME, KORVA_PASSWORD) or from the settings file (keys role_password,
// server_name, user_name, password), which is only read when no one but its owner may read
// it. Never compiled in, never logged.
struct ProtectedSettings
{
    QString rolePassword;
    QString serverName;
    QString userName;
    QString password;
};

// $XDG_CONFIG_HOME/korva/modulo-os.conf (~/.config/korva/modulo-os.conf).
QString protectedSettingsFile();
ProtectedSettings readProtectedSettings();

} // namespace korva::module
