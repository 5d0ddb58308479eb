/*
 * Runs parameterised selects on a fresh query and shows messages for the purchase-request windows;
 * refuse shows the message, puts focus on the field and then calls ui::abortAction to end the
 * current action.
 */
#include "purchasing/PurchasingParts.h"

#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

namespace korva::purchasing {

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
    // Only the first column of the first row; a null QVariant when there is no row.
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

bool isBlank(const QVariant &value)
{
    // Whitespace counts as blank: "  " is blank just like null.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace korva::purchasing
