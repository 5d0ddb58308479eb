#pragma once

#include "framework/PlainForms.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"

class QComboBox;
class QLabel;

namespace korva::framework {

class TNumEdit;

// The module's preview window ("Visualização"): a report's pages in the viewer ppViewer1, one
// at a time, at page width to begin with. The page edit NumEdit1 goes to the page typed (Enter,
// or leaving it) and takes the paging keys: Page Up and Page Down scroll ten steps and turn the
// page at its top or bottom, Ctrl+Home and Ctrl+End go to the first and last page, Home and End
// to the top and bottom of the page, the arrows scroll one step. The zoom list AdrockComboBox1
// offers page width, whole page, real size and percentages.
//
// Callers create it, call Execute and release it afterwards, also on error.
class TF_Preview : public PlainForm
{
    Q_OBJECT

public:
    explicit TF_Preview(QWidget *parent = nullptr);

    // Lays the report out, attaches it to the viewer and shows the window modally.
    int Execute(report::Report &Report);
    // The same with pages laid out already.
    int Execute(report::Layout layout);

    report::ReportViewer *ppViewer1 = nullptr;
    QLabel *L_Status = nullptr;
    ui::SpeedButton *B_Imprime = nullptr;
    ui::SpeedButton *B_Primeira = nullptr;
    ui::SpeedButton *B_Anterior = nullptr;
    ui::SpeedButton *B_Proxima = nullptr;
    ui::SpeedButton *B_Ultima = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *IrParaPagina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Sair1 = nullptr;
    bool Executed = false;

protected:
    void formShow() override;
    bool formKeyPress(QKeyEvent *event) override;

private:
    void applyZoom(int index);
    void goToTypedPage();
    bool pageKey(QKeyEvent *event);

    report::Layout pending_;
};

} // namespace korva::framework
