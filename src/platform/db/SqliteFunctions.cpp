// The Oracle built-ins the dialect translator renames to, as SQLite functions:
//
// | SQLite                               | Oracle                                            |
// |--------------------------------------|---------------------------------------------------|
// | KORVA_SYSDATE()                      | SYSDATE, to the second                            |
// | KORVA_TO_DATE(text [, mask])         | TO_DATE, mask DD/MM/YYYY HH24:MI:SS when absent   |
// | KORVA_TO_CHAR(value [, mask])        | TO_CHAR of a number, a date or text               |
// | KORVA_TRUNC(x [, decimals | format]) | TRUNC of a number or of a date                    |
// | KORVA_SUBSTR(s, pos [, len])         | SUBSTR                                            |
// | KORVA_UPPER(s), KORVA_LOWER(s)       | UPPER, LOWER                                      |
// | KORVA_DECODE(e, s1, r1, ... [, def]) | DECODE                                            |
// | KORVA_CONCAT(a, b, ...)              | a || b || ...                                     |
// | KORVA_LPAD, KORVA_RPAD(s, n [, pad]) | LPAD, RPAD                                        |
// | KORVA_INSTR(s, sub [, pos [, occ]])  | INSTR                                             |
// | KORVA_NEXT_DAY(date, weekday)        | NEXT_DAY                                          |
//
// Dates are day counts (DayCount.h). Oracle has no empty string: '' counts as NULL on the way
// in and an empty result goes out as NULL. Lengths and positions count characters, not bytes.
// Numbers print with '.' as the decimal character and ',' as the group separator.

#include "platform/db/SqliteFunctions.h"

#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteFunctionSupport.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace korva::db::sqlite {

namespace {

using Function = ScalarFunction;

// ---------------------------------------------------------------------------------------------
// Values in and out

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isLetter(char c)
{
    return isLower(c) || (c >= 'A' && c <= 'Z');
}
// ASCII only, with no locale: the bytes of multi-byte UTF-8 characters lie outside 'a'..'z' and
// pass through upper() and the mask parsers unchanged.
char toUpper(char c)
{
    return isLower(c) ? char(c - 'a' + 'A') : c;
}

std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), toUpper);
    return result;
}

// Only ASCII space, tab, newline and carriage return count as blanks.
std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isNumeric(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// NULL, or the empty string that Oracle would have stored as NULL.
bool isOracleNull(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return true;
    // Zero-length text or blob counts as NULL; a numeric zero does not.
    return (type == SQLITE_TEXT || type == SQLITE_BLOB) && sqlite3_value_bytes(value) == 0;
}

std::string_view rawText(sqlite3_value *value)
{
    // The text is fetched before its byte count, so the count measures the UTF-8 form, including
    // the text SQLite makes from a number. NULL gives a null pointer and an empty view.
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return data ? std::string_view(data, size_t(sqlite3_value_bytes(value))) : std::string_view();
}

// The integer form is kept apart from the double so that whole values up to the full 64-bit range
// stay exact.
struct Number
{
    bool isInteger = false;
    sqlite3_int64 integer = 0;
    double real = 0;

    double toDouble() const { return isInteger ? double(integer) : real; }
};

// Text that Oracle would convert to a NUMBER: decimal notation with an optional exponent.
std::optional<Number> parseNumber(std::string_view text)
{
    text = trimmed(text);
    // from_chars accepts no leading '+', so one is dropped here; the check below refuses a second
    // one, as in "++1".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    const char *end = text.data() + text.size();

    Number number;
    // The whole text is tried as an integer first: "12" stays exact. "1.5", and
    // "99999999999999999999", which overflows the integer, fall through to the double reading,
    // where the latter becomes 1e20.
    auto [integerEnd, integerError] = std::from_chars(text.data(), end, number.integer);
    if (integerError == std::errc() && integerEnd == end) {
        number.isInteger = true;
        return number;
    }
    // from_chars would also take "inf" and "nan", which are no NUMBER.
    for (char c : text) {
        // Only digits, '.', signs and 'e' may appear; a stray character refuses the text before
        // any parsing.
        if (!isDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    auto [realEnd, realError] = std::from_chars(text.data(), end, number.real);
    // The whole text must be read, and the result must be finite.
    if (realError != std::errc() || realEnd != end || !std::isfinite(number.real))
        return std::nullopt;
    return number;
}

std::optional<Number> numberOf(sqlite3_value *value)
{
    // Text and blobs are read as decimal text; NULL has no number.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Number{true, sqlite3_value_int64(value), 0};
    case SQLITE_FLOAT:
        return Number{false, 0, sqlite3_value_double(value)};
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return parseNumber(rawText(value));
    }
}

// Positions, lengths and decimal places: Oracle truncates a fractional one.
sqlite3_int64 integerOf(const Number &number)
{
    if (number.isInteger)
        return number.integer;
    // The clamp keeps the conversion to a 64-bit integer in range: 2.9 gives 2, -2.9 gives -2, and
    // 1e30 gives 9e18.
    constexpr double limit = 9.0e18;
    return sqlite3_int64(std::clamp(std::trunc(number.real), -limit, limit));
}

// A number as decimal digits, value = 0.d1d2d3... x 10^exponent, with no leading or trailing
// zero digit; no digits is zero. A double keeps 15 significant digits, which drops the binary
// noise (0.1 + 0.2 is .3, 1.15 truncates to 1.15) that Oracle's decimal NUMBER never has.
struct Decimal
{
    // Sign and digits are kept apart, so rounding and cutting work on the magnitude: -1.25 rounded
    // to one place is -1.3.
    bool negative = false;
    std::string digits;
    int exponent = 0;

    static Decimal of(sqlite3_int64 value)
    {
        Decimal result;
        result.negative = value < 0;
        // The magnitude is taken in unsigned arithmetic so the smallest 64-bit value has one too.
        // Trace: 1200 gives digits "1200" with exponent 4, which normalize turns into "12" with
        // exponent 4.
        const auto magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value);
        result.digits = std::to_string(magnitude);
        result.exponent = int(result.digits.size());
        result.normalize();
        return result;
    }

    static Decimal of(double value)
    {
        Decimal result;
        char buffer[64];
        // Scientific notation with 14 places gives 15 significant digits. Trace: 0.1 + 0.2 prints
        // as 3.00000000000000e-01, giving digits "300000000000000" and exponent 0, which normalize
        // makes "3", i.e. .3.
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        const std::string_view text(buffer, size_t(written.ptr - buffer));
        const size_t e = text.find('e');
        for (char c : text.substr(0, e)) {
            if (c == '-')
                result.negative = true;
            else if (isDigit(c))
                result.digits += c;
        }
        std::string_view exponent = text.substr(e + 1);
        if (!exponent.empty() && exponent.front() == '+')
            exponent.remove_prefix(1);
        // from_chars reads a '-' in the exponent but not a '+', which is why the '+' is dropped
        // first.
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), result.exponent);
        ++result.exponent; // d.ddd x 10^e is 0.dddd x 10^(e + 1)
        result.normalize();
        return result;
    }

    static Decimal of(const Number &number)
    {
        return number.isInteger ? of(number.integer) : of(number.real);
    }

    bool isZero() const { return digits.empty(); }

    void round(int decimals) { cut(decimals, true); }
    void truncate(int decimals) { cut(decimals, false); }

    std::string integerDigits() const
    {
        // Digits before the point, padded with zeros when the exponent passes the digits: "12"
        // with exponent 4 gives "1200". An exponent of zero or less leaves none.
        if (exponent <= 0)
            return {};
        const size_t count = size_t(exponent);
        std::string result = digits.substr(0, std::min(count, digits.size()));
        result.append(count - result.size(), '0');
        return result;
    }

    std::string fractionDigits() const
    {
        // Digits after the point; a negative exponent puts zeros first: "5" with exponent -1 gives
        // "05", that is 0.05.
        if (exponent >= 0)
            return digits.size() > size_t(exponent) ? digits.substr(size_t(exponent))
                                                    : std::string();
        return std::string(size_t(-exponent), '0') + digits;
    }

    // Oracle's text of a number: 2, 1.5, .5, -.5.
    std::string text() const
    {
        // With no integer digits nothing goes before the point, so one half prints as ".5".
        if (isZero())
            return "0";
        // Appended piece by piece: GCC 12 warns falsely on "." + std::string at -O3.
        std::string result = negative ? "-" : "";
        result.append(integerDigits());
        const std::string fraction = fractionDigits();
        if (!fraction.empty())
            result.append(1, '.').append(fraction);
        return result;
    }

    double toDouble() const
    {
        if (isZero())
            return 0;
        const std::string fraction = fractionDigits();
        std::string plain = integerDigits();
        // The value is rebuilt from its decimal text, so the double returned is the one nearest
        // those digits.
        if (plain.empty())
            plain.push_back('0');
        if (!fraction.empty())
            plain.append(1, '.').append(fraction);
        double value = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), value);
        return negative ? -value : value;
    }

