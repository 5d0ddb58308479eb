#include "framework/TFilter.h"

#include "platform/ui/ModalResult.h"

#include <QToolBar>

namespace korva::framework {

TFilter::TFilter(QWidget *parent)
    // The family that leaves Enter to a memo.
    : PlainForm(Family::WithSeparator, parent)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    setKeyPreview(true);
    // A dialog's two commands read best side by side with small glyphs.
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    B_OK = addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {}, QStyle::SP_DialogOkButton);
    B_Cancela = addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {},
                          QStyle::SP_DialogCancelButton);
    ui::onClick(B_OK, [this] { B_OKClick(); });
    ui::onClick(B_Cancela, [this] { B_CancelaClick(); });
}

void TFilter::B_OKClick()
{
    setModalResult(ui::mrOk);
}

void TFilter::B_CancelaClick()
{
    setModalResult(ui::mrCancel);
}

} // namespace korva::framework
