#pragma once

#include <QString>

namespace korva::suite {

// A password for a command-line tool: the environment variable when it is set, otherwise
// typed at the terminal without echo. Empty when neither gives one. Never an argument.
QString secretFromEnvironmentOrTerminal(const char *variable, const QString &prompt);

// True when the process has a controlling terminal to ask on (a program started from a
// desktop menu has none).
bool hasTerminal();

} // namespace korva::suite
