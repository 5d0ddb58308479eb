/*
 * Lists, read-only, the requisitions behind one figure, consumed or not withdrawn, for a material
 * and cost object over a range of months of one year. The constructor prepares both queries and
 * the grid. The grid's source starts on the unopened Q_NaoRetirado, so it shows nothing until
 * mostra runs. mostra picks one query by figure, binds company, cost object, material and period,
 * opens it, writes the filter caption and points the grid's source at that query.
 */
#include "requisitions/TF_Requisicao_Novo_Cota_Consumo.h"

#include "platform/db/Database.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Grids.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Requisicao_Novo_Cota_ConsumoStatements.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>

#include <utility>

namespace korva::requisitions {

namespace sql = cota_consumo_sql;

TF_Requisicao_Novo_Cota_Consumo::TF_Requisicao_Novo_Cota_Consumo(QWidget *parent)
    : TF_Single_Form(parent)
    , Q_NaoRetirado(db::DataBaseName)
    , Q_Consumido(db::DataBaseName)
    , DS_Detalhes(&Q_NaoRetirado)
{
    setObjectName(QStringLiteral("F_Requisicao_Novo_Cota_Consumo"));
    setWindowTitle(QStringLiteral("Detalhes Cota Consumo"));
    Q_NaoRetirado.setObjectName(QStringLiteral("Q_NaoRetirado"));
    Q_NaoRetirado.setSql(sql::notWithdrawn());
    Q_Consumido.setObjectName(QStringLiteral("Q_Consumido"));
    Q_Consumido.setSql(sql::consumed());
    // Both date columns are declared DateTime so that the day formatter's toDateTime() gets a full
    // value.
    for (db::Query *query : {&Q_NaoRetirado, &Q_Consumido}) {
        query->declareFieldType(QStringLiteral("DATA_SALDO"), db::FieldType::DateTime);
        query->declareFieldType(QStringLiteral("DATA"), db::FieldType::DateTime);
    }
    DS_Detalhes.setObjectName(QStringLiteral("DS_Detalhes"));

    lblFiltro = new QLabel(clientArea());
    lblFiltro->setObjectName(QStringLiteral("lblFiltro"));
    contentLayout()->addWidget(lblFiltro);

    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    // Column widths are multiples of a '0' glyph's width, so twelve digits fit the number column
    // at any font size.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A NULL date shows empty, and the time part is dropped.
    const auto day = [](const QVariant &value) {
        return value.isNull() ? QString()
                              : value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    DBGrid1->addColumn(QStringLiteral("NUMERO_REQUISICAO"), QStringLiteral("Requisição"),
                       digit * 12);
    DBGrid1->addColumn(QStringLiteral("ANO_REQUISICAO"), QStringLiteral("Ano"), digit * 6);
    DBGrid1->addColumn(QStringLiteral("DATA_SALDO"), QStringLiteral("Data Consumo"), digit * 13)
        .setDisplayText(day);
    ui::GridColumn &quantity =
        DBGrid1->addColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), digit * 13);
    quantity.setColor(QColor(196, 235, 255)); // the suite's light blue of the figures' details
    // Two decimals with grouped thousands, for example 1234.5 as 1,234.50; NULL shows empty.
    quantity.setDisplayText([](const QVariant &value) {
        return value.isNull() ? QString()
                              : ui::FormatFloat(QStringLiteral("##,##0.00"), value.toDouble());
    });
    DBGrid1->addColumn(QStringLiteral("SOLICITANTE"), QStringLiteral("Solicitante"), digit * 20);
    DBGrid1->addColumn(QStringLiteral("DATA"), QStringLiteral("Data Requisição"), digit * 14)
        .setDisplayText(day);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setDataSource(&DS_Detalhes);
    contentLayout()->addWidget(DBGrid1, 1);
    resize(720, 380);
}

void TF_Requisicao_Novo_Cota_Consumo::mostra(Figure figure, const QVariant &company,
                                             const QVariant &costObject, const QVariant &material,
                                             int year, int firstMonth, int lastMonth)
{
    // Any figure other than Consumido uses Q_NaoRetirado. The query is closed so that the new
    // parameters take effect when it is opened.
    db::Query &query = figure == Figure::Consumido ? Q_Consumido : Q_NaoRetirado;
    query.close();
    query.paramByName(QStringLiteral("empresa")).setValue(company);
    query.paramByName(QStringLiteral("objeto")).setValue(costObject);
    query.paramByName(QStringLiteral("material")).setValue(material);
    // The last day of the period counts whole: the bound is the next month's first day.
    const QDate first(year, firstMonth, 1);
    // Months 3 to 5 give a start on the 1st of month 3 and an exclusive bound on the 1st of month
    // 6. A lastMonth of 12 rolls into January of the following year.
    const QDate after = QDate(year, lastMonth, 1).addMonths(1);
    for (const auto &[name, date] : {std::pair{QStringLiteral("data_inicial"), first},
                                     std::pair{QStringLiteral("data_final"), after}}) {
        db::Param &param = query.paramByName(name);
        param.setDataType(db::FieldType::DateTime);
        // Each bound is sent as midnight of its day, typed DateTime.
        param.setValue(date.startOfDay());
    }
    // Only the consumed statement takes :ano.
    if (figure == Figure::Consumido)
        query.paramByName(QStringLiteral("ano")).setValue(year);
    query.Open();
    const QString day = QStringLiteral("dd/MM/yyyy");
    // The caption shows the inclusive end, one day before the exclusive bound; months 3 to 5 end
    // on the last day of month 5.
    lblFiltro->setText(QStringLiteral("%1 — Material: %2   Objeto de Custo: %3   Período: %4 a %5")
                           .arg(figure == Figure::Consumido ? QStringLiteral("Consumido")
                                                            : QStringLiteral("Não Retirado"),
                                shortNumber(material), shortNumber(costObject), first.toString(day),
                                after.addDays(-1).toString(day)));
    // Re-pointing the source switches the grid to whichever query was just opened.
    DS_Detalhes.setDataset(&query);
}

} // namespace korva::requisitions
