#pragma once

#include "framework/TF_Print_Form.h"
#include "platform/report/Report.h"

#include <QString>

#include <functional>
#include <memory>

namespace korva::db {
class Query;
}

namespace korva::service_orders {

// "Relatório de Ordem de Serviços": the work-order sheets of the orders stored under key 1 of
// the temporary key table, one group of pages per order, in the layout the site chose
// (KORVA.CONFIG_KORVA.LAYOUT_OS: "LAYOUT_B", "LAYOUT_C", anything else layout A).
//
// Layout A (ppRelatorio) is the planner's sheet: the order, its equipment, safety measures,
// tools, history and the blanks the crew fills in. Layouts B and C (ppReportLayoutB/C) are
// forms in capitals with the signature grid of the site's safety rules; B adds the failure
// analyses and the asset transfers, C the quality release.
//
// Created for one print and released afterwards; its queries open per print.
class TF_ROrdemServicoNovo : public framework::TF_Print_Form5
{
    Q_OBJECT

public:
    enum class Layout { A, B, C };

    explicit TF_ROrdemServicoNovo(QWidget *parent = nullptr);
    ~TF_ROrdemServicoNovo() override;

    // "LAYOUT_B" and "LAYOUT_C" in any letter case; anything else, null included, is A.
    static Layout layoutOf(const QVariant &setting);
    static Layout configuredLayout();

    // Runs the configured layout: "Screen" shows the preview window, "Printer" prints on the
    // default printer. Without orders it warns and prints nothing.
    void executarRelatorioOrdemServico(const QString &TipoImpressao);
    void RelatorioLayoutA(const QString &TipoImpressao);
    void RelatorioLayoutB(const QString &TipoImpressao);
    void RelatorioLayoutC(const QString &TipoImpressao);

    // The pages of a layout for the orders of key 1; no pages without orders.
    report::Layout paginate(Layout layout);

    // Called before each order is laid out with the orders done and their count; false
    // cancels the print. Without it, a print of many orders shows a progress dialog.
    std::function<bool(int done, int total)> progress;

    db::Query *qryRelatorio = nullptr;
    db::Query *Q_RelatorioLayoutB = nullptr;
    db::Query *Q_RelatorioLayoutC = nullptr;
    db::Query *qryComposicao = nullptr;
    db::Query *qryCaracteristica = nullptr;
    db::Query *qryResumoHoras = nullptr;
    db::Query *qryResumoItemRequisicao = nullptr;
    db::Query *qryProcedimentos = nullptr;
    db::Query *Q_Componentes = nullptr;
    db::Query *qryLubrificacoes = nullptr;
    db::Query *Q_AnaliseFalha = nullptr;
    db::Query *Q_TransferenciaAtivo = nullptr;

    std::shared_ptr<report::Report> ppRelatorio;
    std::shared_ptr<report::Report> ppReportLayoutB;
    std::shared_ptr<report::Report> ppReportLayoutC;

private:
    struct OrderExtras; // what layout A looks up per order

    db::Query *newQuery(const char *name, const QString &sql);
    void buildLayoutA();
    void buildFormLayout(report::Report &report, db::Query *orders, Layout layout);
    void addPageFooter(report::Report &report, bool fromQuery);
    void addOrderBlocksA(report::Report &report);
    void addHistoryBlocksA(report::Report &report);
    void addFormHeader(report::Report &report, Layout layout);
    void addFormFooter(report::Report &report, Layout layout);
    std::shared_ptr<report::Report> subReport(db::Query *query);

    void lookUpExtras(const report::Row &order);
    void reportProgress(int total);
    void run(Layout layout, const QString &TipoImpressao);
    db::Query *mainQuery(Layout layout) const;
    report::Report &reportOf(Layout layout) const;

    std::unique_ptr<OrderExtras> extras_;
    int laidOut_ = 0;
};

// The step number as the sheets print it: at least two digits when the text holds a number
// ("3" is "03", "12" stays, "123" prints whole), otherwise as typed ("A").
QString stepNumberText(const QString &ordem);

} // namespace korva::service_orders
