// TO_CHAR, TO_DATE and TRUNC on SQLite, called as statements call them: the functions the
// connection registers, with a mask and a value from the input (line 1 the mask, line 2 the
// value), the value bound as text, as a real and as an integer. A mask or value they do not
// take must end the statement with an error, never anything worse.

#include "FuzzInput.h"

#include "platform/db/SqliteFunctions.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

using namespace korva;

namespace {

sqlite3_stmt *prepared()
{
    static sqlite3_stmt *statement = [] {
        sqlite3 *db = nullptr;
        FUZZ_CHECK(sqlite3_open(":memory:", &db) == SQLITE_OK);
        db::sqlite::registerOracleFunctions(db);
        sqlite3_stmt *stmt = nullptr;
        FUZZ_CHECK(sqlite3_prepare_v2(db,
                                      "SELECT KORVA_TO_CHAR(?1, ?2), KORVA_TO_DATE(?3, ?2), "
                                      "KORVA_TO_DATE(?3), KORVA_TO_CHAR(?1), KORVA_TRUNC(?1, ?2)",
                                      -1, &stmt, nullptr) == SQLITE_OK);
        return stmt;
    }();
    return statement;
}

// Runs the statement with each expression alone, so that one refusal hides no other call.
void run(sqlite3_stmt *statement)
{
    const int rc = sqlite3_step(statement);
    FUZZ_CHECK(rc == SQLITE_ROW || rc == SQLITE_ERROR);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            sqlite3_column_text(statement, i);
    }
    sqlite3_reset(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Fields fields(data, size, 2);
    const std::string mask = fields.bytes(0).toStdString();
    const std::string value = fields.bytes(1).toStdString();
    sqlite3_stmt *statement = prepared();
    sqlite3_bind_text(statement, 2, mask.data(), int(mask.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, value.data(), int(value.size()), SQLITE_TRANSIENT);

    sqlite3_bind_text(statement, 1, value.data(), int(value.size()), SQLITE_TRANSIENT);
    run(statement);
    sqlite3_bind_double(statement, 1, std::strtod(value.c_str(), nullptr));
    run(statement);
    sqlite3_bind_int64(statement, 1, std::strtoll(value.c_str(), nullptr, 10));
    run(statement);
    sqlite3_clear_bindings(statement);
    return 0;
}
