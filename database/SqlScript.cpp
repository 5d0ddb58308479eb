#include "database/SqlScript.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlLexer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace korva::suite {

using db::SqlToken;

namespace {

bool endsLine(const SqlToken *token)
{
    return !token || (token->kind == SqlToken::Whitespace && token->text.contains(u'\n'));
}

bool hasStatement(const db::SqlTokens &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const SqlToken &t) { return t.isSignificant(); });
}

} // namespace

QStringList splitScript(const QString &script)
{
    // The lexer keeps literals and comments whole, so a '/' token alone on its line is a
    // separator and nothing else.
    const db::SqlTokens tokens = db::tokenize(script);
    QStringList statements;
    db::SqlTokens current;
    auto flush = [&] {
        if (hasStatement(current))
            statements << db::joinTokens(current).trimmed();
        current.clear();
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken *before = i > 0 ? &tokens[i - 1] : nullptr;
        const SqlToken *after = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
        if (tokens[i].isOp(u"/") && (i == 0 || endsLine(before)) && endsLine(after)) {
            flush();
            continue;
        }
        current.push_back(tokens[i]);
    }
    flush();
    return statements;
}

const std::vector<SchemaScript> &schemaScripts()
{
    static const std::vector<SchemaScript> scripts = [] {
        static const QRegularExpression numbered(QStringLiteral("^(\\d+)_.+\\.sql$"));
        std::vector<SchemaScript> found;
        const QDir dir(QStringLiteral(":/database/schema"));
        for (const QString &fileName : dir.entryList(QDir::Files)) {
            const QRegularExpressionMatch match = numbered.match(fileName);
            if (!match.hasMatch())
                continue;
            QFile file(dir.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly))
                throw db::DbError(
                    QStringLiteral("Não foi possível ler o script %1 do esquema.").arg(fileName));
            found.push_back(
                {match.captured(1).toInt(), fileName, QString::fromUtf8(file.readAll())});
        }
        if (found.empty()) // the resource was not linked in
            throw db::DbError(QStringLiteral("Os scripts do esquema não estão disponíveis."));
        std::sort(found.begin(), found.end(), [](const SchemaScript &a, const SchemaScript &b) {
            return a.version < b.version;
        });
        // Numbers are taken by scripts written side by side, so one may land before the
        // number below it; two scripts of one number would each claim the other's version.
        for (size_t i = 0; i < found.size(); ++i) {
            if (found[i].version < 1 || (i > 0 && found[i].version == found[i - 1].version))
                throw db::DbError(QStringLiteral("Scripts do esquema fora de sequência: %1.")
                                      .arg(found[i].fileName));
        }
        return found;
    }();
    return scripts;
}

} // namespace korva::suite
