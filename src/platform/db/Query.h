#pragma once

#include "platform/db/Backend.h"
#include "platform/db/Params.h"
#include "platform/db/UpdateSql.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

class Database;
class Query;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
using LocateOptions = int;

// A column of the current row. A light handle: copy it freely while its dataset is open.
class Field
{
public:
    Field(Query *query, int index)
        : query_(query)
        , index_(index)
    {}

    const QString &name() const;
    FieldType dataType() const;
    int index() const { return index_; }

    bool isNull() const;
    QVariant value() const;       // typed: QString, qint64, double, QDateTime, QByteArray or null
    QVariant oldValue() const;    // as read from the database, before any change in the cache
    QString asString() const;     // empty for null
    qint64 asInteger() const;     // 0 for null
    double asFloat() const;       // 0 for null; a date gives its day count
    QDateTime asDateTime() const; // invalid for null
    QByteArray asBlob() const;    // pictures and other binary values

    // Only in edit or insert state. Empty text stores null, as Oracle does.
    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(value); }
    void setAsFloat(double value) { setValue(value); }
    void setAsDateTime(const QDateTime &value) { setValue(value); }
    void setAsBlob(const QByteArray &value) { setValue(value); }
    void clear() { setValue(QVariant()); }

private:
    Query *query_;
    int index_;
};

// The dataset every screen works on: a statement of the module's Oracle dialect with named
// parameters, its rows read into memory, a current row, editing states and a cache of changes
// written through an UpdateSql. Rules hang on the event handlers: a handler that throws stops
// the operation it precedes.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(QObject *parent = nullptr);
    explicit Query(const QString &databaseName, QObject *parent = nullptr);
    ~Query() override;

    const QString &databaseName() const { return databaseName_; }
    void setDatabaseName(const QString &name);

    // Replacing the text closes the dataset; parameter values survive by name.
    const QStringList &sql() const { return sql_; }
    QString sqlText() const { return sql_.join(u'\n'); }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(text.split(u'\n')); }
    void addSql(const QString &line);
    void clearSql() { setSql(QStringList()); }

    Params &params() { return params_; }
    Param &paramByName(const QString &name) { return params_.byName(name); }

    // For a column whose type an expression hides (a date computed by the statement).
    void declareFieldType(const QString &fieldName, FieldType type);
    // A column that lives only in this dataset (a tick in a list) and is never stored: a
    // change to such fields alone leaves the row unmodified for the update object (no cached
    // change, no statement, no post handlers), a stored-row statement may not name them, and a
    // row read again keeps their values.
    void declareLocalField(const QString &fieldName);
    bool isLocalField(int index) const;

    void Open();
    void ExecSQL(); // a statement without rows, an anonymous block included

    // A read-only query runs its statement so that the database refuses any write, one made
    // by a function in a condition included: for statements that users write themselves.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    qint64 rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return int(columns_.size()); }
    const std::vector<ColumnInfo> &columns() const { return columns_; }
    Field field(int index);
    Field fieldByName(const QString &name); // throws DbError naming an unknown field
    std::optional<Field> findField(const QString &name);
    int fieldIndex(const QString &name) const; // -1 when absent

    // Navigation. Moving away from a changed row in edit or insert state posts it first.
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    int recordCount() const { return int(rows_.size()); }
    int recNo() const { return current_; } // 0-based, -1 when empty
    bool Locate(const QString &fieldName, const QVariant &value,
                LocateOptions options = CaseInsensitive | PartialKey);

    DatasetState state() const { return state_; }
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void edit();   // refused on an empty dataset: there is no row to change
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return modified_; }

    void setUpdateObject(const UpdateSql *update) { update_ = update; }
    const UpdateSql *updateObject() const { return update_; }
    // Without a cache, post and delete write through the update object at once.
    void setCachedUpdates(bool cached) { cachedUpdates_ = cached; }
    bool cachedUpdates() const { return cachedUpdates_; }
    void applyUpdates();  // runs the statements of every cached change; the cache stays
    void commitUpdates(); // writes what applyUpdates did not (or was rolled back), then clears
    void cancelUpdates(); // drops every cached change
    bool updatesPending() const;
    UpdateStatus updateStatus() const; // of the current row

    // Puts values read again from the database (typed, by column position) into the current
    // row as if it had been read so: nothing is cached or written. Only in browse state.
    void refreshCurrentRow(const std::vector<QVariant> &values);

    // Values as stored, for views that show many rows (grids).
    QVariant value(int row, int column) const;
    // The value as the backend keeps it (see RowValues: a date is its day count), without a
    // copy or a conversion: for code that reads every row and knows the field's type (exports).
    const QVariant &rawValue(int row, int column) const;

    // Controls showing the current row write what the user typed but has not left yet before
    // a post goes on: each registers an updater, which may refuse by throwing. The owner
    // going away unregisters it.
    void addRecordUpdater(const QObject *owner, std::function<void()> update);
    void removeRecordUpdaters(const QObject *owner);

    using Handler = std::function<void(Query &)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, onNewRecord, afterInsert;
    Handler beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete, beforeScroll, afterScroll;

Q_SIGNALS:
    void opened();
    void closed();
    void currentChanged(int row);
    void stateChanged(korva::db::DatasetState state);
    void rowValuesChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsReset();

private:
    friend class Field;

    struct Change
    {
        UpdateStatus status = UpdateStatus::Unmodified;
        RowValues original; // as read; empty for an inserted row
        bool applied = false;
        quint64 appliedInTransaction = 0;
    };
    struct Row
    {
        RowValues values;
        std::unique_ptr<Change> change;
    };

    Database &database() const;
    Backend &backend() const;
    void run(ResultSet *rows);
    void fire(const Handler &handler)
    {
        if (handler)
            handler(*this);
    }
    void setState(DatasetState state);
    void requireOpen() const;
    void requireEditing() const;
    void checkBrowseMode();
    void scrollTo(int row, bool force);
    void startInsert(int at);
    void clearCache();
    bool written(const Change &change) const;
    void applyChange(const Row &row, Change &change);
    void runUpdate(const QStringList &sql, const RowValues &values, const RowValues &original);
    QVariant typedValue(int column, const QVariant &stored) const;
    QVariant storedValue(int column, const QVariant &value) const;
    const RowValues *currentValues() const;

    QString databaseName_;
    std::vector<std::pair<QPointer<const QObject>, std::function<void()>>> recordUpdaters_;
    QStringList sql_;
    Params params_;
    QHash<QString, FieldType> declaredTypes_;
    QSet<QString> localFields_;      // upper-case names
    std::vector<bool> localColumns_; // by column, while open
    const UpdateSql *update_ = nullptr;
    bool cachedUpdates_ = true;
    bool readOnly_ = false;

    DatasetState state_ = DatasetState::Inactive;
    std::vector<ColumnInfo> columns_;
    QHash<QString, int> fieldIndexes_; // upper-case name -> column
    std::vector<Row> rows_;
    std::vector<Row> deleted_; // deleted rows whose delete is still to be written
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    bool storedFieldModified_ = false; // since the edit or insert began
    RowValues valuesBeforeEdit_;
    qint64 rowsAffected_ = 0;
    QPointer<Database> closeWatch_;
};

} // namespace korva::db