private:
    void normalize()
    {
        // No digit other than zero means the value is zero, which has no digits and exponent 0.
        // Leading zeros are removed and the exponent lowered to match; trailing zeros change
        // nothing and are dropped.
        const size_t leading = digits.find_first_not_of('0');
        if (leading == std::string::npos) {
            *this = Decimal();
            return;
        }
        digits.erase(0, leading);
        exponent -= int(leading);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    void cut(int decimals, bool roundHalfUp)
    {
        // The count of digits that remain: the exponent gives the integer places and `decimals`
        // adds places after the point; a negative `decimals` removes integer places.
        const long keep = long(exponent) + decimals;
        // Already short enough: nothing to cut.
        if (keep >= long(digits.size()))
            return;
        // Every digit is cut: 0.004 cut to one place is zero.
        if (keep < 0) {
            *this = Decimal();
            return;
        }
        // Rounding looks only at the first digit dropped, half away from zero. Trace: 1.25 is
        // "125" with exponent 1; rounding to one place keeps 2 digits and the '5' rounds "12" up
        // to "13", giving 1.3, where truncate gives 1.2.
        const bool up = roundHalfUp && digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        // A carry runs through the nines. Trace: 9.96 to one place keeps "99"; both turn to '0', a
        // '1' goes in front and the exponent rises, giving "100" with exponent 2, which normalizes
        // to 10.
        if (up) {
            long i = keep - 1;
            for (; i >= 0 && digits[size_t(i)] == '9'; --i)
                digits[size_t(i)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[size_t(i)];
            }
        }
        normalize();
    }
};

std::string numberText(sqlite3_value *value)
{
    // Integers print exactly; doubles go through Decimal, and NaN and infinities get fixed names.
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return std::to_string(sqlite3_value_int64(value));
    const double real = sqlite3_value_double(value);
    if (std::isnan(real))
        return "Nan";
    if (std::isinf(real))
        return real < 0 ? "-Inf" : "Inf";
    return Decimal::of(real).text();
}

// The text Oracle converts a value to; nothing for NULL and ''.
std::optional<std::string> textOf(sqlite3_value *value)
{
    // A number gets its decimal text as above; other values give their bytes as they are.
    if (isOracleNull(value))
        return std::nullopt;
    if (isNumeric(value))
        return numberText(value);
    return std::string(rawText(value));
}

// Used in error messages, where NULL shows as the word NULL and '' as nothing.
QString shown(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return QStringLiteral("NULL");
    return QString::fromStdString(textOf(value).value_or(std::string()));
}

