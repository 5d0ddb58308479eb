/*
 * Tests the Oracle-style SQL functions registered on an in-memory SQLite database. Each expression
 * runs as "SELECT <expression>", and the test compares the first column's value and storage class,
 * or the error text SQLite reports when the step fails. SetUp opens a fresh database and registers
 * the functions for every test, so tests share nothing but the fixture's connection. Dates travel
 * as day counts built by toDayCount from local QDateTimes. sql() writes each count back as a
 * literal that parses to the very double the expectation was computed from.
 */
#include "platform/db/SqliteFunctions.h"

#include "platform/db/DayCount.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

using korva::db::toDayCount;

namespace {

// Stands for SQL NULL and for any storage class select does not map. As the variant's first
// alternative it is also what a default-constructed Value holds.
struct Null
{
};
using Value = std::variant<Null, std::string, sqlite3_int64, double>;

// One expression and the value the SELECT must return, whose variant alternative fixes the
// expected storage class as well as the value.
struct Case
{
    std::string expression;
    Value expected;
};

// An expression whose step must fail, with the exact message SQLite must report for it.
struct ErrorCase
{
    std::string expression;
    std::string message;
};

// Day count of a local wall-clock time, built through the same toDayCount the functions are
// measured against; the time defaults to midnight, so dayCount(2026, 3, 5) is 00:00 on 5 March
// 2026.
double dayCount(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return toDayCount(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// A day count as SQL text, exact to the last bit.
std::string sql(double value)
{
    // Seventeen significant digits are enough for any double to survive a round trip through
    // decimal text, so the function receives exactly the count the expectation holds.
    return QString::number(value, 'g', 17).toStdString();
}

class SqliteFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The ASSERT makes a failed open a fatal failure in SetUp, so the test body never runs
        // with a null handle.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // Registration must come before any select, since the KORVA_ names are unknown to SQLite
        // until then.
        korva::db::sqlite::registerOracleFunctions(db_);
    }

    void TearDown() override { sqlite3_close(db_); }

    // Runs SELECT <expression>; the error message when it fails.
    Value select(const std::string &expression, std::string *error = nullptr)
    {
        const std::string statement = "SELECT " + expression;
        sqlite3_stmt *stmt = nullptr;
        Value result;
        // A failed prepare (an unknown function name or bad syntax) is always a test failure, even
        // when the caller asked for the error, and the result stays Null.
        if (sqlite3_prepare_v2(db_, statement.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "prepare: " << sqlite3_errmsg(db_);
            return result;
        }
        // Only the first row is read. When a function reports an error, the step does not return
        // SQLITE_ROW; the message goes to *error if the caller wants it and is a failure
        // otherwise, and the result stays Null either way.
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            if (error)
                *error = sqlite3_errmsg(db_);
            else
                ADD_FAILURE() << "step: " << sqlite3_errmsg(db_);
        } else {
            // The storage class picks the variant alternative, which is what lets check tell 7
            // from 7.0. NULL and BLOB columns fall to the default and stay Null.
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_INTEGER:
                result = sqlite3_int64(sqlite3_column_int64(stmt, 0));
                break;
            case SQLITE_FLOAT:
                result = sqlite3_column_double(stmt, 0);
                break;
            case SQLITE_TEXT:
                // sqlite3_column_text returns unsigned char, so the cast is needed to build a
                // std::string, which stops at the first NUL byte.
                result = std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
                break;
            default:
                break;
            }
        }
        // Reached on every path after a successful prepare, so no statement outlives the call.
        sqlite3_finalize(stmt);
        return result;
    }

