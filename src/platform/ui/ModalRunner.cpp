#include "platform/ui/ModalRunner.h"

#include "platform/ui/ModalResult.h"

#include <QDialog>
#include <QPointer>

namespace korva::ui {

namespace {

ModalDriver &driver()
{
    static ModalDriver installed;
    return installed;
}

} // namespace

ModalDriver setModalDriver(ModalDriver newDriver)
{
    return std::exchange(driver(), std::move(newDriver));
}

int runModal(QDialog &dialog)
{
    if (!driver())
        return dialog.exec();

    QPointer<QDialog> guard(&dialog);
    dialog.setResult(mrNone);
    dialog.show();
    // A copy: the driver may install another one for a nested window.
    const ModalDriver current = driver();
    current(dialog);
    if (!guard)
        return mrCancel;
    // A driver that leaves the window open closes it as the user's Esc would have.
    if (dialog.isVisible()) {
        dialog.hide();
        dialog.setResult(mrCancel);
    }
    return dialog.result();
}

} // namespace korva::ui
