#pragma once

#include "platform/ui/ModalResult.h"

#include <QDialog>

class QKeyEvent;

namespace korva::ui {

// The base of every window. A form is shown modeless (Show) or modal through the modal
// runner (ShowModal, returning mrOk, mrCancel, mrYes or mrNo). Setting a modal result closes
// it, as does Close; either way formCloseQuery may refuse. Handlers run inside the guard, so an
// exception in one reaches the application's exception hook and Abort stays silent.
//
// Construction is the create event and destruction the destroy event; derived forms override
// the other events below.
//
// A form's handlers never run once its destruction has begun: the derived parts are destroyed
// first, and only then does QWidget delete the children, whose last signals (a focused edit
// losing its focus, a dataset closing) would reach a half-destroyed form. The base destructor
// cuts every connection from the form's children, and from the application, to the form before
// that; a derived form writes nothing for it.
class Form : public QDialog
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    int ShowModal();
    void Show();
    void Close();   // asks formCloseQuery; a modal form ends with its result (mrCancel if none)
    void Release(); // frees the form once control returns to the event loop

    int modalResult() const { return result(); }
    void setModalResult(int result); // non-zero closes the form with that result

    // With key preview the form sees every key of its controls first (formKeyPress).
    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);

    QWidget *activeControl() const { return focusWidget(); }
    void selectNext(QWidget *from = nullptr, bool forward = true);

    void done(int result) override;
    void reject() override; // Esc does not close a form; its own commands do

protected:
    virtual void formShow() {}
    virtual void formActivate() {}
    virtual bool formCloseQuery() { return true; } // false refuses the close
    virtual void formClose() {}
    // Key preview: return true to consume the key before the control sees it.
    virtual bool formKeyPress(QKeyEvent *) { return false; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What the base destructor does; a base form that acts on its children while it is
    // destroyed (a list closing its dataset) calls it first, as the derived parts are gone.
    void cutIncomingConnections();

private:
    bool canClose();

    bool keyPreview_ = false;
    bool closing_ = false;
};

} // namespace korva::ui