// An empty result is returned as NULL, in keeping with the rule above on empty strings.
void resultText(sqlite3_context *context, const std::string &text)
{
    if (text.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// The characters go back to UTF-8 through QString.
void resultText(sqlite3_context *context, const std::u32string &text)
{
    resultText(context, QString::fromStdU32String(text).toStdString());
}

// Sets the statement's error naming the function and the offending value.
void failNotNumber(sqlite3_context *context, const char *function, sqlite3_value *value)
{
    resultError(context, QStringLiteral("%1: o valor '%2' não é um número válido")
                             .arg(QLatin1String(function), shown(value)));
}

// Decodes UTF-8 into one element per character, so lengths and offsets below count characters.
std::u32string charactersOf(const std::string &utf8)
{
    return QString::fromStdString(utf8).toStdU32String();
}

// The day count of a wall-clock date and time. UTC only keeps any zone transition from moving
// the time; toDayCount reads the date and the time as they are.
double dayCountOf(QDate date, QTime time)
{
    return toDayCount(QDateTime(date, time, Qt::UTC));
}

// A day count's date and time as written, in UTC for the same reason.
QDateTime wallClock(double dayCount)
{
    return QDateTime(dayCountDate(dayCount), dayCountTime(dayCount), Qt::UTC);
}

// ---------------------------------------------------------------------------------------------
// Date masks

enum class DateElement {
    Day,
    Month,
    Year,
    ShortYear,
    Hour24,
    Hour12,
    Minute,
    Second,
    MonthName,
    WeekDay,
    Meridian,
    FillMode,
    Separator,
    Unsupported
};

// Oracle writes MON and AM in the case of the mask: MON, Mon or mon.
enum class LetterCase { Upper, Capitalized, Lower };

// `separator` is set only for a Separator; `letterCase` is read only for month names and the
// meridian.
struct DateToken
{
    DateElement element;
    char separator = 0;
    LetterCase letterCase = LetterCase::Upper;
};

struct DateElementName
{
    std::string_view name;
    DateElement element;
};

// Longest first, so that HH24 is not read as HH followed by 24. DDD (day of the year) is
// refused rather than read as DD followed by D.
constexpr DateElementName dateElementNames[] = {
    {"HH24", DateElement::Hour24},   {"HH12", DateElement::Hour12},
    {"YYYY", DateElement::Year},     {"DDD", DateElement::Unsupported},
    {"MON", DateElement::MonthName}, {"FM", DateElement::FillMode},
    {"HH", DateElement::Hour12},     {"YY", DateElement::ShortYear},
    {"MM", DateElement::Month},      {"MI", DateElement::Minute},
    {"DD", DateElement::Day},        {"SS", DateElement::Second},
    {"AM", DateElement::Meridian},   {"PM", DateElement::Meridian},
    {"D", DateElement::WeekDay},
};

constexpr std::string_view monthNames[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                           "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Accepted on input as well, since masks like DD-MON-YYYY usually come with English data.
constexpr std::string_view englishMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool isDateSeparator(char c)
{
    return c == '/' || c == '-' || c == ':' || c == '.' || c == ' ';
}

// The first two letters decide: "MON" is Upper, "Mon" Capitalized, and any element starting in
// lower case, "mon" or "mON", is Lower.
LetterCase caseOf(std::string_view element)
{
    if (isLower(element[0]))
        return LetterCase::Lower;
    if (element.size() > 1 && isLower(element[1]))
        return LetterCase::Capitalized;
    return LetterCase::Upper;
}

// Takes upper-case text and lowers every letter, or every letter after the first.
std::string inCase(std::string_view upperText, LetterCase letterCase)
{
    std::string result(upperText);
    for (size_t i = 0; i < result.size(); ++i) {
        const bool lower =
            letterCase == LetterCase::Lower || (letterCase == LetterCase::Capitalized && i > 0);
        if (lower && isLetter(result[i]))
            result[i] = char(result[i] - 'A' + 'a');
    }
    return result;
}

// Splits a mask into tokens: a separator character stands for itself, anything else must start
// with a known element name. "DD/MM/YYYY" gives Day, '/', Month, '/', Year. An unknown element
// refuses the whole mask, as does one made only of separators and FM.
std::optional<std::vector<DateToken>> parseDateMask(std::string_view mask)
{
    std::vector<DateToken> tokens;
    bool hasField = false;
    for (size_t i = 0; i < mask.size();) {
        if (isDateSeparator(mask[i])) {
            tokens.push_back({DateElement::Separator, mask[i]});
            ++i;
            continue;
        }
        // Four characters is the longest element name; the window is upper-cased so "dd/mm/yyyy"
        // reads like "DD/MM/YYYY", while the case of the original is kept for caseOf.
        const std::string rest = upper(mask.substr(i, 4));
        // The first entry in table order that prefixes the window wins, which is why the table
        // lists longer names first.
        const auto known =
            std::find_if(std::begin(dateElementNames), std::end(dateElementNames),
                         [&](const DateElementName &name) { return rest.starts_with(name.name); });
        if (known == std::end(dateElementNames) || known->element == DateElement::Unsupported)
            return std::nullopt;
        tokens.push_back({known->element, 0, caseOf(mask.substr(i, known->name.size()))});
        hasField = hasField || known->element != DateElement::FillMode;
        i += known->name.size();
    }
    if (!hasField)
        return std::nullopt;
    return tokens;
}

std::string formatDate(const QDateTime &value, const std::vector<DateToken> &tokens)
{
    const QDate date = value.date();
    const QTime time = value.time();
    bool fillMode = false; // FM toggles: a second FM pads again
    std::string out;
    // Writes a number padded with zeros to the element's width, unless fill mode is on at that
    // point of the mask.
    const auto number = [&](int n, size_t width) {
        const std::string digits = std::to_string(std::abs(n));
        if (!fillMode && digits.size() < width)
            out.append(width - digits.size(), '0');
        out += digits;
    };
    for (const DateToken &token : tokens) {
        switch (token.element) {
        case DateElement::Day:
            number(date.day(), 2);
            break;
        case DateElement::Month:
            number(date.month(), 2);
            break;
        case DateElement::Year:
            number(date.year(), 4);
            break;
        case DateElement::ShortYear:
            number(date.year() % 100, 2);
            break;
        case DateElement::Hour24:
            number(time.hour(), 2);
            break;
        case DateElement::Hour12:
            // Midnight and noon show as 12; 13 shows as 01.
            number(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2);
            break;
        case DateElement::Minute:
            number(time.minute(), 2);
            break;
        case DateElement::Second:
            number(time.second(), 2);
            break;
        case DateElement::MonthName:
            out += inCase(monthNames[date.month() - 1], token.letterCase);
            break;
        case DateElement::WeekDay: // Sunday is 1, as in Brazil
            // Qt counts Monday as 1 through Sunday as 7; 7 % 7 + 1 makes Sunday 1 and Monday 2.
            number(date.dayOfWeek() % 7 + 1, 1);
            break;
        case DateElement::Meridian:
            // The meridian is chosen by the hour; AM and PM in the mask are the same element.
            out += inCase(time.hour() < 12 ? "AM" : "PM", token.letterCase);
            break;
        case DateElement::FillMode:
            fillMode = !fillMode;
            break;
        case DateElement::Separator:
            out += token.separator;
            break;
        case DateElement::Unsupported:
            break;
        }
    }
    return out;
}

// Oracle's reading of a date: separators of any kind match each other and may be left out,
// a number may have fewer digits than its element, and input that ends early leaves the rest
// of the mask out. Missing fields default as in Oracle: current year and month, day 1, 00:00:00.
std::optional<double> parseDate(std::string_view input, const std::vector<DateToken> &tokens)
{
    input = trimmed(input);
    const QDate today = QDate::currentDate();
    // Defaults for fields the mask or the input does not reach. The date is read at every call, so
    // the result depends on the day it runs.
    int year = today.year(), month = today.month(), day = 1;
    int hour = 0, minute = 0, second = 0;
    std::optional<int> hour12;
    bool afternoon = false;
    bool readAny = false;

    size_t pos = 0;
    // Reads up to maxDigits digits and accepts fewer: "7" fills DD. It gives nothing when no digit
    // is at the position.
    const auto readNumber = [&](size_t maxDigits) -> std::optional<int> {
        const size_t start = pos;
        int value = 0;
        while (pos < input.size() && pos - start < maxDigits && isDigit(input[pos]))
            value = value * 10 + (input[pos++] - '0');
        return pos == start ? std::nullopt : std::optional<int>(value);
    };
    // Takes exactly `length` characters, upper-cased, or nothing when fewer remain.
    const auto readWord = [&](size_t length) -> std::optional<std::string> {
        if (input.size() - pos < length)
            return std::nullopt;
        const std::string word = upper(input.substr(pos, length));
        pos += length;
        return word;
    };

    for (const DateToken &token : tokens) {
        // The input ended before the mask: the remaining elements keep their defaults, so "10"
        // read with DD/MM/YYYY sets the day only.
        if (pos == input.size())
            break;
        std::optional<int> value;
        switch (token.element) {
        case DateElement::Separator:
            // A separator in the mask consumes any run of separators in the input, of any kind and
            // possibly none: "0703" read with DD/MM gives day 07 and month 03.
            while (pos < input.size() && isDateSeparator(input[pos]))
                ++pos;
            continue;
        case DateElement::FillMode:
        case DateElement::Unsupported:
            continue;
        case DateElement::Day:
            value = readNumber(2);
            day = value.value_or(0);
            break;
        case DateElement::Month:
            value = readNumber(2);
            month = value.value_or(0);
            break;
        case DateElement::Year:
            value = readNumber(4);
            year = value.value_or(0);
            break;
        case DateElement::ShortYear: // YY is in the current century; RR is not supported
            value = readNumber(2);
            // Two digits are placed in the current century.
            year = today.year() / 100 * 100 + value.value_or(0);
            break;
        case DateElement::Hour24:
            value = readNumber(2);
            hour = value.value_or(-1);
            break;
        case DateElement::Hour12:
            // A 12-hour value is kept apart and converted at the end, since the AM or PM that
            // decides it may come later in the mask.
            value = hour12 = readNumber(2);
            break;
        case DateElement::Minute:
            value = readNumber(2);
            minute = value.value_or(-1);
            break;
        case DateElement::Second:
            value = readNumber(2);
            second = value.value_or(-1);
            break;
        case DateElement::WeekDay: // checked, not used: the date fields decide
            value = readNumber(1);
            if (value && (*value < 1 || *value > 7))
                return std::nullopt;
            break;
        case DateElement::MonthName:
            if (const auto word = readWord(3)) {
                for (int i = 0; i < 12; ++i) {
                    // The month abbreviation is compared against both name lists.
                    if (*word == monthNames[i] || *word == englishMonthNames[i])
                        value = month = i + 1;
                }
            }
            break;
        case DateElement::Meridian:
            // Only AM or PM is accepted; `value` is set just to mark the element as read.
            if (const auto word = readWord(2); word && (*word == "AM" || *word == "PM")) {
                afternoon = *word == "PM";
                value = 0;
            }
            break;
        }
        // Any element that cannot be read from the input fails the whole parse.
        if (!value)
            return std::nullopt;
        readAny = true;
    }
    // Input with nothing read, or with characters left after the mask, is refused: "10:30x" read
    // with HH24:MI fails.
    if (!readAny || pos != input.size())
        return std::nullopt;

    if (hour12) {
        if (*hour12 < 1 || *hour12 > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13; a 12-hour value outside 1 to 12 is
        // refused above.
        hour = *hour12 % 12 + (afternoon ? 12 : 0);
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // QDate refuses days a month lacks, as the 31st of a 30-day month, and the month or day 0 left
    // by an unread field.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return dayCountOf(date, QTime(hour, minute, second));
}

// ---------------------------------------------------------------------------------------------
// Number masks

struct NumberMask
{
    bool fillMode = false;
    // The ',' marks are kept in place, so formatting walks them in order with the digit positions.
    std::string integerPart; // '0', '9' and ',' for a group separator
    bool hasDecimal = false;
    std::string fractionPart; // '0' and '9'
    // The overflow text is one character wider than this, for the sign position.
    size_t width = 0;         // the mask without FM
};

// 0 and 9 digits, an optional FM prefix, one '.' or D and ',' or G before it.
std::optional<NumberMask> parseNumberMask(std::string_view text)
{
    NumberMask mask;
    std::string rest = upper(text);
    // FM is recognised only as a prefix.
    if (rest.starts_with("FM")) {
        mask.fillMode = true;
        rest.erase(0, 2);
    }
    mask.width = rest.size();
    bool hasDigit = false;
    // Trace: "9,999.99" gives integer part "9,999", fraction part "99", a decimal point and width
    // 8. A group mark is refused before the first digit and after the decimal point, a second
    // decimal marker or any other character refuses the mask, and so does a mask without a digit.
    for (char c : rest) {
        if (c == '0' || c == '9') {
            (mask.hasDecimal ? mask.fractionPart : mask.integerPart) += c;
            hasDigit = true;
        } else if ((c == ',' || c == 'G') && !mask.hasDecimal && hasDigit) {
            mask.integerPart += ',';
        } else if ((c == '.' || c == 'D') && !mask.hasDecimal) {
            mask.hasDecimal = true;
        } else {
            return std::nullopt;
        }
    }
    if (!hasDigit)
        return std::nullopt;
    return mask;
}

// Oracle's fixed-width output: one leading position for the sign, blank when positive; 9
// leaves leading zeros blank, 0 prints them from its position on; too large a value prints
// '#' over the whole width.
std::string formatNumber(const Number &number, const NumberMask &mask)
{
    // On overflow every position becomes '#', the sign position included.
    const std::string overflow(mask.width + 1, '#');
    if (!number.isInteger && !std::isfinite(number.real))
        return overflow;

    Decimal value = Decimal::of(number);
    // Rounding comes first because a carry can add an integer digit: 9.96 with mask 9.9 rounds to
    // 10, which needs two integer places, so the result is "####".
    value.round(int(mask.fractionPart.size()));
    std::string integerDigits = value.integerDigits();
    // Only digit positions count, not group separators.
    const size_t positions = size_t(std::count_if(mask.integerPart.begin(), mask.integerPart.end(),
                                                  [](char c) { return c != ','; }));
    if (integerDigits.size() > positions)
        return overflow;
    // A zero value still shows a zero for its integer part.
    if (value.isZero() && positions > 0)
        integerDigits = "0";

    // The digit positions to the left of the value's first digit. Trace: 5 with mask 999 has one
    // digit and three positions, so two are blank and the result is "   5", the sign position
    // included.
    const size_t blanks = positions - integerDigits.size();
    std::string body;
    size_t position = 0;
    bool zeros = false; // from the first 0 of the mask on
    for (char c : mask.integerPart) {
        if (c == ',') {
            // A group separator is shown only once a non-blank precedes it; before that it is a
            // blank: 5 with mask 9,999 gives only blanks before the 5.
            body += body.find_first_not_of(' ') == std::string::npos ? ' ' : ',';
            continue;
        }
        // From the first '0' of the mask on, leading positions print '0': 5 with mask 000 gives "
        // 005".
        zeros = zeros || c == '0';
        if (position >= blanks)
            body += integerDigits[position - blanks];
        else
            body += zeros ? '0' : ' ';
        ++position;
    }
    if (mask.hasDecimal) {
        std::string fraction = value.fractionDigits();
        // Fraction digits, padded with zeros to the mask's length; rounding already kept no more
        // than that.
        fraction.resize(mask.fractionPart.size(), '0');
        // FM drops trailing zeros only where the mask has a 9: 1.5 with FM9.999 gives "1.5", with
        // FM9.990 "1.500".
        if (mask.fillMode) {
            while (!fraction.empty() && fraction.back() == '0' &&
                   mask.fractionPart[fraction.size() - 1] == '9')
                fraction.pop_back();
        }
        body += '.' + fraction;
    }

    std::string result;
    if (value.negative) {
        // The minus goes just before the first non-blank character and takes the place of the sign
        // position that a positive value fills with a blank: -5 with mask 999 gives "  -5".
        const size_t first = std::min(body.find_first_not_of(' '), body.size());
        result = body.substr(0, first) + '-' + body.substr(first);
    } else {
        result = ' ' + body;
    }
    // FM removes every leading blank, the sign position included.
    if (mask.fillMode)
        result.erase(0, result.find_first_not_of(' '));
    return result;
}

// ---------------------------------------------------------------------------------------------
// The functions

void sysdate(sqlite3_context *context, int, sqlite3_value **)
{
    // The local wall clock, cut to whole seconds and stored without any zone shift.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    sqlite3_result_double(context,
                          dayCountOf(now.date(), QTime(time.hour(), time.minute(), time.second())));
}

void toDate(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    static const std::string defaultMask = "DD/MM/YYYY HH24:MI:SS";
    const auto text = textOf(argv[0]);
    // With one argument the default mask applies; a NULL or '' mask or value gives NULL, not an
    // error.
    const auto maskText = argc > 1 ? textOf(argv[1]) : defaultMask;
    if (!text || !maskText) {
        sqlite3_result_null(context);
        return;
    }
    const auto mask = parseDateMask(*maskText);
    if (!mask) {
        resultError(context, QStringLiteral("TO_DATE: máscara de data não suportada '%1'")
                                 .arg(QString::fromStdString(*maskText)));
        return;
    }
    const auto dayCount = parseDate(*text, *mask);
    if (!dayCount) {
        resultError(
            context,
            QStringLiteral("TO_DATE: o valor '%1' não é uma data válida para a máscara '%2'")
                .arg(QString::fromStdString(*text), QString::fromStdString(*maskText)));
        return;
    }
    sqlite3_result_double(context, *dayCount);
}

void toChar(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL value, or a mask that is NULL or '', gives NULL; with one argument the value's text
    // is returned as it is.
    const auto maskText = argc > 1 ? textOf(argv[1]) : std::nullopt;
    if (isOracleNull(argv[0]) || (argc > 1 && !maskText)) {
        sqlite3_result_null(context);
        return;
    }
    if (argc == 1) {
        resultText(context, *textOf(argv[0]));
        return;
    }
    // A number mask first: D is its decimal character as well as the day of the week.
    const auto numberMask = parseNumberMask(*maskText);
    // A mask that reads as a number mask is never tried as a date mask; "D" alone has no digit and
    // so falls to the date reading.
    const auto dateMask = numberMask ? std::nullopt : parseDateMask(*maskText);
    if (!numberMask && !dateMask) {
        resultError(context, QStringLiteral("TO_CHAR: máscara de formato não suportada '%1'")
                                 .arg(QString::fromStdString(*maskText)));
        return;
    }
    // Either way the value must read as a number, since a date is a day count; text that does not
    // is an error.
    const auto number = numberOf(argv[0]);
    if (!number) {
        failNotNumber(context, "TO_CHAR", argv[0]);
        return;
    }
    if (numberMask) {
        resultText(context, formatNumber(*number, *numberMask));
        return;
    }
    // A day count beyond any calendar (a corrupt value, or a number that is no date) has no
    // date to write: its month would index no name.
    const double dayCount = number->toDouble();
    // A non-finite day count gets an empty QDateTime, whose date is invalid and so refused just
    // below.
    const QDateTime date = std::isfinite(dayCount) ? wallClock(dayCount) : QDateTime();
    if (!date.date().isValid()) {
        resultError(context, QStringLiteral("TO_CHAR: o valor '%1' não é uma data válida")
                                 .arg(shown(argv[0])));
        return;
    }
    resultText(context, formatDate(date, *dateMask));
}

enum class DateUnit { Day, Month, Year, Hour, Minute };

// Maps the accepted format names, in any case and with surrounding blanks, to the unit the date is
// cut to; other names have no unit.
std::optional<DateUnit> truncUnit(std::string_view format)
{
    const std::string name = upper(trimmed(format));
    if (name == "DD" || name == "DDD" || name == "J")
        return DateUnit::Day;
    if (name == "MM" || name == "MONTH" || name == "MON")
        return DateUnit::Month;
    if (name == "YYYY" || name == "YEAR" || name == "YY")
        return DateUnit::Year;
    if (name == "HH" || name == "HH12" || name == "HH24")
        return DateUnit::Hour;
    if (name == "MI")
        return DateUnit::Minute;
    return std::nullopt;
}

// Keeps the fields above the unit and zeroes the rest: for Month, the first day of the month at
// 00:00:00. wallClock and dayCountOf both work in UTC, so no zone moves the result.
double truncDate(double dayCount, DateUnit unit)
{
    const QDateTime value = wallClock(dayCount);
    QDate date = value.date();
    const QTime time = value.time();
    switch (unit) {
    case DateUnit::Day:
        return dayCountOf(date, QTime(0, 0));
    case DateUnit::Month:
        return dayCountOf(QDate(date.year(), date.month(), 1), QTime(0, 0));
    case DateUnit::Year:
        return dayCountOf(QDate(date.year(), 1, 1), QTime(0, 0));
    case DateUnit::Hour:
        return dayCountOf(date, QTime(time.hour(), 0));
    case DateUnit::Minute:
        return dayCountOf(date, QTime(time.hour(), time.minute()));
    }
    return dayCount;
}

void truncNumber(sqlite3_context *context, const Number &number, sqlite3_int64 decimals)
{
    // Integers are cut exactly in integer arithmetic, and any decimals of zero or more leave them
    // as they are.
    if (number.isInteger) {
        sqlite3_int64 result = number.integer;
        // No 64-bit value has more than 19 digits and 10^19 does not fit in one, so cutting 19
        // places or more always gives 0.
        if (decimals <= -19) {
            result = 0;
        } else if (decimals < 0) {
            sqlite3_int64 scale = 1;
            for (sqlite3_int64 i = 0; i < -decimals; ++i)
                scale *= 10;
            // Division rounds towards zero, as truncation does: 1234 with -2 gives 1200, and -1234
            // gives -1200.
            result = result / scale * scale;
        }
        sqlite3_result_int64(context, result);
        return;
    }
    Decimal value = Decimal::of(number.real);
    // A double's decimal exponent stays within about ±330, so clamping to ±400 changes no result
    // while keeping the count in an int.
    value.truncate(int(std::clamp<sqlite3_int64>(decimals, -400, 400)));
    sqlite3_result_double(context, value.toDouble());
}

// TRUNC(x) serves dates too: the fraction of a day count is the time of day, whatever the sign.
void truncValue(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL or '' value or second argument gives NULL.
    if (isOracleNull(argv[0]) || (argc > 1 && isOracleNull(argv[1]))) {
        sqlite3_result_null(context);
        return;
    }
    const auto number = numberOf(argv[0]);
    if (!number) {
        failNotNumber(context, "TRUNC", argv[0]);
        return;
    }
    if (argc == 1) {
        truncNumber(context, *number, 0);
        return;
    }
    // A second argument that reads as a number gives decimal places, even as text such as '2';
    // only other text is read as a date format.
    if (const auto decimals = numberOf(argv[1])) {
        truncNumber(context, *number, integerOf(*decimals));
        return;
    }
    const std::string_view format = rawText(argv[1]);
    const auto unit = truncUnit(format);
    if (!unit) {
        resultError(context, QStringLiteral("TRUNC: formato de data não suportado '%1'")
                                 .arg(QString::fromUtf8(format.data(), qsizetype(format.size()))));
        return;
    }
    sqlite3_result_double(context, truncDate(number->toDouble(), *unit));
}

// Reads an optional integer argument; false when the call already has its result.
bool integerArgument(sqlite3_context *context, const char *function, sqlite3_value *value,
                     sqlite3_int64 &out)
{
    // NULL or '' sets a NULL result; text that is no number sets an error; a fractional number is
    // truncated by integerOf.
    if (isOracleNull(value)) {
        sqlite3_result_null(context);
        return false;
    }
    const auto number = numberOf(value);
    if (!number) {
        failNotNumber(context, function, value);
        return false;
    }
    out = integerOf(*number);
    return true;
}

// Characters of UTF-8 text: every byte that does not continue a character starts one.
bool startsCharacter(char byte)
{
    // A byte of the form 10xxxxxx continues a character; every other byte starts one.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// The byte where character `index` starts (the end for one past the last).
size_t characterOffset(std::string_view text, sqlite3_int64 index)
{
    // Counts character starts until `index` of them have passed: in "aéb", index 2 is byte 3. An
    // index past the last character gives the text's size.
    size_t offset = 0;
    for (; offset < text.size(); ++offset) {
        if (startsCharacter(text[offset]) && index-- == 0)
            break;
    }
    return offset;
}

void substr(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isOracleNull(argv[0])) {
        sqlite3_result_null(context);
        return;
    }
    // A NULL or '' position or length gives NULL.
    sqlite3_int64 pos = 0, length = 0;
    if (!integerArgument(context, "SUBSTR", argv[1], pos) ||
        (argc > 2 && !integerArgument(context, "SUBSTR", argv[2], length)))
        return;
    // Read in place: the list calls it on every text column of every row.
    std::string number;
    // A numeric value is read as its decimal text; `number` owns those bytes while `text` points
    // at them.
    if (isNumeric(argv[0]))
        number = numberText(argv[0]);
    const std::string_view text = isNumeric(argv[0]) ? std::string_view(number) : rawText(argv[0]);
    // The size in characters, counted without decoding.
    const auto size = sqlite3_int64(std::count_if(text.begin(), text.end(), startsCharacter));
    // Position 0 counts as 1 and a negative position counts from the end: SUBSTR('abcdef', -2)
    // starts at index 4 and gives "ef".
    const sqlite3_int64 start = pos > 0 ? pos - 1 : pos == 0 ? 0 : size + pos;
    // A start outside the text, or a length below 1, gives NULL.
    if (start < 0 || start >= size || (argc > 2 && length < 1)) {
        sqlite3_result_null(context);
        return;
    }
    // The length is capped at what remains after the start.
    const sqlite3_int64 count = argc > 2 ? std::min(length, size - start) : size - start;
    // Only a TEXT value can be handed back as it is; a numeric one needs its converted text.
    if (start == 0 && count == size && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]); // the whole text, as it is
        return;
    }
    // Character indexes become byte offsets; the end is found within the rest, starting from
    // `from`.
    const size_t from = characterOffset(text, start);
    const size_t to = from + characterOffset(text.substr(from), count);
    sqlite3_result_text64(context, text.data() + from, to - from, SQLITE_TRANSIENT, SQLITE_UTF8);
}

void upperCase(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto text = textOf(argv[0]);
    // QString changes case beyond ASCII; NULL and '' give NULL.
    if (text)
        resultText(context, QString::fromStdString(*text).toUpper().toStdString());
    else
        sqlite3_result_null(context);
}

void lowerCase(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto text = textOf(argv[0]);
    if (text)
        resultText(context, QString::fromStdString(*text).toLower().toStdString());
    else
        sqlite3_result_null(context);
}

// Numbers compare as numbers, also against text that reads as one ('1.0' matches 1);
// NULL matches only NULL.
bool decodeMatches(sqlite3_value *a, sqlite3_value *b)
{
    // An empty string counts as NULL on either side, and two NULLs match.
    const bool aNull = isOracleNull(a);
    const bool bNull = isOracleNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    // When either side is numeric both are read as numbers: '1.0' reads as the double 1.0, which
    // equals the integer 1. If either fails to read, the texts are compared instead.
    if (isNumeric(a) || isNumeric(b)) {
        const auto x = numberOf(a);
        const auto y = numberOf(b);
        if (x && y) {
            if (x->isInteger && y->isInteger)
                return x->integer == y->integer;
            return x->toDouble() == y->toDouble();
        }
    }
    // Text compares byte for byte, case included.
    return textOf(a) == textOf(b);
}

void decode(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc < 3) {
        resultError(context, QStringLiteral("DECODE: são necessários ao menos 3 argumentos "
                                            "(expressão, busca e resultado), mas foram passados %1")
                                 .arg(argc));
        return;
    }
    // Arguments after the expression come in search and result pairs; the first matching search
    // wins and its result is returned as it is, whatever its type.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(context, argv[i + 1]);
            return;
        }
    }
    // An even count leaves one argument after the pairs, the default: DECODE(x, 1, 'a', 'z') has
    // four, so 'z' is returned when x is not 1; with an odd count no match gives NULL.
    if (argc % 2 == 0)
        sqlite3_result_value(context, argv[argc - 1]);
    else
        sqlite3_result_null(context);
}

