#pragma once

#include "HostOptions.h"

#include <QString>

namespace korva::host {

// The Qt connection the host opens and hands to the module.
inline const QString hostConnectionName = QStringLiteral("korva-host");

// The demo database in the user's data folder.
QString demoDatabaseFile();

// The password from KORVA_PASSWORD, or typed at the terminal without echo. Empty when
// neither gives one.
QString readPassword(const QString &prompt);

// Opens the database of the options as the host's Qt connection (creating or refreshing the
// demo database first), checks the login, sets the session's company and writes the
// connection parameters for the module into the session table. Throws with the reason.
void openHostSession(const HostOptions &options, QString password);

} // namespace korva::host
