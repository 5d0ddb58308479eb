/*
 * Holds the consumption-quota checks and small helpers shared by the requisition windows.
 * quotaRoom reads the quota balance of an item's month, company, year, cost object and material,
 * then adds back what a stored item already reserves. checkQuota turns a missing row or a short
 * balance into a refusal. shortNumber formats codes for messages.
 */
#include "requisitions/RequisitionParts.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "requisitions/TF_Item_Requisicao_Novo2Statements.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>

namespace korva::requisitions {

std::optional<double> quotaRoom(const QuotaItem &item)
{
    namespace sql = item_requisicao_sql;
    const std::unique_ptr<db::Query> quota = openSelect(
        sql::consumptionQuota(), {{QStringLiteral("mes"), item.mes},
                                  {QStringLiteral("codigo_empresa"), item.company},
                                  {QStringLiteral("ano"), item.ano},
                                  {QStringLiteral("codigo_objeto_custo"), item.costObject},
                                  {QStringLiteral("codigo_material"), item.material}});
    // An empty result means the material has no quota for that cost object in that month.
    if (quota->isEmpty())
        return std::nullopt;
    double room = quota->fieldByName(QStringLiteral("SALDO")).asFloat();
    // A stored item already reserves its quantity, which the quota counts as not yet
    // withdrawn: without giving it back the item would be weighed against itself.
    if (!item.storedNumber.isNull())
        room +=
            selectValue(sql::ownQuotaReservation(), {{QStringLiteral("ano"), item.storedYear},
                                                     {QStringLiteral("numero"), item.storedNumber},
                                                     {QStringLiteral("material"), item.material},
                                                     {QStringLiteral("objeto"), item.costObject}})
                .toDouble();
    // Example: SALDO 10 and an own reservation of 4 give a room of 14. A stored item asking for 12
    // therefore passes.
    return room;
}

void checkQuota(const QuotaItem &item, double quantity)
{
    const std::optional<double> room = quotaRoom(item);
    if (!room)
        refuse(QStringLiteral("Atençäo! Este material não possui cota para o Objeto de Custo "
                              "informado! "),
               ui::MsgDlgType::Error);
    // The comparison is strict. With a room of 5, a quantity of 5 passes and 5.01 is refused.
    if (*room < quantity)
        refuse(QStringLiteral("Atençäo! Este material atingiu a cota de consumo para o Objeto "
                              "de Custo informado! "),
               ui::MsgDlgType::Error);
}

void purchaseRequestsNotAvailable()
{
    tell(QStringLiteral("A solicitação de compra ainda não está disponível neste módulo. "
                        "O item não foi gravado."),
         ui::MsgDlgType::Information);
}

QString shortNumber(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Uses up to 15 significant digits in 'g' form, so 1482.0 becomes "1482" and 12.5 stays
    // "12.5". A value that does not convert to a number is shown as its own text.
    return ok ? QString::number(number, 'g', 15) : value.toString();
}

} // namespace korva::requisitions