void concat(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // NULL and '' add nothing, so CONCAT(NULL, 'a') is 'a'; all of them NULL gives '', returned as
    // NULL.
    std::string result;
    for (int i = 0; i < argc; ++i) {
        if (const auto text = textOf(argv[i]))
            result += *text;
    }
    resultText(context, result);
}

void pad(sqlite3_context *context, int argc, sqlite3_value **argv, bool left)
{
    const char *function = left ? "LPAD" : "RPAD";
    const auto text = textOf(argv[0]);
    // The padding defaults to one space; a padding of NULL or '' gives NULL, so the fill below is
    // never empty.
    const auto padding = argc > 2 ? textOf(argv[2]) : std::string(" ");
    sqlite3_int64 length = 0;
    if (!text || !padding) {
        sqlite3_result_null(context);
        return;
    }
    // A NULL or '' length gives NULL, and a non-numeric one an error.
    if (!integerArgument(context, function, argv[1], length))
        return;
    // A length below 1 gives NULL.
    if (length < 1) {
        sqlite3_result_null(context);
        return;
    }
    // Each character takes at least a byte: refuse before building the string.
    if (length > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1)) {
        sqlite3_result_error_toobig(context);
        return;
    }

    std::u32string characters = charactersOf(*text);
    const auto size = size_t(length);
    // Text at least as long as asked is cut to that many characters, from the left in both
    // directions: LPAD('abcd', 2) is "ab".
    if (characters.size() >= size) {
        characters.resize(size);
        resultText(context, characters);
        return;
    }
    const std::u32string fill = charactersOf(*padding);
    std::u32string filler;
    // The padding repeats in a cycle and its last copy may be cut: RPAD('ab', 5, 'xy') is "abxyx".
    for (size_t i = 0; filler.size() < size - characters.size(); ++i)
        filler += fill[i % fill.size()];
    resultText(context, left ? filler + characters : characters + filler);
}

