#pragma once

#include "platform/db/OracleTranslator.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Blob };

struct ColumnInfo
{
    QString name;
    FieldType type = FieldType::Unknown;
};

// Values as the backend stores them: null, qint64, double, QString or QByteArray. A date is
// a double day count; the field's type says how to read it.
using RowValues = std::vector<QVariant>;

struct ResultSet
{
    std::vector<ColumnInfo> columns;
    std::vector<RowValues> rows;
};

// Gives the value bound to a parameter, by its upper-cased name. Dates come as QDateTime,
// empty text as an empty QString (the backend binds it as NULL, as Oracle does).
using ParameterSource = std::function<QVariant(const QString &upperName)>;

// One connection as the datasets use it: a public API that is the same for every backend,
// over protected hooks (drv*) that each backend implements on its client library. Screens and
// datasets only see Database and Query.
class Backend
{
public:
    virtual ~Backend() = default;
    Backend(const Backend &) = delete;
    Backend &operator=(const Backend &) = delete;

    const Dialect &dialect() const { return dialect_; }
    // Cached per dialect and statement text, for every connection of the process.
    std::shared_ptr<const Translation> translate(const QString &oracleSql);

    // Runs every statement of the translation; an anonymous block as one unit, all or nothing
    // inside or outside a transaction. The rows of the last statement go to `rows` when given.
    // Returns the number of rows the statements changed.
    qint64 execute(const Translation &translation, const ParameterSource &parameters,
                   ResultSet *rows);
    // As execute, for statements that may only read: the database refuses any write they
    // would make, one made by a function they call included. Inside a transaction, the
    // transaction stays as it was, usable and writable afterwards.
    qint64 executeReadOnly(const Translation &translation, const ParameterSource &parameters,
                           ResultSet *rows);

    // For tests: the nth statement run from now on (1: the next one) fails with a DbError
    // instead of running, and the database sees a failed statement, as after a real refusal
    // (a PostgreSQL transaction is then aborted). Counted: every statement run by execute and
    // executeReadOnly, reads and writes, each statement of a block; not transaction control,
    // nor what the suite's functions run inside the database. 0 switches it off (the default).
    void failStatement(int n) { statementsToFault_ = n > 0 ? n : 0; }
    bool statementFaultPending() const { return statementsToFault_ > 0; }

    bool inTransaction() const { return drvInTransaction(); }
    void beginTransaction() { drvBeginTransaction(); }
    void commitTransaction() { drvCommitTransaction(); }
    void rollbackTransaction() { drvRollbackTransaction(); }

protected:
    explicit Backend(const Dialect &dialect);

    // Code that runs once on every connection of one dialect, whoever opened it (the module or
    // the host), identified by name; a later one under the same name replaces it.
    using Initializer = std::function<void(Backend &)>;
    static void addInitializer(const Dialect &dialect, const QString &name,
                               Initializer initializer);
    // Sets a connection up: the backend's own session set-up the first time, then every
    // initializer of the dialect that has not run on it yet (one added since included). The
    // constructor of each backend calls it.
    void prepareConnection();

    // ---- hooks

    // Runs one statement with its parameters, reading its rows into `rows` when given (a
    // statement without rows is then refused before it runs); adds the rows it changed.
    virtual void drvRun(const BackendStatement &statement, const ParameterSource &parameters,
                        ResultSet *rows, qint64 &changes) = 0;
    // Runs plain statements without parameters (transaction control); throws DbError.
    virtual void drvExec(const char *sql) = 0;

    virtual bool drvInTransaction() const = 0;
    virtual void drvBeginTransaction() = 0;
    virtual void drvCommitTransaction() = 0;
    virtual void drvRollbackTransaction() = 0;

    // From drvBeginReadOnly to drvEndReadOnly the database refuses every write of the
    // connection; a transaction open before is left usable and writable.
    virtual void drvBeginReadOnly() = 0;
    virtual void drvEndReadOnly() = 0;

    // The names of the initializers that already ran on the connection, kept in the
    // connection itself; nothing when the connection was never prepared.
    virtual std::optional<QStringList> drvPreparedParts() = 0;
    // The backend's own set-up of a connection never prepared; afterwards drvPreparedParts
    // gives a list.
    virtual void drvPrepareSession() = 0;
    virtual void drvMarkPrepared(const QString &initializerName) = 0;

private:
    void run(const BackendStatement &statement, const ParameterSource &parameters, ResultSet *rows,
             qint64 &changes);
    [[noreturn]] void raiseStatementFault(const BackendStatement &statement);

    // Runs a statement that undoes work after an error: its own failure is not reported, the
    // error that made us undo is.
    void undo(const char *sql) noexcept;

    const Dialect &dialect_;
    OracleTranslator &translator_;
    int statementsToFault_ = 0;
};

} // namespace korva::db
