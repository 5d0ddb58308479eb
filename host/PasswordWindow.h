#pragma once

#include <QString>

namespace korva::host {

// True when the host was started without a terminal (from a desktop menu) on a real display:
// questions and errors then go to small windows, since nobody reads standard error.
bool asksInWindows();

// The password typed in a small window; empty when cancelled. The window's edit is cleared
// before it goes, so the text lives only in the returned string.
QString askPasswordInWindow(const QString &prompt);

// An error the user must see: in a window when asksInWindows().
void showErrorInWindow(const QString &message);

} // namespace korva::host
