/*
 * Holds the base forms for report screens and the export dialog. TF_Print_Form's view and print
 * buttons run the derived form's EventoVisualizaFilho and EventoImprimeFilho through runGuarded,
 * which ignores a click while a handler is still running. Preview hands a report to a modal
 * TF_Preview, and Print hands it to printReport. TF_Print_Form5 adds export and send buttons, kept
 * hidden, and the helpers that write a PDF or a spreadsheet. exportar_relatorio opens
 * TF_RelatorioExportar, a TF_Consult_Form5 whose locate button becomes "Salvar"; on save it calls
 * one of those helpers, on a TF_Print_Form5 it owns, according to the chosen format and path.
 */
#include "framework/TF_Print_Form.h"

#include "framework/Printing.h"
#include "framework/SpreadsheetOpener.h"
#include "framework/TF_Preview.h"
#include "platform/db/DayCount.h"
#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/report/Render.h"
#include "platform/sheet/SheetWriter.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <stdexcept>

namespace korva::framework {

// ---------------------------------------------------------------------------------------
// TF_Print_Form

TF_Print_Form::TF_Print_Form(QWidget *parent)
    : TF_Print_Form(QStringLiteral("Exibe o relatório no vídeo"),
                    QStringLiteral("Imprime o relatório"), parent)
{}

// Both constructors end here; TF_Print_Form5 passes different wording for the two button hints.
TF_Print_Form::TF_Print_Form(const QString &viewHint, const QString &printHint, QWidget *parent)
    : PlainForm(Family::Plain, parent)
{
    setObjectName(QStringLiteral("F_Print_Form"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setKeyPreview(true);
    resize(520, 300);

    B_Visualiza = addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), viewHint,
                            QStyle::SP_FileDialogContentsView);
    B_Imprime = addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), printHint,
                          QStyle::SP_DialogSaveButton);
    B_Sair = addLeaveButton(QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"));

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Visualiza1 = PopupMenu1->addAction(QStringLiteral("&Visualiza"));
    Visualiza1->setObjectName(QStringLiteral("Visualiza1"));
    Visualiza1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Imprime1 = PopupMenu1->addAction(QStringLiteral("&Imprime"));
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Escape in the menu presses B_Sair, the same as clicking it.
    Sair1 = addPressingItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                            QKeySequence(Qt::Key_Escape), B_Sair);

    // The derived form's handlers run inside the guard, looked up at the click.
    ui::onClick(B_Visualiza, [this] { runGuarded(EventoVisualizaFilho); });
    ui::onClick(B_Imprime, [this] { runGuarded(EventoImprimeFilho); });
}

void TF_Print_Form::formShow()
{
    // Printing is granted on every form (TemPermissao's "print").
    B_Visualiza->setEnabled(true);
    B_Imprime->setEnabled(true);
}