void lpad(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    pad(context, argc, argv, true);
}

void rpad(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    pad(context, argc, argv, false);
}

// A negative position searches backwards from that many characters before the end.
// Occurrences may overlap: INSTR('aaaa', 'aa', 1, 2) is 2.
void instr(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto text = textOf(argv[0]);
    const auto sought = textOf(argv[1]);
    sqlite3_int64 pos = 1, occurrence = 1;
    if (!text || !sought) {
        sqlite3_result_null(context);
        return;
    }
    if ((argc > 2 && !integerArgument(context, "INSTR", argv[2], pos)) ||
        (argc > 3 && !integerArgument(context, "INSTR", argv[3], occurrence)))
        return;
    if (occurrence < 1) {
        resultError(context,
                    QStringLiteral("INSTR: a ocorrência '%1' está fora do intervalo permitido "
                                   "(deve ser 1 ou mais)")
                        .arg(occurrence));
        return;
    }

    const std::u32string haystack = charactersOf(*text);
    const std::u32string needle = charactersOf(*sought);
    const auto size = sqlite3_int64(haystack.size());
    // When the sought text is longer than the text, `last` is negative, neither loop runs and the
    // result is 0.
    const auto last = size - sqlite3_int64(needle.size()); // the last start that fits
    const auto matchesAt = [&](sqlite3_int64 i) {
        return haystack.compare(size_t(i), needle.size(), needle) == 0;
    };
    sqlite3_int64 found = 0;
    // Forward from the position, stepping one character so matches may overlap; a position of 0
    // finds nothing and gives 0.
    if (pos > 0) {
        for (sqlite3_int64 i = pos - 1; i <= last; ++i) {
            if (matchesAt(i) && ++found == occurrence) {
                sqlite3_result_int64(context, i + 1);
                return;
            }
        }
    } else if (pos < 0) {
        // Backward from the later of the given start and the last start that fits: in
        // INSTR('abcabc', 'bc', -1) the start is index 4, which matches, giving 5.
        for (sqlite3_int64 i = std::min(size + pos, last); i >= 0; --i) {
            if (matchesAt(i) && ++found == occurrence) {
                sqlite3_result_int64(context, i + 1);
                return;
            }
        }
    }
    sqlite3_result_int64(context, 0);
}

