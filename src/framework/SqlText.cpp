#include "framework/SqlText.h"

#include "platform/db/SqlLexer.h"

#include <algorithm>

namespace korva::framework {

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString quotedLiteral(const QString &value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString upperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

QString lowerAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() - 'A' + 'a');
    }
    return result;
}

int lastLineContaining(const QStringList &lines, const QString &fragment, int from)
{
    for (int i = int(lines.size()) - 1; i >= std::max(from, 0); --i) {
        if (lines[i].contains(fragment))
            return i;
    }
    return -1;
}

QStringList cutAtLastLine(const QStringList &lines, const QString &marker, int from)
{
    const int cut = lastLineContaining(lines, marker, from);
    return cut >= 0 ? lines.mid(0, cut) : lines;
}

QStringList withOrderLine(QStringList lines, const QString &orderLine)
{
    lines = cutAtLastLine(lines, orderByMarker, 1);
    if (lastLineContaining(lines, whereMarker) < 0)
        lines << whereMarker;
    return lines << orderByMarker << orderLine;
}

QString toggledDirection(const QString &text, const QString &orderBy)
{
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    return text.contains(orderBy + ascending) ? QStringLiteral(" DESC /* ORDER DESC */")
                                              : ascending;
}

bool hasStatementSeparator(const QString &sql)
{
    const db::SqlTokens tokens = db::tokenize(sql);
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const db::SqlToken &token) { return token.isOp(u";"); });
}

} // namespace korva::framework