    // The type must match too: an integer where a real is expected is a fault (and vice versa).
    void check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expression);
            const Value actual = select(c.expression);
            // Comparing the index first keeps std::get below from throwing. Being an ASSERT, a
            // type mismatch returns from check and skips the vector's remaining cases.
            ASSERT_EQ(actual.index(), c.expected.index()) << "wrong type";
            // An expected Null needs nothing beyond the matching index.
            if (const auto *text = std::get_if<std::string>(&c.expected)) {
                EXPECT_EQ(std::get<std::string>(actual), *text);
            } else if (const auto *integer = std::get_if<sqlite3_int64>(&c.expected)) {
                EXPECT_EQ(std::get<sqlite3_int64>(actual), *integer);
            } else if (const auto *real = std::get_if<double>(&c.expected)) {
                // EXPECT_DOUBLE_EQ tolerates a difference of a few units in the last place, not an
                // arbitrary epsilon.
                EXPECT_DOUBLE_EQ(std::get<double>(actual), *real);
            }
        }
    }

    // Each step must fail: a successful select leaves error empty, so it fails the comparison with
    // the expected message.
    void checkErrors(const std::vector<ErrorCase> &cases)
    {
        for (const ErrorCase &c : cases) {
            SCOPED_TRACE(c.expression);
            std::string error;
            select(c.expression, &error);
            EXPECT_EQ(error, c.message);
        }
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown, once per test.
    sqlite3 *db_ = nullptr;
};

// Thursday 05/03/2026 14:07:09, and a February date whose month name differs in English.
const double thursday = dayCount(2026, 3, 5, 14, 7, 9);
// At midnight, so a date-only TO_DATE of the same day equals it exactly.
const double february = dayCount(2026, 2, 5);

TEST_F(SqliteFunctionsTest, SysdateIsNowToTheSecond)
{
    // Taken before the call; the two-second tolerance then allows for the time the call takes and
    // for SYSDATE dropping the sub-second part.
    const double before = toDayCount(QDateTime::currentDateTime());
    const double now = std::get<double>(select("KORVA_SYSDATE()"));
    const double secondsPerDay = 86400;
    EXPECT_NEAR(now, before, 2 / secondsPerDay);
    // Seconds past midnight in the result must be within a millisecond of a whole number, for
    // example 50829 for 14:07:09, which shows the fraction of a second is dropped.
    const double seconds = (now - std::floor(now)) * secondsPerDay;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}

