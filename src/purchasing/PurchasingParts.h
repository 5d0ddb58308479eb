#pragma once

// Small pieces shared by the purchase-request windows.

#include "framework/FieldParts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace korva::db {
class Query;
} // namespace korva::db

namespace korva::ui {
enum class MsgDlgType;
} // namespace korva::ui

namespace korva::purchasing {

using framework::focusField;
using framework::isEditing;

using Bindings = QList<QPair<QString, QVariant>>;

// Runs `sql` with its parameters bound by name and gives the open result.
std::unique_ptr<db::Query> openSelect(const QString &sql, const Bindings &params = {});
// The first column of the first row, null without rows.
QVariant selectValue(const QString &sql, const Bindings &params = {});

// Shows `text` with one OK button.
void tell(const QString &text, ui::MsgDlgType type);
// Shows `text`, brings the user to `field` and stops the step.
[[noreturn]] void refuse(const QString &text, ui::MsgDlgType type, QWidget *field = nullptr);

// A field that holds nothing a user would call a value: null, or an empty text.
bool isBlank(const QVariant &value);

} // namespace korva::purchasing
