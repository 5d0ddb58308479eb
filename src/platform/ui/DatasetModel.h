#pragma once

#include <QAbstractTableModel>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace korva::db {
class Query;
}

namespace korva::ui {

// A table model over a dataset's rows: a cell reads the stored value of its row and field,
// so showing a row costs the same whatever the size of the dataset, and a reset does no work
// per row. Without columns of its own the model shows every field of the dataset.
//
// The dataset signals a change after making it; while the model announces an insert or a
// removal it maps its rows so that views still see the rows as they were.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString fieldName;
        QString caption;        // the field name when empty
        QString checkedValue;   // set: a check column, checked where the value is this text
        QString uncheckedValue; // what a check column stores when the user clears it
        bool readOnly = false;  // in an editable model
        // The cell's text from the field's value; displayText of ValueText when unset.
        std::function<QString(const QVariant &)> displayText;
    };

    explicit DatasetModel(QObject *parent = nullptr);
    ~DatasetModel() override;

    db::Query *dataset() const { return dataset_; }
    void setDataset(db::Query *dataset);

    const std::vector<Column> &columns() const { return shown_; }
    void setColumns(std::vector<Column> columns);
    void addColumn(const Column &column);
    void setColumn(int index, const Column &column);
    void removeColumn(int index);
    bool hasOwnColumns() const { return !columns_.empty(); }

    QString fieldName(int column) const;
    int fieldIndex(int column) const; // the dataset's field, -1 when closed or unknown
    int columnOfField(const QString &fieldName) const; // -1 when no column shows it

    // Cells typed into write through the dataset (edit, then the field's value).
    // An insert or a removal is being announced: the rows are in between.
    bool isChanging() const { return pendingInsert_ >= 0 || pendingRemove_ >= 0; }

    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }

    // Colours and fonts of cells (Qt::BackgroundRole, ForegroundRole, FontRole), by dataset
    // row and model column; a null value keeps the view's own.
    std::function<QVariant(int row, int column, int role)> cellStyle;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void resolveFields();
    int datasetRow(int row) const;

    QPointer<db::Query> dataset_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<Column> columns_;   // as set; empty: every field of the dataset
    std::vector<Column> shown_;     // the columns in effect
    std::vector<int> fieldIndexes_; // per shown column
    std::vector<bool> numeric_;     // per model column: right-aligned
    int rows_ = 0;
    // During an announced insert or removal: the dataset row that the views do not see yet,
    // or no longer see.
    int pendingInsert_ = -1;
    int pendingRemove_ = -1;
    bool editable_ = false;
};

} // namespace korva::ui
