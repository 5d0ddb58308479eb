/*
 * Adapts an open dataset and an item model to the report's DataSource interface, and gives Row its
 * view of one row. Row forwards to its source only while its index is inside the source's current
 * row count, so an out-of-range Row gives null values and empty text. QuerySource holds the query
 * through a QPointer and reports no rows once the query is destroyed or closed. ModelSource finds
 * columns by case-insensitive field name and, given a row list, maps report rows through it.
 */
#include "platform/report/DataSource.h"

#include "platform/db/Query.h"
#include "platform/db/ValueText.h"

#include <QAbstractItemModel>

namespace korva::report {

QString DataSource::text(int row, const QString &field) const
{
    // The default text applies the module's display forms to the typed value.
    return db::displayText(value(row, field));
}

QVariant Row::value(const QString &field) const
{
    return isValid() ? source_->value(index_, field) : QVariant();
}

QString Row::text(const QString &field) const
{
    return isValid() ? source_->text(index_, field) : QString();
}

QuerySource::QuerySource(db::Query *query)
    : query_(query)
{}

int QuerySource::rowCount() const
{
    // The QPointer becomes null when the query is destroyed, so a report laid out after that sees
    // zero rows.
    return query_ && query_->isOpen() ? query_->recordCount() : 0;
}

QVariant QuerySource::value(int row, const QString &field) const
{
    if (!query_ || !query_->isOpen())
        return {};
    // An unknown field gives null rather than an error.
    const int column = query_->fieldIndex(field);
    return column < 0 ? QVariant() : query_->value(row, column);
}

// allRows_ reads rows_ after it has been moved in. This holds because rows_ is declared before
// allRows_. An empty list means every model row, in model order.
ModelSource::ModelSource(const QAbstractItemModel *model, QStringList fieldNames,
                         std::vector<int> rows)
    : model_(model)
    , fields_(std::move(fieldNames))
    , rows_(std::move(rows))
    , allRows_(rows_.empty())
{}

int ModelSource::rowCount() const
{
    if (!model_)
        return 0;
    return allRows_ ? model_->rowCount() : int(rows_.size());
}

int ModelSource::column(const QString &field) const
{
    // The position in fieldNames is the model column. When names repeat, the first match wins.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ModelSource::value(int row, const QString &field) const
{
    const int c = column(field);
    if (!model_ || c < 0 || row < 0 || row >= rowCount())
        return {};
    // With rows {4, 1}, report row 0 reads model row 4 and report row 1 reads model row 1.
    const int modelRow = allRows_ ? row : rows_[size_t(row)];
    return model_->data(model_->index(modelRow, c), Qt::DisplayRole);
}

QString ModelSource::text(int row, const QString &field) const
{
    // The text is the model's display string as it stands, not reformatted through the module's
    // display forms.
    return value(row, field).toString();
}

} // namespace korva::report