TEST_F(SqliteFunctionsTest, ToDate)
{
    // Read once, so the cases that default the year or month use the same date throughout.
    const QDate today = QDate::currentDate();
    // The cases fix these rules. The default mask applies without a second argument, and
    // surrounding blanks and single-digit fields are accepted. Separators need not match the
    // mask's, and a numeric value is read as text. Masks ignore case, YY takes the current century
    // (in 2026, 2026 / 100 * 100 + 26 is 2026), and both Portuguese and English month
    // abbreviations are read. 12 AM is hour 0, and empty text or a NULL mask gives NULL.
    check({
        {"KORVA_TO_DATE('05/03/2026')", dayCount(2026, 3, 5)},
        {"KORVA_TO_DATE('05/03/2026 14:07:09')", thursday},
        {"KORVA_TO_DATE(' 5/3/2026 14:07 ')", dayCount(2026, 3, 5, 14, 7)},
        {"KORVA_TO_DATE('2026-03-05', 'YYYY-MM-DD')", dayCount(2026, 3, 5)},
        {"KORVA_TO_DATE('2026/03/05', 'yyyy-mm-dd')", dayCount(2026, 3, 5)},
        {"KORVA_TO_DATE('20260305', 'YYYY/MM/DD')", dayCount(2026, 3, 5)},
        {"KORVA_TO_DATE(20260305, 'YYYYMMDD')", dayCount(2026, 3, 5)},
        {"KORVA_TO_DATE('05.03.26', 'DD.MM.YY')", dayCount(today.year() / 100 * 100 + 26, 3, 5)},
        {"KORVA_TO_DATE('05-fev-2026', 'DD-MON-YYYY')", february},
        {"KORVA_TO_DATE('05-Feb-2026', 'DD-MON-YYYY')", february},
        {"KORVA_TO_DATE('05/03/2026 02:07:09 PM', 'DD/MM/YYYY HH:MI:SS AM')", thursday},
        {"KORVA_TO_DATE('05/03/2026 12:30 AM', 'DD/MM/YYYY HH:MI AM')",
         dayCount(2026, 3, 5, 0, 30)},
        // Fields the mask leaves out take Oracle's defaults: this month, day 1.
        {"KORVA_TO_DATE('14:07', 'HH24:MI')", dayCount(today.year(), today.month(), 1, 14, 7)},
        {"KORVA_TO_DATE(NULL)", Null{}},
        {"KORVA_TO_DATE('')", Null{}},
        {"KORVA_TO_DATE('05/03/2026', NULL)", Null{}},
    });
    // Refused are an impossible calendar day, hour 24 under the default mask, trailing text, 13
    // under the twelve-hour HH, and an unknown month name. The unsupported RRRR and DDD elements
    // are refused with a message naming the mask rather than the value.
    checkErrors({
        {"KORVA_TO_DATE('31/02/2026', 'DD/MM/YYYY')",
         "TO_DATE: o valor '31/02/2026' não é uma data válida para a máscara 'DD/MM/YYYY'"},
        {"KORVA_TO_DATE('05/03/2026 24:00')", "TO_DATE: o valor '05/03/2026 24:00' não é uma "
                                              "data válida para a máscara 'DD/MM/YYYY HH24:MI:SS'"},
        {"KORVA_TO_DATE('05/03/2026x', 'DD/MM/YYYY')",
         "TO_DATE: o valor '05/03/2026x' não é uma data válida para a máscara 'DD/MM/YYYY'"},
        {"KORVA_TO_DATE('13:00', 'HH:MI')",
         "TO_DATE: o valor '13:00' não é uma data válida para a máscara 'HH:MI'"},
        {"KORVA_TO_DATE('05-XYZ-2026', 'DD-MON-YYYY')",
         "TO_DATE: o valor '05-XYZ-2026' não é uma data válida para a máscara 'DD-MON-YYYY'"},
        {"KORVA_TO_DATE('2026', 'RRRR')", "TO_DATE: máscara de data não suportada 'RRRR'"},
        {"KORVA_TO_DATE('064', 'DDD')", "TO_DATE: máscara de data não suportada 'DDD'"},
    });
}

// Without a mask, numbers print with no trailing zeros and no zero before the point. Enough digits
// are dropped that 0.1 + 0.2 prints as .3. Large and integer values print in full digits, text
// passes through unchanged and NULL stays NULL.
TEST_F(SqliteFunctionsTest, ToCharWithoutMask)
{
    check({
        {"KORVA_TO_CHAR(2.0)", std::string("2")},
        {"KORVA_TO_CHAR(1.5)", std::string("1.5")},
        {"KORVA_TO_CHAR(0.5)", std::string(".5")},
        {"KORVA_TO_CHAR(-0.5)", std::string("-.5")},
        {"KORVA_TO_CHAR(0.1 + 0.2)", std::string(".3")},
        {"KORVA_TO_CHAR(1e20)", std::string("100000000000000000000")},
        {"KORVA_TO_CHAR(0.00001)", std::string(".00001")},
        {"KORVA_TO_CHAR(-9223372036854775808)", std::string("-9223372036854775808")},
        {"KORVA_TO_CHAR(0)", std::string("0")},
        {"KORVA_TO_CHAR('abc')", std::string("abc")},
        {"KORVA_TO_CHAR(NULL)", Null{}},
    });
}

