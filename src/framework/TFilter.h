#pragma once

#include "framework/PlainForms.h"

namespace korva::framework {

// The small dialog base: a tool bar with "&OK" (B_OK) and "&Cancela" (B_Cancela) over the
// dialog's own controls in contentLayout(). Here both close the form, with mrOk and mrCancel; a
// dialog that checks first overrides B_OKClick and B_CancelaClick.
//
// Key preview is on. Enter in a grid moves to the next visible column (after the last back to
// the first), in a memo it is left alone, elsewhere it moves to the next control; a dialog that
// wants Enter for itself overrides formKeyPress.
class TFilter : public PlainForm
{
    Q_OBJECT

public:
    explicit TFilter(QWidget *parent = nullptr);

    ui::SpeedButton *B_OK = nullptr;
    ui::SpeedButton *B_Cancela = nullptr;

protected:
    virtual void B_OKClick();
    virtual void B_CancelaClick();
};

} // namespace korva::framework
