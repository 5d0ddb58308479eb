#pragma once

#include "framework/PlainForms.h"
#include "platform/report/Report.h"

#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace korva::db {
class Query;
}

namespace korva::framework {

// The base of the report windows: "&Visualiza" and "&Imprime" run the derived form's own
// handlers (EventoVisualizaFilho, EventoImprimeFilho) inside a guard that first takes the
// focus away (so an edit still being typed in is written) and ignores a second click while
// the first run goes on (BotaoClicado). The menu items Visualiza1 (Ctrl+L) and Imprime1
// (Ctrl+P) are there without an action of their own; Sair1 (Esc) presses "&Sair".
class TF_Print_Form : public PlainForm
{
    Q_OBJECT

public:
    explicit TF_Print_Form(QWidget *parent = nullptr);

    ui::SpeedButton *B_Visualiza = nullptr;
    ui::SpeedButton *B_Imprime = nullptr;
    ui::SpeedButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Visualiza1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;
    bool BotaoClicado = false;

    std::function<void()> EventoVisualizaFilho;
    std::function<void()> EventoImprimeFilho;

    // Shows a report in the preview window (created for it and released after, also on
    // error); prints it on the printer chosen in the print dialog, pages included.
    void Preview(QObject *Sender, report::Report &Report);
    bool Print(report::Report &Report, bool askPrinter = true);

protected:
    TF_Print_Form(const QString &viewHint, const QString &printHint, QWidget *parent);
    void formShow() override;

private:
    void runGuarded(const std::function<void()> &handler);
};

// The same with the hints of the second family, hidden "E&xportar" and "&Envia", and the
// exports of a report to PDF and to a worksheet.
class TF_Print_Form5 : public TF_Print_Form
{
    Q_OBJECT

public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);

    ui::SpeedButton *B_Exportar = nullptr;
    ui::SpeedButton *B_Envia = nullptr;

    // Opens the export window on the rows and the report, and releases it after it closes.
    void exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                            int NumeroTotalColunas);
    // Asks before replacing an existing file; then writes the report to the PDF file without
    // a print dialog and says so. False when the user kept the existing file.
    bool exportar_pdf(report::Report &ppRelatorio, const QString &caminho);
    // The rows to the worksheet "Relatório" of `caminho` (.xls; .xlsx when the name ends so):
    // the field names in the first row, then a row per record with typed cells. Asks to show
    // the file afterwards; a failure to write says so and does nothing else.
    void exportar_excel2(db::Query *Q_Registro, const QString &caminho);
};

// The base of the query screens: "&Localizar", "&Detalhes", "&Imprime" and a hidden
// "&Gráfico", whose actions the derived screens give; a single form of the second family.
class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    ui::SpeedButton *B_Localiza = nullptr;
    ui::SpeedButton *b_detalhe = nullptr;
    ui::SpeedButton *b_imprime = nullptr;
    ui::SpeedButton *b_grafico = nullptr;
};

// "Exportar": a report to a PDF file or its rows to a worksheet, at the path typed or chosen.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT

public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox *cxComboFormaExportar = nullptr; // 0 worksheet, 1 PDF
    QLineEdit *caminho = nullptr;
    ui::SpeedButton *b_arquivo = nullptr;

    QPointer<db::Query> Q_Registro;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    std::unique_ptr<TF_Print_Form5> F_Print_Form5; // hidden, for its exports

protected:
    void formShow() override;

private:
    void salvar();
};

} // namespace korva::framework