// Case follows the mask: lowercase pm and mon give lowercase output, and MON gives FEV. FM drops
// leading zeros from every field after it. D counts Sunday as 1, so Thursday is 5. HH is the
// twelve-hour clock, so 00:05 prints 12 under HH and 00 under HH24.
TEST_F(SqliteFunctionsTest, ToCharWithDateMask)
{
    const std::string date = sql(thursday);
    check({
        {"KORVA_TO_CHAR(" + date + ", 'DD/MM/YYYY HH24:MI:SS')",
         std::string("05/03/2026 14:07:09")},
        {"KORVA_TO_CHAR(" + date + ", 'yyyy-mm-dd hh:mi pm')", std::string("2026-03-05 02:07 pm")},
        {"KORVA_TO_CHAR(" + date + ", 'DD.MM.YY')", std::string("05.03.26")},
        {"KORVA_TO_CHAR(" + date + ", 'FMDD/MM/YYYY')", std::string("5/3/2026")},
        {"KORVA_TO_CHAR(" + date + ", 'D')", std::string("5")},
        {"KORVA_TO_CHAR(" + sql(february) + ", 'DD-MON-YYYY')", std::string("05-FEV-2026")},
        {"KORVA_TO_CHAR(" + sql(february) + ", 'Mon mon')", std::string("Fev fev")},
        {"KORVA_TO_CHAR(" + sql(dayCount(2026, 3, 5, 0, 5)) + ", 'HH HH24')", std::string("12 00")},
        {"KORVA_TO_CHAR(NULL, 'DD/MM/YYYY')", Null{}},
        {"KORVA_TO_CHAR(" + date + ", NULL)", Null{}},
    });
}

// A number far beyond any calendar under a date mask: no date to write (the month name was
// read from before its table).
TEST_F(SqliteFunctionsTest, ToCharRefusesADayCountWithoutDate)
{
    // The value in the message is printed the way TO_CHAR without a mask prints it, so 1e12
    // appears as its full digits.
    checkErrors({
        {"KORVA_TO_CHAR(1e12, 'DD-MON-YYYY')",
         "TO_CHAR: o valor '1000000000000' não é uma data válida"},
        {"KORVA_TO_CHAR(-1e12, 'MON')", "TO_CHAR: o valor '-1000000000000' não é uma data válida"},
    });
}

// The first position is kept for the sign, a blank when positive. A 0 forces digits from itself to
// the right ('9099' gives 005), and a zero integer part shows only when the whole value is zero
// ('9.99' gives 0.00 but .50). 2.675 rounds up to 2.68 although its binary value lies below it,
// and G and D print as a comma and a point. Too many digits fill the mask's length plus one with
// #, so '999' shows four and '9.99' five. FM keeps a trailing point under 9 but keeps digits under
// 0.
TEST_F(SqliteFunctionsTest, ToCharWithNumberMask)
{
    check({
        {"KORVA_TO_CHAR(123, '000000000')", std::string(" 000000123")},
        {"KORVA_TO_CHAR(-123, '000000000')", std::string("-000000123")},
        {"KORVA_TO_CHAR(5, '09')", std::string(" 05")},
        {"KORVA_TO_CHAR(5, '999')", std::string("   5")},
        {"KORVA_TO_CHAR(-5, '999')", std::string("  -5")},
        {"KORVA_TO_CHAR(5, '9099')", std::string("  005")},
        {"KORVA_TO_CHAR(5, 'FM999')", std::string("5")},
        {"KORVA_TO_CHAR(0, '999')", std::string("   0")},
        {"KORVA_TO_CHAR(0, '9.99')", std::string(" 0.00")},
        {"KORVA_TO_CHAR(0.5, '9.99')", std::string("  .50")},
        {"KORVA_TO_CHAR(2.675, '9.99')", std::string(" 2.68")},
        {"KORVA_TO_CHAR(1234.567, '9,999.99')", std::string(" 1,234.57")},
        {"KORVA_TO_CHAR(12, '9G999D99')", std::string("    12.00")},
        {"KORVA_TO_CHAR(12, '00,000')", std::string(" 00,012")},
        {"KORVA_TO_CHAR(-1234.5, 'FM9,999.99')", std::string("-1,234.5")},
        {"KORVA_TO_CHAR(1, 'FM9.99')", std::string("1.")},
        {"KORVA_TO_CHAR(1.5, 'FM9.00')", std::string("1.50")},
        {"KORVA_TO_CHAR('42', '000')", std::string(" 042")},
        {"KORVA_TO_CHAR(1000, '999')", std::string("####")},
        {"KORVA_TO_CHAR(-1000, 'FM999')", std::string("####")},
        {"KORVA_TO_CHAR(9.999, '9.99')", std::string("#####")},
    });
}

