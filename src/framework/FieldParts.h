#pragma once

// Pieces of a window's field panel and commands that every screen builds the same way.

#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>
#include <QVariant>

#include <memory>

class QGridLayout;
class QLabel;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
class DBEdit;
class SpeedButton;
enum class MsgDlgType;
} // namespace korva::ui

namespace korva::framework {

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

// The dataset is being typed into (edit or insert); false without one.
bool isEditing(const db::Query *query);

// Brings the user to a refused field, unless it cannot take the focus (its window is not
// showing) or already has it.
void focusField(QWidget *control);

// The panel of a window's fields ("Panel_Campos") on a grid; the panel is the grid's
// parentWidget().
QGridLayout *fieldsPanel(QWidget *parent);

// A DBEdit named `name`, bound to `field` of `source`.
ui::DBEdit *boundEdit(QWidget *parent, const QString &name, ui::DataSource &source,
                      const QString &field);

// A description beside a code: shown, never typed, and skipped by Enter and Tab.
void makeDisplayOnly(ui::DBEdit *edit);

// A caption for `buddy`: its mnemonic moves the focus there.
QLabel *fieldLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy);
QLabel *fieldLabel(QWidget *parent, const QString &caption, QWidget *buddy);

// The look of a search button: a magnifier icon, or the narrow "..." of a record's header.
enum class SearchLook { Icon, Dots };

// The search button (F3) beside a code.
ui::SpeedButton *searchButton(QWidget *parent, const QString &name, const QString &hint,
                              SearchLook look = SearchLook::Icon);

// A command beside a grid of lines (add, change, delete): its text beside its icon, as wide as
// the column of commands.
ui::SpeedButton *sideButton(QWidget *parent, const QString &name, const QString &caption,
                            const QString &hint, QStyle::StandardPixmap glyph);

} // namespace korva::framework
