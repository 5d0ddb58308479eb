/*
 * Reads a secret from an environment variable or, failing that, from the controlling terminal with
 * echo turned off. It also reports whether such a terminal exists. Both functions open /dev/tty
 * directly.
 */
#include "database/TerminalSecret.h"

#include <algorithm>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace korva::suite {

QString secretFromEnvironmentOrTerminal(const char *variable, const QString &prompt)
{
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    // The terminal itself, so that a redirected input never answers by accident.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return {};
    std::fputs(qPrintable(prompt), tty);
    std::fflush(tty);
    termios saved{};
    // When /dev/tty is not a real terminal, tcgetattr fails and the line is read with echo left
    // unchanged.
    const bool isTerminal = tcgetattr(fileno(tty), &saved) == 0;
    if (isTerminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(tty), TCSAFLUSH, &silent);
    }
    // fgets stops at the first newline and keeps at most 255 bytes; anything longer is cut off.
    char buffer[256] = {};
    const bool read = std::fgets(buffer, sizeof buffer, tty) != nullptr;
    if (isTerminal)
        tcsetattr(fileno(tty), TCSAFLUSH, &saved);
    // The typed newline was not echoed, so one is written to put later output on its own line.
    std::fputs("\n", tty);
    std::fclose(tty);
    QString secret = read ? QString::fromUtf8(buffer).remove(u'\n').remove(u'\r') : QString();
    // The stack buffer is cleared so the secret does not stay there; the returned QString still
    // holds it.
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    return secret;
}

bool hasTerminal()
{
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return false;
    std::fclose(tty);
    return true;
}

} // namespace korva::suite