struct WeekDayName
{
    std::string_view abbreviation;
    int dayOfWeek; // Qt's: Monday is 1
};

// As Oracle, the abbreviation is enough and what follows it is ignored (SEG, SEGUNDA,
// SEGUNDA-FEIRA). Accents are optional and English names are accepted too.
constexpr WeekDayName weekDayNames[] = {
    {"SEG", 1}, {"TER", 2}, {"QUA", 3}, {"QUI", 4}, {"SEX", 5}, {"SAB", 6}, {"DOM", 7},
    {"MON", 1}, {"TUE", 2}, {"WED", 3}, {"THU", 4}, {"FRI", 5}, {"SAT", 6}, {"SUN", 7},
};

std::optional<int> dayOfWeekNamed(const std::string &text)
{
    QString name;
    // Decomposing splits an accented letter into its base and a non-spacing mark, and dropping the
    // marks turns "SÁB" into "SAB".
    for (QChar c : QString::fromStdString(text).normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            name += c;
    }
    const std::string plain = name.trimmed().toUpper().toStdString();
    // The first table entry whose abbreviation prefixes the name wins.
    for (const WeekDayName &day : weekDayNames) {
        if (plain.starts_with(day.abbreviation))
            return day.dayOfWeek;
    }
    return std::nullopt;
}

