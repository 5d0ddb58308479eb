/*
 * A 100 ms timer drives a small state machine: it waits for a visible window, lets it settle for
 * three ticks, grabs and saves it, then closes one window per tick until none is left and the
 * application quits. The timer fires inside any running event loop, so it also advances while a
 * modal dialog's exec() is running.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

namespace korva::host {

namespace {

constexpr int tickMs = 100;
constexpr int settleTicks = 3;   // lets the window lay itself out and paint
// 600 ticks of 100 ms each make 60 seconds.
constexpr int giveUpTicks = 600; // one minute

} // namespace

Screenshot::Screenshot(const QString &file)
    : file_(file)
{
    connect(&timer_, &QTimer::timeout, this, &Screenshot::tick);
    timer_.start(tickMs);
}

QWidget *Screenshot::firstWindow()
{
    // A modal widget comes first because it is the one blocking input. Menus are skipped because
    // popups are top-level widgets too.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<QMenu *>(window))
            return window;
    }
    return nullptr;
}

void Screenshot::tick()
{
    ++ticks_;
    QWidget *window = firstWindow();
    // After the save, each tick closes only the current topmost window, so a modal loop ends
    // before its parent window is closed on a later tick.
    if (saved_) {
        // Close whatever is still up, modal loops first.
        if (window)
            window->close();
        else
            QApplication::quit();
        return;
    }
    if (!window) {
        // When no window has appeared and more than 600 ticks have passed, the timer stops and the
        // application quits, leaving error_ at its default message.
        if (ticks_ > giveUpTicks) {
            timer_.stop();
            QApplication::quit();
        }
        return;
    }
    if (seenAt_ < 0)
        seenAt_ = ticks_;
    // For example, a window first found at tick 4 is skipped at ticks 5 and 6 and grabbed at tick
    // 7.
    if (ticks_ - seenAt_ < settleTicks)
        return;
    saved_ = window->grab().save(file_, "PNG");
    if (!saved_)
        error_ = QStringLiteral("Não foi possível gravar %1.").arg(file_);
    // The window closes whether the save worked or not. With saved_ still false and seenAt_
    // already set, a later tick grabs the next window found without settling.
    window->close();
}

} // namespace korva::host
