#pragma once

// Small pieces shared by the requisition windows.

#include "framework/FieldParts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QGridLayout;
class QLabel;
class QWidget;

namespace korva::db {
class Query;
} // namespace korva::db

namespace korva::ui {
class DataSource;
class DBEdit;
class SpeedButton;
enum class MsgDlgType;
} // namespace korva::ui

namespace korva::requisitions {

using framework::boundEdit;
using framework::fieldsPanel;
using framework::fieldLabel;
using framework::focusField;
using framework::isEditing;
using framework::makeDisplayOnly;
using framework::searchButton;
using framework::sideButton;

using Bindings = QList<QPair<QString, QVariant>>;

// Runs `sql` with its parameters bound by name and gives the open result.
std::unique_ptr<db::Query> openSelect(const QString &sql, const Bindings &params = {});
// The first column of the first row, null without rows.
QVariant selectValue(const QString &sql, const Bindings &params = {});

// Shows `text` with one OK button.
void tell(const QString &text, ui::MsgDlgType type);
// Shows `text`, brings the user to `field` and stops the step.
[[noreturn]] void refuse(const QString &text, ui::MsgDlgType type, QWidget *field = nullptr);

// Purchase requests have a screen of their own, not part of this module yet.
void purchaseRequestsNotAvailable();

// A number in its shortest decimal form, as messages write codes.
QString shortNumber(const QVariant &value);

} // namespace korva::requisitions
