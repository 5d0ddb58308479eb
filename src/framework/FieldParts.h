#pragma once

// Pieces of a window's field panel that every screen builds the same way.

#include <QString>

class QGridLayout;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataSource;
class DBEdit;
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

} // namespace korva::framework
