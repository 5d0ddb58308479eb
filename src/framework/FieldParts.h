#pragma once

// Pieces of a window's field panel and commands that every screen builds the same way.

#include <QString>
#include <QStyle>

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
} // namespace korva::ui

namespace korva::framework {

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