// Refused are masks with unknown elements, two decimal points, or a date element (RR) TO_CHAR does
// not support, and text that is not a number under a number mask.
TEST_F(SqliteFunctionsTest, ToCharErrors)
{
    checkErrors({
        {"KORVA_TO_CHAR(1, 'XYZ')", "TO_CHAR: máscara de formato não suportada 'XYZ'"},
        {"KORVA_TO_CHAR(1, '9.9.9')", "TO_CHAR: máscara de formato não suportada '9.9.9'"},
        {"KORVA_TO_CHAR(1, 'DD/MM/RR')", "TO_CHAR: máscara de formato não suportada 'DD/MM/RR'"},
        {"KORVA_TO_CHAR('abc', '999')", "TO_CHAR: o valor 'abc' não é um número válido"},
    });
}

TEST_F(SqliteFunctionsTest, Trunc)
{
    const std::string date = sql(thursday);
    check({
        {"KORVA_TRUNC(2.7)", 2.0},
        {"KORVA_TRUNC(-2.7)", -2.0},
        {"KORVA_TRUNC(7)", sqlite3_int64(7)},
        {"KORVA_TRUNC('7.9')", 7.0},
        {"KORVA_TRUNC(1.159, 2)", 1.15},
        {"KORVA_TRUNC(1.15, 2)", 1.15}, // 1.15 * 100 is 114.999... in binary
        {"KORVA_TRUNC(-1.999, 1)", -1.9},
        {"KORVA_TRUNC(1234.5, -2)", 1200.0},
        {"KORVA_TRUNC(1234, -2)", sqlite3_int64(1200)},
        {"KORVA_TRUNC(1234, 2.9)", sqlite3_int64(1234)},
        {"KORVA_TRUNC(" + date + ")", dayCount(2026, 3, 5)},
        {"KORVA_TRUNC(" + date + ", 'DD')", dayCount(2026, 3, 5)},
        {"KORVA_TRUNC(" + date + ", 'mm')", dayCount(2026, 3, 1)},
        {"KORVA_TRUNC(" + date + ", 'MONTH')", dayCount(2026, 3, 1)},
        {"KORVA_TRUNC(" + date + ", 'YYYY')", dayCount(2026, 1, 1)},
        {"KORVA_TRUNC(" + date + ", 'HH24')", dayCount(2026, 3, 5, 14)},
        {"KORVA_TRUNC(" + date + ", 'MI')", dayCount(2026, 3, 5, 14, 7)},
        // Before the epoch the fraction still counts forward: -1.25 is 29/12/1899 06:00.
        {"KORVA_TRUNC(-1.25)", -1.0},
        {"KORVA_TRUNC(-1.25, 'DD')", -1.0},
        {"KORVA_TRUNC(NULL)", Null{}},
        {"KORVA_TRUNC(2.5, NULL)", Null{}},
    });
    // An unsupported date unit and a first argument that is not a number are both refused.
    checkErrors({
        {"KORVA_TRUNC(" + date + ", 'Q')", "TRUNC: formato de data não suportado 'Q'"},
        {"KORVA_TRUNC('abc')", "TRUNC: o valor 'abc' não é um número válido"},
    });
}

