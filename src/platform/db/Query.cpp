/*
 * Presents a statement's rows as a dataset. Open runs the SQL through the named Database's
 * Backend, copies the columns and rows, and keeps a current row with bof and eof flags; Field
 * reads and writes one column of that row. storedValue keeps values in a stored form and
 * typedValue converts them back on reading. Editing moves through Browse, Edit and Insert: post
 * writes the row at once through the update object's SQL, or, with cached updates, keeps a Change
 * for applyUpdates or commitUpdates. Local fields live only in the dataset. fire runs the event
 * handlers around each step.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/ValueText.h"

#include <algorithm>

namespace korva::db {

namespace {

// Values of local fields are the dataset's own: restoring a row as read keeps them.
void keepLocalValues(const std::vector<bool> &localColumns, RowValues &restored,
                     const RowValues &current)
{
    // Only columns marked local are copied back, within the sizes of both vectors.
    for (size_t c = 0; c < localColumns.size() && c < restored.size(); ++c) {
        if (localColumns[c])
            restored[c] = current[c];
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Field

const QString &Field::name() const
{
    // The name and type come from the column list, so a Field is usable only while the query stays
    // open with the same columns.
    return query_->columns_[size_t(index_)].name;
}

FieldType Field::dataType() const
{
    return query_->columns_[size_t(index_)].type;
}

bool Field::isNull() const
{
    const RowValues *values = query_->currentValues();
    // No current row reads as null.
    return !values || (*values)[size_t(index_)].isNull();
}

QVariant Field::value() const
{
    const RowValues *values = query_->currentValues();
    // The value is converted by the column's type, so a DateTime column yields a QDateTime from
    // its stored day count.
    return values ? query_->typedValue(index_, (*values)[size_t(index_)]) : QVariant();
}

QVariant Field::oldValue() const
{
    // With no current row there is no old value.
    if (query_->current_ < 0)
        return {};
    const auto &row = query_->rows_[size_t(query_->current_)];
    // While editing a row that has no pending modification, the old value is the one copied when
    // edit began. A row that already has a Modified change keeps its first original, from before
    // any of its edits.
    if (query_->state_ == DatasetState::Edit && !query_->valuesBeforeEdit_.empty() &&
        !(row.change && row.change->status == UpdateStatus::Modified))
        return query_->typedValue(index_, query_->valuesBeforeEdit_[size_t(index_)]);
    if (row.change) {
        // An inserted row has nothing in the database yet, so its old value is null.
        if (row.change->status == UpdateStatus::Inserted)
            return {};
        return query_->typedValue(index_, row.change->original[size_t(index_)]);
    }
    // A row without a pending change holds the values last read or written.
    return query_->typedValue(index_, row.values[size_t(index_)]);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (dataType()) {
    case FieldType::DateTime:
        return dateText(v.toDateTime());
    case FieldType::Float:
    case FieldType::Integer:
        return numberText(v);
    default:
        // In an untyped column, numbers still format through numberText and everything else as
        // plain text.
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ? numberText(v)
                                                                                    : v.toString();
    }
}

qint64 Field::asInteger() const
{
    // Rounds the float value to the nearest whole number, half away from zero: 2.5 gives 3, and
    // -2.5 gives -3.
    return qint64(std::llround(asFloat()));
}

double Field::asFloat() const
{
    // A date's day count as stored: no round trip through QDateTime.
    const RowValues *values = query_->currentValues();
    const QVariant &stored = values ? (*values)[size_t(index_)] : QVariant();
    if (stored.isNull())
        return 0;
    // A DateTime column hands its stored day count straight to toNumber; every other type goes
    // through its typed value.
    return toNumber(dataType() == FieldType::DateTime ? stored : value(), name());
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    return toDateTime(v, name());
}

QByteArray Field::asBlob() const
{
    const QVariant v = value();
    return v.isNull() ? QByteArray() : v.toByteArray();
}

void Field::setValue(const QVariant &value)
{
    // Throws unless the dataset is in Edit or Insert state.
    query_->requireEditing();
    const QVariant stored = query_->storedValue(index_, value);
    auto &row = query_->rows_[size_t(query_->current_)];
    row.values[size_t(index_)] = stored;
    query_->modified_ = true;
    // Setting a local field marks the row modified but leaves storedFieldModified_ false, which
    // post uses to skip the database write.
    if (!query_->isLocalField(index_))
        query_->storedFieldModified_ = true;
    // The signal is emitted even when the stored value did not change.
    Q_EMIT query_->rowValuesChanged(query_->current_);
}

// ---------------------------------------------------------------------------------------
// Query: text, parameters, open and close

Query::Query(QObject *parent)
    : Query(db::DataBaseName, parent)
{}

Query::Query(const QString &databaseName, QObject *parent)
    : QObject(parent)
    , databaseName_(databaseName)
{}

Query::~Query() = default;

void Query::setDatabaseName(const QString &name)
{
    // The dataset is closed first, so rows read from one database are not kept under another
    // database's name.
    close();
    databaseName_ = name;
}

void Query::setSql(const QStringList &lines)
{
    close();
    sql_ = lines;
    // The names are rebuilt from the full text each time, so parameters already set keep their
    // values when their names survive the change.
    params_.setNames(parameterNames(sqlText()));
}

void Query::addSql(const QString &line)
{
    // This goes through setSql, so adding a line also closes the dataset.
    QStringList lines = sql_;
    lines << line;
    setSql(lines);
}

void Query::declareFieldType(const QString &fieldName, FieldType type)
{
    // Keyed in upper case, like fieldIndexes_. It takes effect on the next Open, overriding the
    // type the backend reported.
    declaredTypes_.insert(fieldName.toUpper(), type);
}

void Query::declareLocalField(const QString &fieldName)
{
    localFields_.insert(fieldName.toUpper());
    // An open dataset marks the column at once; otherwise Open marks it from localFields_.
    if (const int index = fieldIndex(fieldName); index >= 0)
        localColumns_[size_t(index)] = true;
}

bool Query::isLocalField(int index) const
{
    return index >= 0 && size_t(index) < localColumns_.size() && localColumns_[size_t(index)];
}

Database &Query::database() const
{
    return Database::byName(databaseName_);
}

Backend &Query::backend() const
{
    return database().backend();
}

void Query::run(ResultSet *rows)
{
    Backend &db = backend();
    const auto translation = db.translate(sqlText());
    // Opening needs one statement that is not a block; a script or several statements are refused
    // before anything runs.
    if (rows && (translation->block || translation->statements.size() != 1))
        throw DbError(QStringLiteral("O comando não retorna linhas: %1").arg(sqlText()));
    // Parameters are fetched by name while the backend executes; bindValue throws for a name that
    // is unknown or has no value.
    const ParameterSource parameters = [this](const QString &name) {
        return params_.bindValue(name);
    };
    // rowsAffected_ is the count the backend returns; with readOnly_ set, the run goes through
    // executeReadOnly.
    rowsAffected_ = readOnly_ ? db.executeReadOnly(*translation, parameters, rows)
                              : db.execute(*translation, parameters, rows);
}

void Query::Open()
{
    // Opening an open dataset does nothing: close it first to run the statement again.
    if (isOpen())
        return;
    fire(beforeOpen);
    ResultSet result;
    run(&result);

    columns_ = std::move(result.columns);
    fieldIndexes_.clear();
    localColumns_.assign(columns_.size(), false);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const QString upper = columns_[c].name.toUpper();
        if (auto declared = declaredTypes_.constFind(upper); declared != declaredTypes_.constEnd())
            columns_[c].type = *declared;
        localColumns_[c] = localFields_.contains(upper);
        if (!fieldIndexes_.contains(upper)) // the first of two equal names wins
            fieldIndexes_.insert(upper, int(c));
    }
    rows_.clear();
    rows_.reserve(result.rows.size());
    for (RowValues &values : result.rows)
        rows_.push_back({std::move(values), nullptr});
    deleted_.clear();
    // An empty result leaves no current row: current_ is -1, and bof and eof are both true.
    current_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    storedFieldModified_ = false;

    Database *db = &database();
    // The connection is made once per Database, so that database's aboutToClose closes this query;
    // switching databases first disconnects the old one.
    if (closeWatch_ != db) {
        if (closeWatch_)
            disconnect(closeWatch_, nullptr, this, nullptr);
        closeWatch_ = db;
        connect(db, &Database::aboutToClose, this, &Query::close);
    }
    setState(DatasetState::Browse);
    Q_EMIT rowsReset();
    Q_EMIT opened();
    fire(afterOpen);
    // afterScroll follows afterOpen, because the first row has just become current.
    fire(afterScroll);
}

void Query::ExecSQL()
{
    // ExecSQL drops any open rows first and reads none back.
    close();
    run(nullptr);
}

void Query::close()
{
    if (!isOpen())
        return;
    fire(beforeClose);
    rows_.clear();
    deleted_.clear();
    columns_.clear();
    fieldIndexes_.clear();
    localColumns_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    storedFieldModified_ = false;
    valuesBeforeEdit_.clear();
    setState(DatasetState::Inactive);
    Q_EMIT rowsReset();
    Q_EMIT closed();
    fire(afterClose);
}

void Query::setState(DatasetState state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}

void Query::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operação não permitida: o dataset está fechado."));
}

void Query::requireEditing() const
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw DbError(QStringLiteral("O dataset não está em modo de edição ou inserção."));
}

// ---------------------------------------------------------------------------------------
// Fields and values

int Query::fieldIndex(const QString &name) const
{
    // Names are compared in upper case. The result is -1 for an unknown name, and also while
    // closed, since fieldIndexes_ is then empty.
    return fieldIndexes_.value(name.toUpper(), -1);
}

Field Query::field(int index)
{
    requireOpen();
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Campo de índice %1 não existe.").arg(index));
    return Field(this, index);
}

Field Query::fieldByName(const QString &name)
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return Field(this, index);
}

std::optional<Field> Query::findField(const QString &name)
{
    const int index = fieldIndex(name);
    // Unlike fieldByName, this returns nothing instead of throwing.
    if (!isOpen() || index < 0)
        return std::nullopt;
    return Field(this, index);
}

const RowValues *Query::currentValues() const
{
    // The result is also null while closed, since current_ is then -1.
    if (current_ < 0 || current_ >= int(rows_.size()))
        return nullptr;
    return &rows_[size_t(current_)].values;
}

void Query::refreshCurrentRow(const std::vector<QVariant> &values)
{
    requireOpen();
    // Rereading during an edit would overwrite values the user has not saved.
    if (state_ != DatasetState::Browse)
        throw DbError(QStringLiteral("O registro está em edição: grave-o ou cancele-o antes de "
                                     "relê-lo."));
    if (current_ < 0)
        return;
    Row &row = rows_[size_t(current_)];
    // Extra or missing values are ignored; only the first min(values, columns) columns are
    // refreshed.
    const size_t count = std::min(values.size(), columns_.size());
    for (size_t c = 0; c < count; ++c) {
        if (localColumns_[c]) // not in the database: the dataset's own value stands
            continue;
        row.values[c] = storedValue(int(c), values[c]);
        // A change still cached compares with the row as it is stored now.
        if (row.change && c < row.change->original.size())
            row.change->original[c] = row.values[c];
    }
    Q_EMIT rowValuesChanged(current_);
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    return typedValue(column, rows_[size_t(row)].values[size_t(column)]);
}

const QVariant &Query::rawValue(int row, int column) const
{
    // A static null, so the returned reference stays valid for out-of-range calls.
    static const QVariant null;
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return null;
    return rows_[size_t(row)].values[size_t(column)];
}

QVariant Query::typedValue(int column, const QVariant &stored) const
{
    if (stored.isNull())
        return {};
    const QString &name = columns_[size_t(column)].name;
    switch (columns_[size_t(column)].type) {
    case FieldType::DateTime:
        return toDateTime(stored, name);
    case FieldType::Integer:
        // An Integer column rounds any other stored form, so a stored 2.6 reads as 3.
        return stored.typeId() == QMetaType::LongLong
                   ? stored
                   : QVariant(qint64(std::llround(toNumber(stored, name))));
    case FieldType::Float:
        return stored.typeId() == QMetaType::Double ? stored : QVariant(toNumber(stored, name));
    case FieldType::String:
        // A String column that holds a number returns its text through numberText.
        return stored.typeId() == QMetaType::QString ? stored : QVariant(numberText(stored));
    default:
        return stored;
    }
}

QVariant Query::storedValue(int column, const QVariant &value) const
{
    if (value.isNull())
        return {};
    // An empty string is stored as null whatever the column type.
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return {};
    const QString &name = columns_[size_t(column)].name;
    switch (columns_[size_t(column)].type) {
    case FieldType::DateTime: {
        const QDateTime dateTime = toDateTime(value, name);
        // Dates are stored as the module's day count; a value that gives an invalid QDateTime
        // becomes null.
        return dateTime.isValid() ? QVariant(toDayCount(dateTime)) : QVariant();
    }
    case FieldType::Integer:
        // Integer columns round on storing as well, so 2.5 is stored as 3.
        return QVariant(qint64(std::llround(toNumber(value, name))));
    case FieldType::Float:
        return QVariant(toNumber(value, name));
    case FieldType::String:
        return QVariant(value.typeId() == QMetaType::QString ? value.toString()
                                                             : numberText(value));
    case FieldType::Blob:
        return QVariant(value.toByteArray());
    default:
        return value;
    }
}

// ---------------------------------------------------------------------------------------
// Navigation

void Query::checkBrowseMode()
{
    requireOpen();
    // Leaving Edit or Insert posts the row if anything was set and cancels it otherwise;
    // cancelling an untouched insert removes the new row.
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void Query::scrollTo(int row, bool force)
{
    // Every move first ends an edit in progress, so a pending row is posted or cancelled before
    // the cursor moves.
    checkBrowseMode();
    if (rows_.empty())
        return;
    // The target is clamped, so moveTo(100) on 10 rows lands on row 9.
    row = std::clamp(row, 0, recordCount() - 1);
    // force makes first and last fire the scroll events even when the cursor is already there.
    if (row == current_ && !force)
        return;
    fire(beforeScroll);
    current_ = row;
    Q_EMIT currentChanged(current_);
    fire(afterScroll);
}

void Query::first()
{
    scrollTo(0, true);
    // The flags are set after scrollTo, which never touches them; with no rows, eof is true as
    // well.
    bof_ = true;
    eof_ = rows_.empty();
}

void Query::last()
{
    scrollTo(recordCount() - 1, true);
    eof_ = true;
    bof_ = rows_.empty();
}

void Query::next()
{
    checkBrowseMode();
    // At the last row, next only raises eof and fires no scroll events.
    if (current_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    scrollTo(current_ + 1, false);
    bof_ = eof_ = false;
}

void Query::prior()
{
    checkBrowseMode();
    // Likewise, at the first row (or with no rows) prior only raises bof.
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    scrollTo(current_ - 1, false);
    bof_ = eof_ = false;
}

void Query::moveTo(int row)
{
    scrollTo(row, false);
    bof_ = eof_ = false;
}

bool Query::Locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkBrowseMode();
    const int column = fieldByName(fieldName).index();
    const Qt::CaseSensitivity cs =
        options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Both sides are compared as display text, so a number or date matches its written form.
    const QString wanted = displayText(value);
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant candidate = typedValue(column, rows_[size_t(row)].values[size_t(column)]);
        const QString text = displayText(candidate);
        // An empty search value matches only null cells; PartialKey matches by prefix instead of
        // the whole text.
        const bool match = wanted.isEmpty()       ? candidate.isNull()
                           : options & PartialKey ? text.startsWith(wanted, cs)
                                                  : text.compare(wanted, cs) == 0;
        if (!match)
            continue;
        // force is false, so finding the current row fires no scroll events.
        scrollTo(row, false);
        bof_ = eof_ = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Editing

void Query::startInsert(int at)
{
    checkBrowseMode();
    fire(beforeInsert);
    fire(beforeScroll);
    // at is clamped to 0..recordCount, so the new row can go after the last one.
    at = std::clamp(at, 0, recordCount());
    // The new row holds nulls in every column and carries an Inserted change from the start.
    Row row{RowValues(columns_.size()), std::make_unique<Change>()};
    row.change->status = UpdateStatus::Inserted;
    rows_.insert(rows_.begin() + at, std::move(row));
    current_ = at;
    modified_ = false;
    storedFieldModified_ = false;
    eof_ = bof_ = false;
    setState(DatasetState::Insert);
    Q_EMIT rowInserted(at);
    Q_EMIT currentChanged(current_);
    try {
        // A handler that throws while setting defaults has the insert undone before the exception
        // leaves.
        fire(onNewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    modified_ = false; // defaults alone do not make a row worth posting
    fire(afterInsert);
    fire(afterScroll);
}

void Query::insert()
{
    requireOpen();
    startInsert(current_ < 0 ? 0 : current_);
}

void Query::append()
{
    requireOpen();
    startInsert(recordCount());
}

void Query::edit()
{
    requireOpen();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    // A new row is the insert's to make, under its own rules (rights, defaults).
    if (rows_.empty())
        throw DbError(QStringLiteral("Não há registro para alterar."));
    fire(beforeEdit);
    // The values are copied so that cancel can restore them and post can record them as the row's
    // original.
    valuesBeforeEdit_ = rows_[size_t(current_)].values;
    modified_ = false;
    storedFieldModified_ = false;
    setState(DatasetState::Edit);
    fire(afterEdit);
}

void Query::addRecordUpdater(const QObject *owner, std::function<void()> update)
{
    // Entries whose owner is null are pruned on each add, so the list does not keep growing.
    std::erase_if(recordUpdaters_, [](const auto &updater) { return !updater.first; });
    recordUpdaters_.emplace_back(owner, std::move(update));
}

void Query::removeRecordUpdaters(const QObject *owner)
{
    std::erase_if(recordUpdaters_, [owner](const auto &updater) {
        return !updater.first || updater.first == owner;
    });
}

void Query::post()
{
    requireEditing();
    // A copy: an updater may register or leave while the row is written.
    const auto updaters = recordUpdaters_;
    for (const auto &[owner, update] : updaters) {
        if (owner)
            update();
    }
    // Checked again, because an updater may have posted or cancelled the row itself.
    requireEditing();
    if (state_ == DatasetState::Edit && modified_ && !storedFieldModified_) {
        // Only local fields changed: nothing to store, so no post handlers and no change.
        valuesBeforeEdit_.clear();
        modified_ = false;
        setState(DatasetState::Browse);
        Q_EMIT rowValuesChanged(current_);
        return;
    }
    fire(beforePost);
    Row &row = rows_[size_t(current_)];
    std::unique_ptr<Change> replaced;
    if (state_ == DatasetState::Edit) {
        // A new Change starts when the row has none, or when its last change is already in the
        // database; otherwise the pending change keeps its original from before the first edit.
        if (!row.change || written(*row.change)) {
            // What the database holds now is what the next write must find.
            replaced = std::move(row.change);
            row.change = std::make_unique<Change>();
            row.change->status = UpdateStatus::Modified;
            row.change->original = valuesBeforeEdit_;
        }
        // Cleared so that the row is written again, even when an earlier version of this change
        // was applied.
        row.change->applied = false;
    }
    if (!cachedUpdates_) {
        // Written at once: a refusal leaves the row in edit or insert state for correction.
        try {
            applyChange(row, *row.change);
        } catch (...) {
            if (state_ == DatasetState::Edit)
                row.change = std::move(replaced);
            throw;
        }
        // Without caching, a written change is not kept.
        row.change.reset();
    }
    valuesBeforeEdit_.clear();
    modified_ = false;
    storedFieldModified_ = false;
    setState(DatasetState::Browse);
    Q_EMIT rowValuesChanged(current_);
    fire(afterPost);
}

void Query::cancel()
{
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    fire(beforeCancel);
    if (state_ == DatasetState::Insert) {
        const int removed = current_;
        rows_.erase(rows_.begin() + removed);
        // The cursor stays at the removed index, or moves to the new last row: removing row 4 of 5
        // leaves current_ at 3.
        current_ = std::min(removed, recordCount() - 1);
        eof_ = bof_ = rows_.empty();
        Q_EMIT rowRemoved(removed);
    } else {
        // An edit restores every value copied at edit, local fields included.
        rows_[size_t(current_)].values = valuesBeforeEdit_;
        Q_EMIT rowValuesChanged(current_);
    }
    valuesBeforeEdit_.clear();
    modified_ = false;
    storedFieldModified_ = false;
    setState(DatasetState::Browse);
    Q_EMIT currentChanged(current_);
    fire(afterCancel);
}

void Query::deleteRecord()
{
    requireOpen();
    // Deleting an insert that was never posted just discards it.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        throw DbError(QStringLiteral("Não há registro para excluir."));
    if (state_ == DatasetState::Edit)
        cancel();
    fire(beforeDelete);
    const int removed = current_;
    Row &row = rows_[size_t(removed)];
    const bool written = row.change && this->written(*row.change);
    std::unique_ptr<Change> deletion;
    // A row that was inserted but is not yet in the database needs no delete statement; every
    // other row gets one.
    if (!(row.change && row.change->status == UpdateStatus::Inserted && !written)) {
        // The delete must find the row as the database holds it now.
        deletion = std::make_unique<Change>();
        deletion->status = UpdateStatus::Deleted;
        // A pending, unwritten change holds the row as stored, so its original is used; otherwise
        // the current values are what the database holds.
        deletion->original = row.change && !written ? row.change->original : row.values;
        if (!cachedUpdates_)
            applyChange(row, *deletion); // refused: nothing has moved yet
    }
    Row taken = std::move(row);
    rows_.erase(rows_.begin() + removed);
    if (deletion && cachedUpdates_) {
        taken.change = std::move(deletion);
        // With cached updates the row is kept in deleted_, so that applyUpdates can delete it and
        // cancelUpdates can bring it back.
        deleted_.push_back(std::move(taken));
    }
    current_ = std::min(removed, recordCount() - 1);
    eof_ = rows_.empty();
    Q_EMIT rowRemoved(removed);
    Q_EMIT currentChanged(current_);
    fire(afterDelete);
    fire(afterScroll);
}

// ---------------------------------------------------------------------------------------
// Cached updates

bool Query::updatesPending() const
{
    if (!deleted_.empty())
        return true;
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const Row &row) { return row.change != nullptr; });
}

UpdateStatus Query::updateStatus() const
{
    if (current_ < 0)
        return UpdateStatus::Unmodified;
    const auto &change = rows_[size_t(current_)].change;
    return change ? change->status : UpdateStatus::Unmodified;
}

bool Query::written(const Change &change) const
{
    // A change counts as written only if it was applied and the Database still reports the
    // transaction it ran in as holding.
    return change.applied && database().stillWritten(change.appliedInTransaction);
}

void Query::applyUpdates()
{
    requireOpen();
    checkBrowseMode();
    // Deletes first, so that a key deleted and inserted again in one cache can be stored.
    for (Row &row : deleted_)
        applyChange(row, *row.change);
    // applyUpdates applies every pending change, written or not; commitUpdates below skips those
    // already written.
    for (Row &row : rows_) {
        if (row.change)
            applyChange(row, *row.change);
    }
}

void Query::commitUpdates()
{
    requireOpen();
    checkBrowseMode();
    for (Row &row : deleted_) {
        if (!written(*row.change))
            applyChange(row, *row.change);
    }
    for (Row &row : rows_) {
        if (row.change && !written(*row.change))
            applyChange(row, *row.change);
    }
    // The cache is cleared only after every change has gone through, so a failure leaves it
    // intact.
    clearCache();
}

void Query::cancelUpdates()
{
    requireOpen();
    cancel();
    for (auto it = rows_.begin(); it != rows_.end();) {
        // Inserted rows vanish and modified rows get their originals back, except for local
        // fields. Deleted rows return at the end of the list, not at their old positions.
        if (it->change && it->change->status == UpdateStatus::Inserted) {
            it = rows_.erase(it);
            continue;
        }
        if (it->change) {
            RowValues restored = it->change->original;
            keepLocalValues(localColumns_, restored, it->values);
            it->values = std::move(restored);
            it->change.reset();
        }
        ++it;
    }
    for (Row &row : deleted_) {
        row.values = row.change->original;
        row.change.reset();
        rows_.push_back(std::move(row));
    }
    deleted_.clear();
    // The cursor is clamped into the new row count.
    current_ = rows_.empty() ? -1 : std::clamp(current_, 0, recordCount() - 1);
    eof_ = bof_ = rows_.empty();
    Q_EMIT rowsReset();
    Q_EMIT currentChanged(current_);
}

void Query::clearCache()
{
    deleted_.clear();
    for (Row &row : rows_)
        row.change.reset();
}

void Query::applyChange(const Row &row, Change &change)
{
    if (!update_)
        throw DbError(QStringLiteral("O dataset não tem objeto de atualização."));
    const QStringList *sql = nullptr;
    switch (change.status) {
    case UpdateStatus::Modified:
        sql = &update_->modifySql;
        break;
    case UpdateStatus::Inserted:
        sql = &update_->insertSql;
        break;
    case UpdateStatus::Deleted:
        sql = &update_->deleteSql;
        break;
    case UpdateStatus::Unmodified:
        return;
    }
    // An insert uses its own values as the original, and a delete writes its original: OLD_ names
    // read the original, and plain names read the values.
    const RowValues &original =
        change.status == UpdateStatus::Inserted ? row.values : change.original;
    const RowValues &values = change.status == UpdateStatus::Deleted ? change.original : row.values;
    runUpdate(*sql, values, original);
    change.applied = true;
    // The transaction serial lets written() later tell whether the write survived.
    change.appliedInTransaction = database().transactionSerial();
}

void Query::runUpdate(const QStringList &sql, const RowValues &values, const RowValues &original)
{
    const QString text = sql.join(u'\n');
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("O objeto de atualização não tem o comando necessário."));
    // A local field is neither written nor compared with the stored row.
    if (std::find(localColumns_.begin(), localColumns_.end(), true) != localColumns_.end()) {
        for (const QString &name : parameterNames(text)) {
            // Found as the binding below finds it.
            int column = name.startsWith(u"OLD_") ? fieldIndex(name.mid(4)) : -1;
            if (column < 0)
                column = fieldIndex(name);
            if (isLocalField(column))
                throw DbError(QStringLiteral("O campo '%1' não é gravado: o comando de "
                                             "atualização não pode usá-lo.")
                                  .arg(columns_[size_t(column)].name),
                              text);
        }
    }
    Backend &db = backend();
    const auto translation = db.translate(text);
    // A single statement must change exactly one row; a block's count is not checked.
    const qint64 changed = db.execute(
        *translation,
        [&](const QString &name) -> QVariant {
            if (name.startsWith(u"OLD_")) {
                const int column = fieldIndex(name.mid(4));
                if (column >= 0)
                    return typedValue(column, original[size_t(column)]);
            }
            const int column = fieldIndex(name);
            if (column < 0)
                throw DbError(QStringLiteral("Parâmetro '%1' sem campo correspondente no dataset.")
                                  .arg(name));
            return typedValue(column, values[size_t(column)]);
        },
        nullptr);
    // The row was changed or removed by someone else since it was read.
    if (changed != 1 && !translation->block)
        throw DbError(QStringLiteral("O registro foi alterado ou excluído por outro usuário "
                                     "desde que foi lido. Releia os dados."),
                      text);
}

} // namespace korva::db
