/*
 * Finds which field a grid column shows and reopens a query on a new statement, putting the old
 * statement back when the new one fails. sortByTitle combines the two: it builds an ORDER BY line
 * from the column's field and reopens the dataset with it.
 */
#include "framework/GridSorting.h"

#include "framework/SqlText.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Screen.h"

#include <QScopeGuard>

namespace korva::framework {

QString gridFieldName(ui::DataGrid *grid, int column)
{
    // A column with its own definition wins. Otherwise the index maps to the dataset's field only
    // when the dataset is open and the index is in range, and anything else throws DbError.
    if (const ui::GridColumn *own = grid->column(column))
        return own->fieldName();
    db::Query *dataset = grid->dataset();
    if (dataset && dataset->isOpen() && column >= 0 && column < dataset->fieldCount())
        return dataset->field(column).name();
    throw db::DbError(QStringLiteral("A coluna %1 da grade não mostra um campo.").arg(column));
}

void reopenWith(db::Query &query, const QStringList &lines, const std::function<void()> &bind)
{
    ui::HourglassCursor hourglass;
    // The statement and the open state are saved before the change, so the catch can return to
    // them exactly. A query that was closed stays closed.
    const QStringList previous = query.sql();
    const bool wasOpen = query.isOpen();
    try {
        query.setSql(lines);
        if (bind)
            bind();
        query.Open();
    } catch (...) {
        query.setSql(previous);
        if (wasOpen)
            query.Open();
        throw;
    }
}

void reopenReadOnly(db::Query &query, const QStringList &lines, const std::function<void()> &bind)
{
    const bool wasReadOnly = query.readOnly();
    query.setReadOnly(true);
    // The scope guard restores the read-only flag on a normal return and on an exception, so the
    // query always leaves in its earlier mode.
    const auto restore = qScopeGuard([&] { query.setReadOnly(wasReadOnly); });
    reopenWith(query, lines, bind);
}

void sortByTitle(ui::DataGrid *grid, int column, const QString &direction)
{
    db::Query *query = grid->dataset();
    // A grid without a dataset is left as it is.
    if (!query)
        return;
    // With direction " DESC", the line is "ORDER BY " plus the quoted field name plus " DESC". An
    // empty direction leaves only the name.
    const QString orderLine =
        QStringLiteral("ORDER BY ") + quotedName(gridFieldName(grid, column)) + direction;
    reopenWith(*query, withOrderLine(query->sql(), orderLine));
}

} // namespace korva::framework