void TF_Print_Form::runGuarded(const std::function<void()> &handler)
{
    if (QWidget *focus = focusWidget()) // an edit still being typed in writes its field
        focus->clearFocus();
    // A click that comes while a handler is still running is dropped. The flag is checked after
    // the focus is cleared, so a dropped click still ends the edit in progress.
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    try {
        // When the derived form set no handler, the click passes the guard and does nothing.
        if (handler)
            handler();
    } catch (...) {
        // The flag is cleared before the exception goes on, so an error does not leave both
        // buttons ignored for good.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

// The sender argument is not used. The window lives on the stack, so it is released on return and
// also when Execute throws.
void TF_Print_Form::Preview(QObject *, report::Report &Report)
{
    TF_Preview preview(this);
    preview.Execute(Report);
}

// Returns whatever printReport returns; askPrinter is passed on unchanged.
bool TF_Print_Form::Print(report::Report &Report, bool askPrinter)
{
    return printReport(Report.layout(), this, askPrinter);
}

// ---------------------------------------------------------------------------------------
// TF_Print_Form5

TF_Print_Form5::TF_Print_Form5(QWidget *parent)
    : TF_Print_Form(QStringLiteral("Exibir o relatório em vídeo"),
                    QStringLiteral("Imprimir o relatório"), parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    B_Exportar = addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"));
    B_Envia = addButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"));
    // The buttons sit on the toolbar through actions, so hiding an action hides its button; the
    // buttons still exist for derived forms.
    for (QAction *action : ToolBar1->actions()) {
        const QWidget *button = ToolBar1->widgetForAction(action);
        if (button == B_Exportar || button == B_Envia)
            action->setVisible(false);
    }
}

// The window is modal and lives on the stack. It only borrows the query and the report, which must
// outlive this call.
void TF_Print_Form5::exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                                        int NumeroTotalColunas)
{
    TF_RelatorioExportar window(this);
    window.Q_Registro = Q_Registro;
    window.ppRelatorio = ppRelatorio;
    window.NumeroTotalColunas = NumeroTotalColunas;
    window.ShowModal();
}

bool TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho)
{
    // When the file exists and the user answers No, the method returns false and writes nothing;
    // any other answer overwrites the file.
    if (QFile::exists(caminho)
        && ui::MessageDlg(QStringLiteral("O Arquivo informado já existe. \n"
                                         "Deseja sobrescrever o arquivo existente?"),
                          ui::MsgDlgType::Warning, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No)
               == ui::mrNo)
        return false;
    // No exception is caught here, so a failing export skips the success message and reaches the
    // caller.
    report::exportPdf(ppRelatorio.layout(), caminho);
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"),
                   ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
    return true;
}

void TF_Print_Form5::exportar_excel2(db::Query *Q_Registro, const QString &caminho)
{
    // The print base's writer is the legacy format; a name ending in .xlsx gets the newer one.
    const sheet::SheetFormat format = caminho.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
                                          ? sheet::SheetFormat::Xlsx
                                          : sheet::SheetFormat::Xls;
    // Any std::exception, while creating, filling or saving the sheet, shows one generic message
    // and returns without offering to open the file.
    try {
        std::unique_ptr<sheet::SheetWriter> XLS =
            sheet::createSheetWriter(format, caminho, QStringLiteral("Relatório"));
        // A null or closed query still produces a file, saved with no rows at all.
        if (Q_Registro && Q_Registro->isOpen()) {
            const std::vector<db::ColumnInfo> &columns = Q_Registro->columns();
            // Row 0 holds the column names, so record r is written to sheet row r + 1: the first
            // record goes to row 1.
            for (int c = 0; c < int(columns.size()); ++c)
                XLS->writeText(0, c, columns[size_t(c)].name);
            for (int row = 0; row < Q_Registro->recordCount(); ++row)
                for (int c = 0; c < int(columns.size()); ++c) {
                    const QVariant value = Q_Registro->value(row, c);
                    // Null values are skipped, which leaves their cells blank.
                    if (value.isNull())
                        continue;
                    switch (columns[size_t(c)].type) {
                    case db::FieldType::Float:
                    case db::FieldType::Integer:
                        XLS->writeNumber(row + 1, c, value.toDouble());
                        break;
                    case db::FieldType::DateTime:
                        // Dates are written as a day count through db::toDayCount, not as text.
                        XLS->writeDate(row + 1, c, db::toDayCount(value.toDateTime()));
                        break;
                    default:
                        XLS->writeText(row + 1, c, db::displayText(value));
                        break;
                    }
                }
        }
        XLS->save();
    } catch (const std::exception &) {
        ui::MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                      "instalado o programa: Office ou OpenOffice."),
                       ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
        return;
    }
    // The user is asked only after a save with no error.
    if (ui::MessageDlg(QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                       ui::MsgDlgType::Confirmation, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No)
        == ui::mrYes)
        openSpreadsheet(caminho);
}

// ---------------------------------------------------------------------------------------
// TF_Consult_Form5

