/*
 * Text helpers for building and rewriting SQL: quoting by doubling the quote character,
 * locale-free ASCII case change, finding marker comments with the SQL tokenizer, replacing the
 * ORDER BY tail of a statement, spotting a ';' that is a real operator, and refusing unusable text
 * with an error message before aborting the action.
 */
#include "framework/SqlText.h"

#include "platform/db/SqlLexer.h"
#include "platform/db/ValueText.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace korva::framework {

QString quotedName(const QString &name)
{
    // Example: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString quotedLiteral(const QString &value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString upperAscii(const QString &text)
{
    QString result = text;
    // Only a–z and A–Z change, so accented letters and the current locale never affect the result.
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
    // Only a comment holds a marker: the same text typed by a user into a literal is data. The
    // lines are read as one text, since a literal may run over a line break.
    std::vector<qsizetype> starts;
    QString text;
    for (const QString &line : lines) {
        // starts holds each line's offset in the joined text; each line gets a trailing line
        // break, which shifts later offsets by one per line.
        starts.push_back(text.size());
        text += line + u'\n';
    }
    int found = -1;
    qsizetype offset = 0;
    for (const db::SqlToken &token : db::tokenize(text)) {
        if (token.kind == db::SqlToken::Comment) {
            for (qsizetype at = token.text.indexOf(fragment); at >= 0;
                 at = token.text.indexOf(fragment, at + 1)) {
                // upper_bound finds the first line starting after the match, and the line before
                // it holds the match. Example: starts {0, 10, 25} and a match at 12 give index 1.
                const auto line = std::upper_bound(starts.begin(), starts.end(), offset + at);
                const int index = int(line - starts.begin()) - 1;
                // Lines before from (a negative from counts as 0) are skipped; of the rest the
                // largest index is kept, and -1 stays when none matches.
                if (index >= std::max(from, 0))
                    found = std::max(found, index);
            }
        }
        offset += token.text.size();
    }
    return found;
}

QStringList cutAtLastLine(const QStringList &lines, const QString &marker, int from)
{
    const int cut = lastLineContaining(lines, marker, from);
    // The marker's line and all lines after it are dropped; without a marker the lines come back
    // whole.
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
    // Only an ascending ORDER BY on orderBy turns descending; a descending one, or none at all,
    // gets the ascending suffix.
    return text.contains(orderBy + ascending) ? QStringLiteral(" DESC /* ORDER DESC */")
                                              : ascending;
}

bool hasStatementSeparator(const QString &sql)
{
    const db::SqlTokens tokens = db::tokenize(sql);
    // A ';' inside a literal or a comment is not an operator token and does not count.
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const db::SqlToken &token) { return token.isOp(u";"); });
}

void refuseUnusableText(const QString &text)
{
    // An empty problem text means the text is usable, and nothing happens.
    if (const QString problem = db::unusableTextProblem(text); !problem.isEmpty()) {
        ui::MessageDlg(problem, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
        ui::abortAction();
    }
}

} // namespace korva::framework
