#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korva::db {
class Query;
}

namespace korva::ui {
class DataGrid;
}

namespace korva::framework {

// The field a grid column shows: the column's own, or the dataset's field at that position
// when the grid shows every field.
QString gridFieldName(ui::DataGrid *grid, int column);

// Replaces the statement (parameter values stay; `bind` may set others) and opens it under
// the hourglass. A statement the database refuses gives the query its previous one back,
// open, and the error goes on to the user: a list never stays on a broken statement.
void reopenWith(db::Query &query, const QStringList &lines, const std::function<void()> &bind = {});

// The same for a statement the user wrote (a filter): the database refuses any write during
// this read, and only this one; the query keeps its own mode for whatever runs on it later.
void reopenReadOnly(db::Query &query, const QStringList &lines,
                    const std::function<void()> &bind = {});

// Sorts the grid's dataset by the column, the statement carrying its own markers (no
// wrapping). `direction` (" ASC", " DESC") follows the quoted name.
void sortByTitle(ui::DataGrid *grid, int column, const QString &direction = {});

} // namespace korva::framework
