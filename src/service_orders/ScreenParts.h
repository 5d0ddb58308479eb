#pragma once

// Small pieces shared by the service-order windows.

#include "framework/FieldParts.h"

#include <QString>
#include <QStyle>
#include <QVariant>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace korva::db {
class Field;
class Query;
} // namespace korva::db

namespace korva::ui {
class DataSource;
class DBEdit;
class SpeedButton;
} // namespace korva::ui

namespace korva::service_orders {

using framework::boundEdit;
using framework::fieldLabel;
using framework::fieldsPanel;
using framework::focusField;
using framework::isEditing;
using framework::makeDisplayOnly;
using framework::searchButton;
using framework::SearchLook;
using framework::sideButton;

// A warning box with OK only.
void warn(const QString &text);

// The order's number as information, never typed: bold on the tool-tip colours.
void showAsInformation(QLineEdit *edit);

// The outsourced services of a closed or pre-closed order take no changes: the current row
// of `order` in either situation warns and aborts the post.
void refuseClosedOrder(db::Query &order);

// Runs the shared search dialog on `sql`: column `resultField` of the chosen row, or null
// when the user gave up or the module has no search dialog.
QVariant runSearch(const QString &sql, int resultField, bool wordSearch);

// Runs the search dialog of the second kind (TF_PesquisaGlobal5) on `sql` with the search panel:
// the word is looked for in column `wordField` ("Contendo"), the rows start ordered by
// `orderField` (none when empty). Column `resultField` of the chosen row, or null when the user
// gave up or the module has no such dialog.
QVariant runWordSearch5(const QString &sql, int resultField, int wordField,
                        const QString &orderField = {});

// Shows in `description` what `find` reads for the code `key` just left. An empty code
// empties it; a code that finds nothing warns "<what> inválido ou não cadastrado!", empties
// it, brings the focus back to `edit` and aborts the exit.
void lookUpDescription(const QVariant &key, db::Field description,
                       const std::function<QVariant()> &find, const QString &what, QWidget *edit);

} // namespace korva::service_orders
