#pragma once

// Small pieces shared by the requisition windows.

#include "framework/FieldParts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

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

using framework::Bindings;
using framework::boundEdit;
using framework::fieldsPanel;
using framework::fieldLabel;
using framework::focusField;
using framework::isEditing;
using framework::makeDisplayOnly;
using framework::openSelect;
using framework::refuse;
using framework::selectValue;
using framework::tell;
using framework::searchButton;
using framework::sideButton;

// A requisition item as the consumption quotas see it: the company, year and month of its
// requisition, its cost object and material, and, once stored, its requisition's year and
// number.
struct QuotaItem
{
    QVariant company;
    int ano = 0;
    int mes = 0;
    QVariant costObject;
    QVariant material;
    QVariant storedYear; // null for an item not stored yet
    QVariant storedNumber;
};

// What the quota of the item's material and cost object still allows it in its month: the
// balance, plus what the stored item itself reserves (the balance already counts that). None
// without a quota row.
std::optional<double> quotaRoom(const QuotaItem &item);
// Refuses `quantity` of the item (an error, and the step stops) without a quota row or beyond
// what the quota still allows it.
void checkQuota(const QuotaItem &item, double quantity);

// Purchase requests have a screen of their own, not part of this module yet.
void purchaseRequestsNotAvailable();

// A number in its shortest decimal form, as messages write codes.
QString shortNumber(const QVariant &value);

} // namespace korva::requisitions
