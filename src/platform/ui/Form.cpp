/*
 * Gives every form its life cycle on top of QDialog. A form is shown modeless with Show or through
 * the modal runner with ShowModal. It closes through done(), which asks formCloseQuery first and
 * then runs formClose once. Key preview works through an event filter on the application object,
 * which sees every key press. Each handler call goes through guarded. The closing_ flag makes
 * done() and closeEvent pass straight to QDialog while formClose runs, so a close started from
 * inside formClose is not asked about again.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Guard.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace korva::ui {

Form::Form(QWidget *parent)
    : QDialog(parent)
{
    // A form without a parent is a top-level window of the application, like the toolkit's.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Form::~Form()
{
    // This runs after the derived destructors but before QWidget deletes the children, so signals
    // the children send while they are deleted find no slot on this form.
    cutIncomingConnections();
}

void Form::cutIncomingConnections()
{
    // The key preview filter lives on qApp, so it can only be removed, and the application's
    // connections cut, while the application object still exists.
    if (qApp) {
        setKeyPreview(false);
        QObject::disconnect(qApp, nullptr, this, nullptr);
    }
    // findChildren searches recursively by default, so connections from grandchildren are cut as
    // well.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
}

int Form::ShowModal()
{
    // Clearing the result keeps a result left from an earlier run from counting as this run's
    // answer.
    setResult(mrNone);
    return runModal(*this);
}

void Form::Show()
{
    setResult(mrNone);
    show();
    raise();
    activateWindow();
}

void Form::Close()
{
    // A result already on the form is kept. Without one, the form closes with mrCancel, and done()
    // may still refuse.
    done(result() != mrNone ? result() : mrCancel);
}

void Form::Release()
{
    hide();
    deleteLater();
}

void Form::setModalResult(int result)
{
    // mrNone only clears the result and leaves the form open. Any other value goes through done(),
    // so formCloseQuery can veto it.
    if (result == mrNone)
        setResult(mrNone);
    else
        done(result);
}

void Form::setKeyPreview(bool on)
{
    // The early return keeps the filter from being installed twice, or removed when it was never
    // installed.
    if (on == keyPreview_)
        return;
    keyPreview_ = on;
    // A filter on the application sees key presses of every window. eventFilter narrows them to
    // this form.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void Form::selectNext(QWidget *from, bool forward)
{
    QWidget *start = from ? from : focusWidget();
    // With nothing focused, QWidget's own tab order picks the next control.
    if (!start) {
        focusNextPrevChild(forward);
        return;
    }
    QWidget *next = forward ? start->nextInFocusChain() : start->previousInFocusChain();
    // The walk stops after one full turn of the focus chain when no widget qualifies. It skips
    // widgets of other windows, hidden or disabled ones, those without tab focus, and those with a
    // focus proxy.
    while (next && next != start) {
        if (next->window() == this && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    }
}

bool Form::canClose()
{
    // Starts as false, so if formCloseQuery does not complete, the close is refused.
    bool allowed = false;
    guarded(this, [&] { allowed = formCloseQuery(); });
    return allowed;
}

void Form::done(int result)
{
    // A hidden form, or one already inside formClose, ends without asking formCloseQuery or
    // running formClose.
    if (closing_ || !isVisible()) {
        QDialog::done(result);
        return;
    }
    if (!canClose())
        return;
    closing_ = true;
    guarded(this, [&] { formClose(); });
    closing_ = false;
    QDialog::done(result);
}

void Form::reject()
{
    // QDialog turns Esc into reject(); the toolkit's forms leave Esc to their own commands.
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. formShow runs only for a show the application asks for.
    if (!event->spontaneous())
        guarded(this, [&] { formShow(); });
}

void Form::closeEvent(QCloseEvent *event)
{
    // The window's close button: closes with mrCancel unless a result is set or refused.
    if (!isVisible() || closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring keeps the window open. Close then decides through done(), which may refuse.
    event->ignore();
    Close();
}

bool Form::event(QEvent *event)
{
    // WindowActivate arrives every time the window becomes active, so formActivate can run many
    // times while the form is shown.
    if (event->type() == QEvent::WindowActivate)
        guarded(this, [&] { formActivate(); });
    return QDialog::event(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (keyPreview_ && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // A key ignored by a control travels up to its parents: preview it once, at the start.
        const bool atStart = widget == focusWidget() || (!focusWidget() && widget == this);
        if (atStart && widget->window() == this) {
            bool consumed = false;
            guarded(this, [&] { consumed = formKeyPress(static_cast<QKeyEvent *>(event)); });
            if (consumed)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korva::ui
