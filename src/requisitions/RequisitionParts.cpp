#include "requisitions/RequisitionParts.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>

namespace korva::requisitions {

std::unique_ptr<db::Query> openSelect(const QString &sql, const Bindings &params)
{
    auto query = std::make_unique<db::Query>();
    query->setSql(sql);
    for (const auto &[name, value] : params)
        query->paramByName(name).setValue(value);
    query->Open();
    return query;
}

QVariant selectValue(const QString &sql, const Bindings &params)
{
    const std::unique_ptr<db::Query> query = openSelect(sql, params);
    return query->isEmpty() ? QVariant() : query->field(0).value();
}

void tell(const QString &text, ui::MsgDlgType type)
{
    ui::MessageDlg(text, type, ui::MsgDlgButton::Ok);
}

void refuse(const QString &text, ui::MsgDlgType type, QWidget *field)
{
    tell(text, type);
    focusField(field);
    ui::abortAction();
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
    return ok ? QString::number(number, 'g', 15) : value.toString();
}

} // namespace korva::requisitions
