/*
 * Exposes the rows of a db::Query as a flat table for Qt views. The shown columns are the
 * configured ones or, when none are set, every column of the open dataset. resolveFields maps each
 * shown column to a dataset field index and a numeric flag. The dataset's reset, insert, remove
 * and value-change signals drive the model's own notifications. Inside the insert and remove
 * notifications, pendingInsert_ and pendingRemove_ shift the row mapping while views still hold
 * the old numbering. setData writes a cell back through the dataset inside the guard.
 */
#include "platform/ui/DatasetModel.h"

#include "platform/db/Query.h"
#include "platform/db/ValueText.h"
#include "platform/ui/Guard.h"

namespace korva::ui {

DatasetModel::DatasetModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setDataset(db::Query *dataset)
{
    // Setting the same dataset again does nothing. The one exception is a repeated null while
    // connections remain, which is the destroyed handler's case: the connections are then dropped
    // and the model is reset.
    if (dataset_ == dataset && (dataset || connections_.empty()))
        return;
    for (const QMetaObject::Connection &connection : connections_)
        disconnect(connection);
    connections_.clear();
    dataset_ = dataset;
    if (dataset) {
        using db::Query;
        connections_ = {
            connect(dataset, &Query::rowsReset, this, &DatasetModel::reset),
            connect(dataset, &Query::rowInserted, this, &DatasetModel::rowInserted),
            connect(dataset, &Query::rowRemoved, this, &DatasetModel::rowRemoved),
            connect(dataset, &Query::rowValuesChanged, this, &DatasetModel::rowChanged),
            connect(dataset, &QObject::destroyed, this, [this] { setDataset(nullptr); }),
        };
    }
    // Always resets, so row count and field indexes follow the new dataset or drop to zero.
    reset();
}

void DatasetModel::setColumns(std::vector<Column> columns)
{
    // A full reset, since field indexes and numeric flags must be resolved again for the new
    // column list.
    beginResetModel();
    columns_ = std::move(columns);
    resolveFields();
    endResetModel();
}

void DatasetModel::addColumn(const Column &column)
{
    std::vector<Column> columns = columns_;
    columns.push_back(column);
    setColumns(std::move(columns));
}

void DatasetModel::setColumn(int index, const Column &column)
{
    if (index < 0 || index >= int(columns_.size()))
        return;
    // Field names compare case-insensitively, as in columnOfField.
    const bool sameField =
        columns_[size_t(index)].fieldName.compare(column.fieldName, Qt::CaseInsensitive) == 0;
    if (!sameField) {
        std::vector<Column> columns = columns_;
        columns[size_t(index)] = column;
        setColumns(std::move(columns));
        return;
    }
    // Same field: no reset, so the views keep their place.
    columns_[size_t(index)] = column;
    shown_[size_t(index)] = column;
    Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
    if (rows_ > 0)
        Q_EMIT dataChanged(this->index(0, index), this->index(rows_ - 1, index));
}

void DatasetModel::removeColumn(int index)
{
    if (index < 0 || index >= int(columns_.size()))
        return;
    std::vector<Column> columns = columns_;
    columns.erase(columns.begin() + index);
    setColumns(std::move(columns));
}

QString DatasetModel::fieldName(int column) const
{
    return column >= 0 && column < int(shown_.size()) ? shown_[size_t(column)].fieldName
                                                      : QString();
}

int DatasetModel::fieldIndex(int column) const
{
    return column >= 0 && column < int(fieldIndexes_.size()) ? fieldIndexes_[size_t(column)] : -1;
}

int DatasetModel::columnOfField(const QString &fieldName) const
{
    for (size_t column = 0; column < shown_.size(); ++column) {
        if (shown_[column].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(column);
    }
    return -1;
}

// When the dataset is closed every field index stays -1, so data() returns nothing and no column
// counts as numeric.
void DatasetModel::resolveFields()
{
    const bool open = dataset_ && dataset_->isOpen();
    shown_ = columns_;
    if (shown_.empty() && open) {
        for (const db::ColumnInfo &info : dataset_->columns()) {
            Column column;
            column.fieldName = info.name;
            shown_.push_back(column);
        }
    }
    fieldIndexes_.assign(shown_.size(), -1);
    numeric_.assign(shown_.size(), false);
    if (!open)
        return;
    for (size_t column = 0; column < shown_.size(); ++column) {
        const int index = dataset_->fieldIndex(shown_[column].fieldName);
        fieldIndexes_[column] = index;
        if (index >= 0) {
            const db::FieldType type = dataset_->columns()[size_t(index)].type;
            numeric_[column] = type == db::FieldType::Integer || type == db::FieldType::Float;
        }
    }
}

void DatasetModel::reset()
{
    beginResetModel();
    // A reset abandons any in-progress row shift.
    pendingInsert_ = pendingRemove_ = -1;
    rows_ = dataset_ && dataset_->isOpen() ? dataset_->recordCount() : 0;
    resolveFields();
    endResetModel();
}

void DatasetModel::rowInserted(int row)
{
    // The dataset already holds the new row while beginInsertRows lets views read with the old
    // numbering. datasetRow therefore shifts rows at or after the insert by one.
    pendingInsert_ = row;
    beginInsertRows(QModelIndex(), row, row);
    pendingInsert_ = -1;
    ++rows_;
    endInsertRows();
}

void DatasetModel::rowRemoved(int row)
{
    // The dataset has already lost the row while beginRemoveRows lets views read with the old
    // numbering. datasetRow therefore maps the removed row to -1 and later rows down by one.
    pendingRemove_ = row;
    beginRemoveRows(QModelIndex(), row, row);
    pendingRemove_ = -1;
    --rows_;
    endRemoveRows();
}

void DatasetModel::rowChanged(int row)
{
    if (row < 0 || row >= rows_ || shown_.empty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(shown_.size()) - 1));
}

// Model row to dataset row during a notification. With an insert at 2, model row 2 reads dataset
// row 3. With a removal at 2, model row 2 has no data and model row 3 reads dataset row 2.
int DatasetModel::datasetRow(int row) const
{
    if (pendingInsert_ >= 0 && row >= pendingInsert_)
        return row + 1;
    if (pendingRemove_ >= 0 && row >= pendingRemove_)
        return row == pendingRemove_ ? -1 : row - 1;
    return row;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

// A check column, one with a checkedValue, answers only CheckStateRole, and any other column
// answers only Display and Edit roles. A check column therefore shows no text. The column's
// displayText callback replaces the standard formatting.
QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= int(shown_.size()))
        return {};
    const size_t column = size_t(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::CheckStateRole: {
        const int field = fieldIndexes_[column];
        const int row = datasetRow(index.row());
        if (field < 0 || row < 0)
            return {};
        const bool check = !shown_[column].checkedValue.isEmpty();
        if (check != (role == Qt::CheckStateRole))
            return {};
        const QVariant value = dataset_->value(row, field);
        if (check)
            return db::displayText(value) == shown_[column].checkedValue ? Qt::Checked
                                                                         : Qt::Unchecked;
        return shown_[column].displayText ? shown_[column].displayText(value)
                                          : db::displayText(value);
    }
    case Qt::TextAlignmentRole:
        return int((numeric_[column] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        const int row = datasetRow(index.row());
        // The style callback receives the dataset row, not the model row.
        return cellStyle && row >= 0 ? cellStyle(row, index.column(), role) : QVariant();
    }
    default:
        return {};
    }
}

// The role must match the column kind. A checked state stores checkedValue, and anything else
// stores uncheckedValue.
bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const Column &column = shown_[size_t(index.column())];
    const bool check = !column.checkedValue.isEmpty();
    if (role != (check ? Qt::CheckStateRole : Qt::EditRole))
        return false;
    const int field = fieldIndex(index.column());
    const QVariant stored = !check                         ? value
                            : value.toInt() == Qt::Checked ? QVariant(column.checkedValue)
                                                           : QVariant(column.uncheckedValue);
    bool done = false;
    guarded(this, [&] {
        // Moving, even onto the same row, would post the row being typed into.
        if (dataset_->recNo() != index.row())
            dataset_->moveTo(index.row());
        dataset_->edit();
        dataset_->field(field).setValue(stored);
        // Reached only when the move, the edit and the assignment all completed, so false reports
        // that the write did not happen.
        done = true;
    });
    return done;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rows_)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= int(shown_.size()))
        return {};
    const Column &column = shown_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        // A column without a caption is headed by its field name.
        return column.caption.isEmpty() ? column.fieldName : column.caption;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Column &column = shown_[size_t(index.column())];
    // Editable only when the model allows editing, the column is not read-only and its field was
    // resolved. Check columns become user-checkable instead of editable.
    if (editable_ && !column.readOnly && fieldIndex(index.column()) >= 0)
        flags |= column.checkedValue.isEmpty() ? Qt::ItemIsEditable : Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace korva::ui
