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

} // namespace korva::db::sqlite