TF_Consult_Form5::TF_Consult_Form5(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    B_Localiza = addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                           QStringLiteral("Localiza um registro"), QStyle::SP_ArrowForward);
    b_detalhe = addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                          QStringLiteral("Exibir detalhes do item selecionado"),
                          QStyle::SP_FileDialogDetailedView);
    b_imprime = addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir os dados da consulta"),
                          QStyle::SP_DialogSaveButton);
    b_grafico = addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                          QStringLiteral("Exibir o gráfico da consulta"));
    // The graph button is created but hidden through its toolbar action.
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == b_grafico)
            action->setVisible(false);
}

// ---------------------------------------------------------------------------------------
// TF_RelatorioExportar

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent)
    : TF_Consult_Form5(parent)
    , F_Print_Form5(std::make_unique<TF_Print_Form5>())
{
    // F_Print_Form5 is owned by this window, with no parent widget, and is used only for its
    // export helpers.
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(560, 170);
    // The locate button is reused as the save button: it gets a new caption and icon, and salvar
    // as its click below.
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Hides the detail and print buttons that TF_Consult_Form5 adds.
    for (QAction *action : ToolBar1->actions()) {
        const QWidget *button = ToolBar1->widgetForAction(action);
        if (button == b_detalhe || button == b_imprime)
            action->setVisible(false);
    }

    auto *row1 = new QHBoxLayout;
    auto *formatLabel = new QLabel(QStringLiteral("Formato:"), clientArea());
    cxComboFormaExportar = new QComboBox(clientArea());
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // Item 0 is the spreadsheet and item 1 is PDF; salvar tests for index 1.
    cxComboFormaExportar->addItems({QStringLiteral("Planilha"), QStringLiteral("PDF")});
    formatLabel->setBuddy(cxComboFormaExportar);
    row1->addWidget(formatLabel);
    row1->addWidget(cxComboFormaExportar, 1);
    auto *row2 = new QHBoxLayout;
    auto *pathLabel = new QLabel(QStringLiteral("Arquivo:"), clientArea());
    caminho = new QLineEdit(clientArea());
    caminho->setObjectName(QStringLiteral("caminho"));
    pathLabel->setBuddy(caminho);
    b_arquivo = new ui::SpeedButton(QStringLiteral("b_arquivo"), QStringLiteral("..."),
                                    QStringLiteral("Escolher o arquivo"), clientArea());
    b_arquivo->setAutoRaise(false);
    row2->addWidget(pathLabel);
    row2->addWidget(caminho, 1);
    row2->addWidget(b_arquivo);
    contentLayout()->addLayout(row1);
    contentLayout()->addLayout(row2);
    contentLayout()->addStretch(1);

    // The dialog starts from the typed name; the edit changes only when executeFileDialog returns
    // true.
    ui::onClick(b_arquivo, [this] {
        ui::FileDialogRequest request;
        request.kind = ui::FileDialogKind::Save;
        request.title = QStringLiteral("Exportar");
        request.filter = QStringLiteral("Todos os arquivos (*)");
        request.fileName = caminho->text();
        if (ui::executeFileDialog(request))
            caminho->setText(request.fileName);
    });
    ui::onClick(B_Localiza, [this] { salvar(); });
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::formShow()
{
    // Each show starts with the spreadsheet format selected.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::salvar()
{
    if (QWidget *focus = focusWidget())
        focus->clearFocus();
    // With an empty path, the user is told, the focus goes back to the path edit, and nothing is
    // written.
    if (caminho->text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por "
                                      "favor, verifique!"),
                       ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
        caminho->setFocus();
        return;
    }
    // For PDF, ".pdf" is always appended: "relatorio" becomes "relatorio.pdf", and "a.pdf" becomes
    // "a.pdf.pdf".
    if (cxComboFormaExportar->currentIndex() == 1) {
        // With no report set, the PDF choice does nothing and shows no message.
        if (ppRelatorio)
            F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        // The path is used as typed; exportar_excel2 picks the format from it, so "x.xlsx" gets
        // Xlsx and any other name gets Xls.
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
    }
}

} // namespace korva::framework
