/*
 * Builds the read-only list of pending purchase requests: one query on the pending statement feeds
 * a grid of company, date, year, number and quantity, with a summed footer under the quantity.
 * atualiza_Grid closes the query, binds its six parameters and reopens it, so the grid always
 * reflects the latest binding. footerText then hands the shown total back to the caller as text.
 */
#include "purchasing/TF_SolicitacoesPendentes.h"

#include "platform/db/Database.h"
#include "platform/db/DayCount.h"
#include "platform/ui/FormatFloat.h"
#include "purchasing/TF_SolicitacoesPendentesStatements.h"

#include <QToolBar>

#include <cmath>

namespace korva::purchasing {

namespace {

const QString quantityMask = QStringLiteral("###,##0.00");

} // namespace

TF_SolicitacoesPendentes::TF_SolicitacoesPendentes(QWidget *parent)
    : framework::TF_Consult_Form5(parent)
    , Q_SolicitacoesPendentes(db::DataBaseName)
    , DS_SolicitacoesPendentes(&Q_SolicitacoesPendentes)
{
    setObjectName(QStringLiteral("F_SolicitacoesPendentes"));
    setWindowTitle(QStringLiteral("Solicitações Pendentes"));
    resize(540, 360);
    // Only the actions whose widget is the locate, detail or print button are hidden. Every other
    // inherited toolbar action stays as the base form set it.
    for (QAction *action : ToolBar1->actions()) {
        const QWidget *button = ToolBar1->widgetForAction(action);
        if (button == B_Localiza || button == b_detalhe || button == b_imprime)
            action->setVisible(false);
    }

    Q_SolicitacoesPendentes.setObjectName(QStringLiteral("Q_SolicitacoesPendentes"));
    Q_SolicitacoesPendentes.setSql(solicitacoes_pendentes_sql::pendentes());
    // The declared types make DATA read as a date-time and QUANTIDADE as a float, which the
    // display lambda and the Sum summary below rely on.
    Q_SolicitacoesPendentes.declareFieldType(QStringLiteral("DATA"), db::FieldType::DateTime);
    Q_SolicitacoesPendentes.declareFieldType(QStringLiteral("QUANTIDADE"), db::FieldType::Float);
    DS_SolicitacoesPendentes.setObjectName(QStringLiteral("DS_SolicitacoesPendentes"));

    cxGrid1 = new ui::GridTableView(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    const struct
    {
        const char *field;
        const char *caption;
        int width;
    } columns[] = {{"CODIGO_EMPRESA", "Empresa", 70},   {"DATA", "Data", 150},
                   {"ANO_SOLICITACAO", "Ano", 60},      {"NUMERO_SOLICITACAO", "Número", 80},
                   {"QUANTIDADE", "Quantidade", 110}};
    for (const auto &c : columns) {
        ui::GridColumn &column =
            cxGrid1->addColumn(QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.width);
        column.setHeaderAlignment(Qt::AlignCenter);
    }
    // Dereferenced without a check because QUANTIDADE was added in the loop just above.
    ui::GridColumn &quantity = *cxGrid1->columnByField(QStringLiteral("QUANTIDADE"));
    // A null quantity shows blank rather than zero.
    quantity.setDisplayText([](const QVariant &value) {
        return value.isNull() ? QString() : ui::FormatFloat(quantityMask, value.toDouble());
    });
    // The footer sums the column, and the second mask section formats a negative total.
    quantity.setSummary(ui::SummaryKind::Sum, QStringLiteral(" ,0.00;- ,0.00"));
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDataSource(&DS_SolicitacoesPendentes);
    contentLayout()->addWidget(cxGrid1);
}

void TF_SolicitacoesPendentes::atualiza_Grid(double p_codigo_material, double p_codigo_empresa,
                                             double p_codigo_almoxarifado, double p_data_base,
                                             double p_ano_solicitacao,
                                             double p_numero_solicitacao)
{
    // Codes, years and numbers are whole: bound as integers they compare as such everywhere.
    auto whole = [](double value) { return qint64(std::llround(value)); };
    db::Query &q = Q_SolicitacoesPendentes;
    // The query is closed before rebinding, so the new values take effect at the next Open.
    q.close();
    q.paramByName(QStringLiteral("p_codigo_material")).setAsInteger(whole(p_codigo_material));
    q.paramByName(QStringLiteral("p_codigo_empresa")).setAsInteger(whole(p_codigo_empresa));
    q.paramByName(QStringLiteral("p_codigo_almoxarifado"))
        .setAsInteger(whole(p_codigo_almoxarifado));
    // The day count is floored before conversion, so 45000.75 binds the midnight of day 45000.
    // That matches the statement's TRUNC(S.DATA) <= :p_data_base comparison.
    q.paramByName(QStringLiteral("p_data_base"))
        .setAsDateTime(db::fromDayCount(std::floor(p_data_base)));
    q.paramByName(QStringLiteral("p_ano_solicitacao")).setAsInteger(whole(p_ano_solicitacao));
    q.paramByName(QStringLiteral("p_numero_solicitacao"))
        .setAsInteger(whole(p_numero_solicitacao));
    // A company or stockroom code of 0 makes the statement skip that filter.
    q.Open();
}

QString TF_SolicitacoesPendentes::footerText() const
{
    // Returns the footer text as formatted by the summary mask, not the raw number.
    return cxGrid1->footerText(cxGrid1->columnByField(QStringLiteral("QUANTIDADE"))->index());
}

} // namespace korva::purchasing
