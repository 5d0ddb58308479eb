#pragma once

#include <QString>

#include <sqlite3.h>

#include <exception>
#include <new>

namespace korva::db::sqlite {

using ScalarFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// Ends the statement that called the function with this message.
inline void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

// An exception must not unwind through SQLite's C frames: it becomes the statement's error
// (DbError's what() is its message in UTF-8).
template<ScalarFunction function>
void guarded(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    try {
        function(context, argc, argv);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// Throws DbError when the connection refuses writes (PRAGMA query_only, which a read-only read
// of the backend turns on for its run): a function that would change the session's state or
// draw a sequence value refuses then, as the read's own writes are refused. `function` is the
// suite's name for it, for the message.
void refuseInReadOnlyRead(sqlite3 *db, const char *function);

// While a statement of the backend runs on a connection, the statements that the functions it
// calls run are kept prepared from one call to the next (a list of 100 000 rows calls each
// function for every row, and preparing is most of a call's cost). They are finalized when the
// backend's statement ends, so none is left behind when the connection is closed, whoever
// closes it; a function called by anyone else's statement prepares its statement every time.
class StatementScope
{
public:
    explicit StatementScope(sqlite3 *db);
    ~StatementScope();
    StatementScope(const StatementScope &) = delete;
    StatementScope &operator=(const StatementScope &) = delete;

    // The backend's statement writes nothing itself, so the rows a function reads stay as they
    // are until it ends (see RememberedCall).
    void setReadOnly(bool readOnly);

private:
    sqlite3 *db_;
};

// A statement that a function runs on the connection that called it: taken from the scope's
// statements when one is open (prepared on first use), else prepared for this call. Reset, or
// finalized, however the call ends. `sql` is a literal: its address is the statement's key.
class FunctionStatement
{
public:
    FunctionStatement(sqlite3_context *context, const char *sql); // throws DbError
    ~FunctionStatement();
    FunctionStatement(const FunctionStatement &) = delete;
    FunctionStatement &operator=(const FunctionStatement &) = delete;

    void bind(int index, sqlite3_value *value) { sqlite3_bind_value(stmt_, index, value); }
    void bind(int index, const QString &text);
    // True while there is a row; throws DbError with SQLite's message.
    bool step();
    sqlite3_value *column(int index) { return sqlite3_column_value(stmt_, index); }
    sqlite3_stmt *get() const { return stmt_; }

private:
    [[noreturn]] void fail();

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    bool kept_ = false;
};

// The text result of a function that reads tables, remembered for its last argument while a
// read-only statement of the backend runs: the list calls SITUACAO_OS four times in a row for
// each order (twice per labour line, in its condition and its columns). `key` names the
// function (a literal, compared by address).
class RememberedCall
{
public:
    RememberedCall(sqlite3_context *context, const char *key, sqlite3_value *argument);
    // True when the result was set from the previous call with the same argument.
    bool answered() const { return answered_; }
    // The result just set on the context: text in UTF-8, or NULL when `text` is null.
    void remember(const char *text, size_t size);

private:
    struct RememberedEntry *entry_ = nullptr;
    bool answered_ = false;
};

} // namespace korva::db::sqlite
