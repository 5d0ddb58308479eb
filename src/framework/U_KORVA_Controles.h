#pragma once

class QChar;
class QWidget;

namespace korva::db {
class Query;
}

namespace korva::ui {
class DBGrid;
}

namespace korva {

// The common routines that work on windows; the base windows use them too.
// LocalizaNoGrid moves the grid's dataset to the first row whose selected column begins with
// the typed character; HabilitaControles makes every control below a container editable (or
// read-only); RegistroAlterado tells whether the current row of a query in edit or insert
// state holds a change.
void LocalizaNoGrid(ui::DBGrid *grid, QChar tecla);
void HabilitaControles(QWidget *container, bool enable);
bool RegistroAlterado(db::Query *query);

} // namespace korva
