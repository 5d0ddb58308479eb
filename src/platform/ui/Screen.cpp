/*
 * Thin wrappers over QApplication: a wait cursor scoped to an object's lifetime, the clipboard
 * text, the executable's folder and one pass of event processing.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QClipboard>

namespace korva::ui {

HourglassCursor::HourglassCursor()
{
    // Override cursors stack, so each object pushes one and its destructor pops that same one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}

void setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

QString applicationFolder()
{
    return QApplication::applicationDirPath();
}

void processMessages()
{
    QApplication::processEvents();
}

} // namespace korva::ui