// Positions and lengths count characters, not bytes, as the 'ação' cases show. SUBSTR treats start
// 0 as 1, counts a negative start from the end and truncates fractional arguments; a start outside
// the text or a zero length gives NULL. The pads repeat the pad text, cut text longer than the
// length and pad with a blank by default. INSTR counts overlapping matches and searches backward
// from a negative start, and a start of 0 or past the end finds nothing. CONCAT skips NULLs and
// prints numbers as TO_CHAR does, giving NULL when nothing is left.
TEST_F(SqliteFunctionsTest, TextFunctions)
{
    check({
        {"KORVA_SUBSTR('abcdef', 3)", std::string("cdef")},
        {"KORVA_SUBSTR('abcdef', 0, 2)", std::string("ab")},
        {"KORVA_SUBSTR('abcdef', -2)", std::string("ef")},
        {"KORVA_SUBSTR('abcdef', 2.9, 1.9)", std::string("b")},
        {"KORVA_SUBSTR('ação', 2, 2)", std::string("çã")},
        {"KORVA_SUBSTR(12345, 2, 3)", std::string("234")},
        {"KORVA_SUBSTR('abcdef', -7)", Null{}},
        {"KORVA_SUBSTR('abcdef', 7)", Null{}},
        {"KORVA_SUBSTR('abcdef', 2, 0)", Null{}},
        {"KORVA_SUBSTR(NULL, 1)", Null{}},

        {"KORVA_UPPER('ação')", std::string("AÇÃO")},
        {"KORVA_LOWER('AÇÃO')", std::string("ação")},
        {"KORVA_UPPER(1.5)", std::string("1.5")},
        {"KORVA_UPPER(NULL)", Null{}},

        {"KORVA_LPAD(7, 3, '0')", std::string("007")},
        {"KORVA_LPAD('abc', 5)", std::string("  abc")},
        {"KORVA_LPAD('ab', 7, 'xy')", std::string("xyxyxab")},
        {"KORVA_LPAD('ção', 5, '*')", std::string("**ção")},
        {"KORVA_LPAD('abcdef', 3)", std::string("abc")},
        {"KORVA_RPAD('ab', 5, '*')", std::string("ab***")},
        {"KORVA_RPAD('ab', 3)", std::string("ab ")},
        {"KORVA_RPAD('abcdef', 2, '*')", std::string("ab")},
        {"KORVA_LPAD('ab', 0)", Null{}},
        {"KORVA_RPAD('ab', 5, NULL)", Null{}},
        {"KORVA_LPAD(NULL, 5)", Null{}},

        {"KORVA_INSTR('CORPORATE FLOOR', 'OR')", sqlite3_int64(2)},
        {"KORVA_INSTR('CORPORATE FLOOR', 'OR', 3, 2)", sqlite3_int64(14)},
        {"KORVA_INSTR('CORPORATE FLOOR', 'OR', -3, 2)", sqlite3_int64(2)},
        {"KORVA_INSTR('CORPORATE FLOOR', 'OR', -1)", sqlite3_int64(14)},
        {"KORVA_INSTR('aaaa', 'aa', 1, 2)", sqlite3_int64(2)},
        {"KORVA_INSTR('ação', 'ã')", sqlite3_int64(3)},
        {"KORVA_INSTR('abc', 'z')", sqlite3_int64(0)},
        {"KORVA_INSTR('abc', 'b', 0)", sqlite3_int64(0)},
        {"KORVA_INSTR('abc', 'b', 5)", sqlite3_int64(0)},
        {"KORVA_INSTR('abc', NULL)", Null{}},

        {"KORVA_CONCAT('a', NULL, 'b')", std::string("ab")},
        {"KORVA_CONCAT('n=', 2.0, ' ', 0.5, ' ', 7)", std::string("n=2 .5 7")},
        {"KORVA_CONCAT(NULL, '')", Null{}},
    });
    // An occurrence below 1 is an error rather than a zero result, and a position argument must be
    // numeric.
    checkErrors({
        {"KORVA_INSTR('abc', 'b', 1, 0)",
         "INSTR: a ocorrência '0' está fora do intervalo permitido (deve ser 1 ou mais)"},
        {"KORVA_SUBSTR('abc', 'x')", "SUBSTR: o valor 'x' não é um número válido"},
    });
}

