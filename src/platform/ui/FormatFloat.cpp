/*
 * Formats a double by a display mask. sections splits the mask at semicolons outside quotes, and
 * FormatFloat picks the zero, negative or positive section. formatSection renders the number
 * pattern between the first and last placeholder and keeps the text around it, with literal
 * stripping the quotes. Rounding is QString::number's fixed notation, and separators come from the
 * default QLocale.
 */
#include "platform/ui/FormatFloat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace korva::ui {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Literal text of a mask part: quotes removed.
QString literal(const QString &text)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits by ";" outside quotes.
QStringList sections(const QString &mask)
{
    // Starting with one empty part means a mask without ";" gives one section, and a trailing ";"
    // gives an empty last section.
    QStringList parts{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            parts.append(QString());
            continue;
        }
        // Quote characters are copied into the section on purpose, so literal and formatSection
        // still see which text is quoted.
        parts.last() += c;
    }
    return parts;
}

// `sign`: the value is negative and this section has no sign text of its own.
QString formatSection(const QString &section, double value, bool sign = false)
{
    // The number pattern runs from the first to the last placeholder outside quotes.
    qsizetype first = -1;
    qsizetype last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without placeholders is printed as plain text, and the value is not shown.
    if (first < 0)
        return literal(section);
    const QString pattern = section.mid(first, last - first + 1);
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPattern = point < 0 ? pattern : pattern.left(point);
    const QString decimalPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = pattern.contains(u',');
    const qsizetype minInteger = integerPattern.count(u'0');
    const qsizetype minDecimals = decimalPattern.count(u'0');
    const qsizetype maxDecimals = minDecimals + decimalPattern.count(u'#');

    // Example "#,##0.00" with 1234.5: integer pattern "#,##0", minInteger 1, minDecimals and
    // maxDecimals 2, so digits are "1234.50".
    QString digits = QString::number(value, 'f', int(maxDecimals));
    QString integer = digits.section(u'.', 0, 0);
    QString decimals = digits.section(u'.', 1, 1);
    // Trailing zeros beyond the minimum are dropped. "0.0#" with 2.5 gives digits "2.50", then
    // decimals "5".
    while (decimals.size() > minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    // A pattern with no "0" before the point shows no leading zero: "#.##" with 0.25 gives the
    // point followed by "25".
    if (integer == u"0" && minInteger == 0)
        integer.clear();
    while (integer.size() < minInteger)
        integer.prepend(u'0');

    const QLocale locale;
    if (grouping) {
        const QString separator = locale.groupSeparator();
        // Separators go in every three digits counting from the right: "1234567" gets them at 4
        // and then 1.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, separator);
    }
    QString number = integer;
    if (!decimals.isEmpty())
        number += locale.decimalPoint() + decimals;
    // The test uses the rounded digits, so -0.001 with "0.00" prints "0.00" with no minus sign.
    const bool allZero =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (sign && !allZero)
        number.prepend(u'-');
    return literal(section.left(first)) + number + literal(section.mid(last + 1));
}

} // namespace

QString FormatFloat(const QString &mask, double value)
{
    if (mask.isEmpty()) {
        // An empty mask gives up to 15 significant digits, possibly in exponent form, with no
        // grouping. Only the point is localised.
        QString text = QString::number(value, 'g', 15);
        return text.replace(u'.', QLocale().decimalPoint());
    }
    const QStringList parts = sections(mask);
    // An empty zero section falls through to the positive section.
    if (value == 0 && parts.size() >= 3 && !parts.at(2).isEmpty())
        return formatSection(parts.at(2), 0);
    // The negative section gets the absolute value because its own text carries the sign.
    if (value < 0 && parts.size() >= 2 && !parts.at(1).isEmpty())
        return formatSection(parts.at(1), -value);
    return formatSection(parts.at(0), std::fabs(value), value < 0);
}

} // namespace korva::ui