// The first given weekday after the date, at the same time of day.
void nextDay(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto name = textOf(argv[1]);
    if (isOracleNull(argv[0]) || !name) {
        sqlite3_result_null(context);
        return;
    }
    // A date that is no number is an error, not NULL.
    const auto dayCount = numberOf(argv[0]);
    if (!dayCount) {
        failNotNumber(context, "NEXT_DAY", argv[0]);
        return;
    }
    const auto target = dayOfWeekNamed(*name);
    if (!target) {
        resultError(context, QStringLiteral("NEXT_DAY: o valor '%1' não é um dia da semana válido")
                                 .arg(QString::fromStdString(*name)));
        return;
    }
    const QDateTime value = wallClock(dayCount->toDouble());
    // Days from the date's weekday forward to the target: Monday (1) to Wednesday (3) is 2; the
    // same weekday gives 0, which becomes a full week.
    const int ahead = (*target - value.date().dayOfWeek() + 7) % 7;
    sqlite3_result_double(context,
                          dayCountOf(value.date().addDays(ahead == 0 ? 7 : ahead), value.time()));
}

struct Registration
{
    const char *name;
    int minArgs;
    // With -1 for both bounds the loop in registerOracleFunctions registers once with -1, which
    // SQLite takes as any number of arguments.
    int maxArgs; // -1: any number, checked by the function
    Function function;
    // Set for functions whose result depends only on their arguments; SYSDATE reads the clock and
    // is not.
    bool deterministic;
};

// Each function is wrapped in guarded, so a C++ exception becomes the statement's error.
constexpr Registration registrations[] = {
    {"KORVA_SYSDATE", 0, 0, guarded<sysdate>, false},
    {"KORVA_TO_DATE", 1, 2, guarded<toDate>, true},
    {"KORVA_TO_CHAR", 1, 2, guarded<toChar>, true},
    {"KORVA_TRUNC", 1, 2, guarded<truncValue>, true},
    {"KORVA_SUBSTR", 2, 3, guarded<substr>, true},
    {"KORVA_UPPER", 1, 1, guarded<upperCase>, true},
    {"KORVA_LOWER", 1, 1, guarded<lowerCase>, true},
    {"KORVA_DECODE", -1, -1, guarded<decode>, true},
    {"KORVA_CONCAT", -1, -1, guarded<concat>, true},
    {"KORVA_LPAD", 2, 3, guarded<lpad>, true},
    {"KORVA_RPAD", 2, 3, guarded<rpad>, true},
    {"KORVA_INSTR", 2, 4, guarded<instr>, true},
    {"KORVA_NEXT_DAY", 2, 2, guarded<nextDay>, true},
};

} // namespace