// NULL matches a NULL search value and empty text counts as NULL. A numeric side makes the
// comparison numeric, so '1.0' matches 1, while text against text compares exactly and
// case-sensitively ('1' differs from '1.0'). An even argument count ends with a default, and with
// no default and no match the result is NULL.
TEST_F(SqliteFunctionsTest, Decode)
{
    check({
        {"KORVA_DECODE(1, 1, 'um', 2, 'dois', 'outro')", std::string("um")},
        {"KORVA_DECODE(2, 1, 'um', 2, 'dois', 'outro')", std::string("dois")},
        {"KORVA_DECODE(3, 1, 'um', 2, 'dois', 'outro')", std::string("outro")},
        {"KORVA_DECODE(3, 1, 'um', 2, 'dois')", Null{}},
        {"KORVA_DECODE(NULL, 1, 'um', NULL, 'nulo', 'outro')", std::string("nulo")},
        {"KORVA_DECODE('', NULL, 'nulo')", std::string("nulo")},
        {"KORVA_DECODE(1, NULL, 'nulo', 'outro')", std::string("outro")},
        {"KORVA_DECODE('1.0', 1, 'número')", std::string("número")},
        {"KORVA_DECODE(1.0, 1, 'número')", std::string("número")},
        {"KORVA_DECODE('x', 1, 'um', 'outro')", std::string("outro")},
        {"KORVA_DECODE('a', 'A', 'maiúscula', 'a', 'minúscula')", std::string("minúscula")},
        {"KORVA_DECODE('1', '1.0', 'igual', 'texto')", std::string("texto")},
        // The result keeps its type.
        {"KORVA_DECODE('S', 'S', 10, 2.5)", sqlite3_int64(10)},
        {"KORVA_DECODE('N', 'S', 10, 2.5)", 2.5},
    });
    // Fewer than three arguments is refused, and the message gives the count actually passed.
    checkErrors({
        {"KORVA_DECODE(1, 2)", "DECODE: são necessários ao menos 3 argumentos (expressão, busca e "
                               "resultado), mas foram passados 2"},
    });
}

// Weekday names are read in Portuguese (full, accented, three-letter or with the -FEIRA suffix)
// and in English, ignoring case. The time of day is kept.
TEST_F(SqliteFunctionsTest, NextDay)
{
    const std::string date = sql(thursday);
    check({
        {"KORVA_NEXT_DAY(" + date + ", 'SEXTA')", dayCount(2026, 3, 6, 14, 7, 9)},
        {"KORVA_NEXT_DAY(" + date + ", 'sábado')", dayCount(2026, 3, 7, 14, 7, 9)},
        {"KORVA_NEXT_DAY(" + date + ", 'SAB')", dayCount(2026, 3, 7, 14, 7, 9)},
        {"KORVA_NEXT_DAY(" + date + ", 'domingo')", dayCount(2026, 3, 8, 14, 7, 9)},
        {"KORVA_NEXT_DAY(" + date + ", 'Monday')", dayCount(2026, 3, 9, 14, 7, 9)},
        // Strictly after: the same weekday is a week later.
        {"KORVA_NEXT_DAY(" + date + ", 'QUINTA-FEIRA')", dayCount(2026, 3, 12, 14, 7, 9)},
        {"KORVA_NEXT_DAY(NULL, 'SEXTA')", Null{}},
    });
    // A name that matches no weekday is an error, not NULL.
    checkErrors({
        {"KORVA_NEXT_DAY(" + date + ", 'XX')",
         "NEXT_DAY: o valor 'XX' não é um dia da semana válido"},
    });
}

// Only SYSDATE may change between calls, so only it is refused where SQLite needs a
// deterministic function.
TEST_F(SqliteFunctionsTest, DeterministicFlags)
{
    ASSERT_EQ(sqlite3_exec(db_, "CREATE TABLE t (a TEXT, d REAL)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // SQLite allows only deterministic functions in an index expression, so this succeeds only if
    // UPPER and TRUNC were registered as deterministic.
    EXPECT_EQ(sqlite3_exec(db_, "CREATE INDEX t_a ON t (KORVA_UPPER(a), KORVA_TRUNC(d))", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    // Creating the index must fail, which shows SYSDATE is registered as non-deterministic.
    EXPECT_NE(
        sqlite3_exec(db_, "CREATE INDEX t_s ON t (KORVA_SYSDATE())", nullptr, nullptr, nullptr),
        SQLITE_OK);
}

} // namespace