void registerOracleFunctions(sqlite3 *db)
{
    for (const Registration &r : registrations) {
        // Innocuous: no side effects, so views, triggers and indexes may use them even when
        // the schema is not trusted.
        const int flags =
            SQLITE_UTF8 | SQLITE_INNOCUOUS | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Each arity is registered on its own, so SQLite refuses an argument count outside the
        // range before the function runs.
        for (int n = r.minArgs; n <= r.maxArgs; ++n) {
            const int rc = sqlite3_create_function_v2(db, r.name, n, flags, nullptr, r.function,
                                                      nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                throw DbError(
                    QStringLiteral("Não foi possível registrar a função %1 no SQLite: %2")
                        .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errstr(rc))));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Statements of the functions, kept while the backend's statement runs

// A function's last argument and its text result.
struct RememberedEntry
{
    // The address of the literal the function passed, compared by pointer.
    const char *key;
    bool valid = false;     // the result below is the argument's
    // The argument's type must match exactly: the integer 1 and the double 1.0 are different
    // arguments.
    int type = SQLITE_NULL; // of the argument
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
    bool resultIsNull = true;
    std::string result;

    bool holds(sqlite3_value *argument) const
    {
        const int argumentType = sqlite3_value_type(argument);
        if (argumentType != type)
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(argument) == integer;
        case SQLITE_FLOAT:
            return sqlite3_value_double(argument) == real;
        case SQLITE_NULL:
            return true;
        default:
            // Text and blobs are compared by their bytes.
            return std::string_view(static_cast<const char *>(sqlite3_value_blob(argument)),
                                    size_t(sqlite3_value_bytes(argument))) == bytes;
        }
    }

    void take(sqlite3_value *argument)
    {
        type = sqlite3_value_type(argument);
        integer = type == SQLITE_INTEGER ? sqlite3_value_int64(argument) : 0;
        real = type == SQLITE_FLOAT ? sqlite3_value_double(argument) : 0;
        // The bytes are copied because the argument's memory belongs to SQLite only during the
        // call.
        bytes.clear();
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            bytes.assign(static_cast<const char *>(sqlite3_value_blob(argument)),
                         size_t(sqlite3_value_bytes(argument)));
    }
};

namespace {

// One entry per connection that has a StatementScope open on this thread. `depth` counts nested
// scopes on that connection; `statements` pairs each SQL literal's address with its kept
// statement; `remembered` holds one entry per remembered function.
struct OpenScope
{
    sqlite3 *db;
    int depth;
    bool readOnly;
    std::vector<std::pair<const char *, sqlite3_stmt *>> statements;
    std::vector<std::unique_ptr<RememberedEntry>> remembered;
};

// A function runs on the thread that steps the statement calling it.
thread_local std::vector<OpenScope> openScopes;

// A linear search; there is at most one scope per connection, since the StatementScope constructor
// adds one only when none exists.
OpenScope *scopeOf(sqlite3 *db)
{
    for (OpenScope &scope : openScopes) {
        if (scope.db == db)
            return &scope;
    }
    return nullptr;
}

} // namespace

void refuseInReadOnlyRead(sqlite3 *db, const char *function)
{
    // Prepared on every call: a pragma's value is read when it is prepared.
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA query_only", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // A failed step counts as not query-only.
    const bool queryOnly = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    if (queryOnly)
        throw DbError(QStringLiteral("%1 não pode ser executada numa leitura somente de consulta.")
                          .arg(QLatin1String(function)));
}

StatementScope::StatementScope(sqlite3 *db)
    : db_(db)
{
    // A scope already open on this connection is shared and its depth raised, so a backend
    // statement run inside another one reuses the outer scope's statements.
    if (OpenScope *scope = scopeOf(db))
        ++scope->depth;
    else
        openScopes.push_back({db, 1, false, {}, {}});
}

void StatementScope::setReadOnly(bool readOnly)
{
    // Only the outermost statement decides.
    if (OpenScope *scope = scopeOf(db_); scope && scope->depth == 1)
        scope->readOnly = readOnly;
}

StatementScope::~StatementScope()
{
    for (auto it = openScopes.begin(); it != openScopes.end(); ++it) {
        if (it->db != db_)
            continue;
        // The last scope on the connection finalizes every kept statement and drops its remembered
        // results, so neither outlives the outermost statement.
        if (--it->depth == 0) {
            for (const auto &[sql, stmt] : it->statements)
                sqlite3_finalize(stmt);
            openScopes.erase(it);
        }
        return;
    }
}

FunctionStatement::FunctionStatement(sqlite3_context *context, const char *sql)
    : db_(sqlite3_context_db_handle(context))
{
    OpenScope *scope = scopeOf(db_);
    // Inside a scope, a statement prepared here is kept for later calls; outside one, it is
    // finalized when this object ends.
    bool keep = scope != nullptr;
    if (scope) {
        for (const auto &[key, stmt] : scope->statements) {
            if (key != sql)
                continue;
            // Still stepping in an outer call of the same function: this call prepares its own.
            if (sqlite3_stmt_busy(stmt)) {
                keep = false;
                break;
            }
            // The kept statement is reused without preparing; the destructor resets it for the
            // next call.
            stmt_ = stmt;
            kept_ = true;
            return;
        }
    }
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        // The constructor throws, so no destructor will run: the statement is released here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        fail();
    }
    // The scope now owns the statement and finalizes it when it closes.
    if (keep) {
        scope->statements.emplace_back(sql, stmt_);
        kept_ = true;
    }
}

FunctionStatement::~FunctionStatement()
{
    // A kept statement is only reset so the next call can step it again; the scope finalizes it.
    if (kept_)
        sqlite3_reset(stmt_);
    else
        sqlite3_finalize(stmt_);
}

void FunctionStatement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` ends with this call.
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool FunctionStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    // A step that ends in an error throws with the connection's message.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail();
    return rc == SQLITE_ROW;
}

void FunctionStatement::fail()
{
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)));
}

RememberedCall::RememberedCall(sqlite3_context *context, const char *key, sqlite3_value *argument)
{
    OpenScope *scope = scopeOf(sqlite3_context_db_handle(context));
    // Results are remembered only while the outermost statement writes nothing, so what the
    // function reads cannot change between calls; otherwise every method here does nothing.
    if (!scope || !scope->readOnly)
        return;
    // Each function, told apart by its key, keeps a single entry holding its last argument.
    for (const std::unique_ptr<RememberedEntry> &entry : scope->remembered) {
        if (entry->key == key) {
            entry_ = entry.get();
            break;
        }
    }
    if (!entry_) {
        scope->remembered.push_back(std::make_unique<RememberedEntry>());
        entry_ = scope->remembered.back().get();
        entry_->key = key;
    }
    // Same argument as the last completed call: the result is set from the entry and the function
    // can stop at once.
    if (entry_->valid && entry_->holds(argument)) {
        answered_ = true;
        if (entry_->resultIsNull)
            sqlite3_result_null(context);
        else
            sqlite3_result_text64(context, entry_->result.data(), entry_->result.size(),
                                  SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    // A new argument replaces the old one; the result becomes valid only when remember is called,
    // so a call that fails before then leaves nothing stale.
    entry_->take(argument);
    entry_->valid = false; // until the result is known
}

void RememberedCall::remember(const char *text, size_t size)
{
    if (!entry_)
        return;
    // A null `text` records a NULL result.
    entry_->resultIsNull = text == nullptr;
    entry_->result.assign(text ? text : "", text ? size : 0);
    entry_->valid = true;
}

} // namespace korva::db::sqlite
