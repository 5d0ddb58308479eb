// The supported subset of the Oracle dialect, and what each construct becomes on SQLite and on
// PostgreSQL (with orafce first in the search_path, which already gives DUAL, SYSDATE, NVL,
// TO_DATE, TO_CHAR, TRUNC, SUBSTR, LPAD, RPAD, INSTR with Oracle's rules). Every row has a case
// in tests/platform/db/translations.txt, run on both; anything else the module writes passes
// through unchanged when the backend understands it as is, or is refused by name below.
//
// | Oracle                    | SQLite                        | PostgreSQL                        |
// |---------------------------|-------------------------------|-----------------------------------|
// | SCHEMA.NAME (KORVA,       | SCHEMA__NAME in the one       | unchanged: real schemas           |
// |   KORVA_MAN, ...)         |   file                        |                                   |
// | SCHEMA.PACKAGE.MEMBER     | SCHEMA__PACKAGE__MEMBER(args) | SCHEMA.PACKAGE__MEMBER(args)      |
// |   [(args)], () added when |                               |                                   |
// |   absent                  |                               |                                   |
// | [SCHEMA.]SEQ.NEXTVAL /    | KORVA_NEXTVAL('SCHEMA__SEQ')  | nextval('SCHEMA.SEQ') / currval   |
// |   .CURRVAL                |   / KORVA_CURRVAL             |                                   |
// | DUAL                      | a one-row table of the        | orafce's DUAL                     |
// |                           |   connection                  |                                   |
// | SYSDATE                   | KORVA_SYSDATE() (a day        | sysdate() (the server's zone)     |
// |                           |   count)                      |                                   |
// | USER                      | KORVA_USER()                  | UPPER(SESSION_USER)               |
// | NVL(a, b)                 | IFNULL(a, b)                  | COALESCE(a, b)                    |
// | DECODE(e, s1, r1, ...,    | KORVA_DECODE(...)             | (CASE WHEN (e) IS NOT DISTINCT    |
// |   default)                |                               |   FROM (s1) THEN r1 ... END)      |
// | TO_DATE / TO_CHAR with    | KORVA_TO_DATE /               | unchanged (orafce)                |
// |   masks                   |   KORVA_TO_CHAR               |                                   |
// | TRUNC, SUBSTR, UPPER,     | KORVA_TRUNC, KORVA_SUBSTR,    | unchanged (orafce)                |
// |   LOWER, LPAD, RPAD,      |   ...                         |                                   |
// |   INSTR                   |                               |                                   |
// | NEXT_DAY(d, 'SEGUNDA')    | KORVA_NEXT_DAY                | korva_next_day (Portuguese or     |
// |                           |                               |   English names)                  |
// | a || b || c (NULL         | KORVA_CONCAT(a, b, c)         | NULLIF(CONCAT(a, b, c), '')       |
// |   counts as '')           |                               |                                   |
// | ''                        | NULL (Oracle has no empty     | NULL                              |
// |                           |   string)                     |                                   |
// | date + n, date - n        | unchanged: dates are day      | unchanged: orafce's operators,    |
// |                           |   counts                      |   korva_add_days                  |
// | date - date               | unchanged                     | days (orafce), or an interval     |
// |                           |                               |   read and compared as days       |
// | MINUS                     | EXCEPT                        | EXCEPT                            |
// | LIKE (case-sensitive, no  | unchanged:                    | ESCAPE '' added (the server's     |
// |   escape character)       |   case_sensitive_like is on   |   default escape is '\')          |
// | DELETE table WHERE ...    | DELETE FROM table WHERE ...   | DELETE FROM table WHERE ...       |
// | all_triggers              | KORVA_ALL_TRIGGERS (a view)   | korva_all_triggers (a view)       |
// | BEGIN call; DML; NULL;    | one statement each (calls     | the same, in a transaction or a   |
// |   END;                    |   as SELECT), atomic          |   savepoint                       |
// | CREATE SEQUENCE s         | a row of KORVA_SEQUENCE       | unchanged                         |
// |   [START WITH n]          |                               |                                   |
// |   [INCREMENT BY m]        |                               |                                   |
// | CREATE TABLE with         | unchanged (SQLite keeps       | VARCHAR, NUMERIC, TIMESTAMP(0),   |
// |   VARCHAR2, NUMBER, DATE, |   them)                       |   BYTEA, TEXT                     |
// |   BLOB, CLOB, RAW         |                               |                                   |
// | CREATE INDEX              | SCHEMA__NAME                  | NAME (beside its table)           |
// |   SCHEMA.NAME ON ...      |                               |                                   |
// | "NAME" quoted in upper    | unchanged                     | "name", the unquoted NAME         |
// |   case                    |                               |                                   |
// | FROM (SELECT ...)         | unchanged                     | an alias korva_subN added         |
// |   without an alias        |                               |                                   |
// | SET ROLE ... IDENTIFIED   | nothing: SQLite has no        | nothing: the login's rights       |
// |   BY ...                  |   roles                       |   hold                            |
// | :name parameters          | ?N, same name same number     | $N; sent with the bound value's   |
// |                           |                               |   type where the context does not |
// |                           |                               |   tell (date + :n, SELECT :x, :x  |
// |                           |                               |   IS NULL)                        |
// | comments, 'literals',     | unchanged                     | unchanged                         |
// |   "names"                 |                               |                                   |
//
// Refused with "Construção SQL não suportada: ...": the (+) outer join, ROWNUM, CONNECT BY,
// MERGE, DECLARE, := and any other statement inside a block, SELECT ... INTO, and a ';'
// that would start a second statement.

#include "platform/db/OracleTranslator.h"

#include "platform/db/DbError.h"

#include <QMutexLocker>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

namespace korva::db {

namespace {

// When the cache holds this many translations, the next new text empties it entirely before being
// stored, so memory stays bounded without tracking use; a dropped text is simply translated again
// on its next request.
constexpr qsizetype maxCachedTranslations = 1024;

// Every refused construct ends here as a DbError naming it; being [[noreturn]], it lets
// matchForward and matchBackward end without a return after their loops.
[[noreturn]] void unsupported(const QString &construct)
{
    throw DbError(QStringLiteral("Construção SQL não suportada: %1").arg(construct));
}

// Rewritten text goes out as one Identifier token even when it holds several words or punctuation
// ("IS NOT DISTINCT FROM", "KORVA_SYSDATE()"); render copies the text as it stands.
SqlToken word(const QString &text)
{
    return {SqlToken::Identifier, text};
}

// Inserted parentheses and commas are Operator tokens, so later passes that test isOp still see
// them.
SqlToken op(const QString &text)
{
    return {SqlToken::Operator, text};
}

// The single blank put between inserted tokens so that the rendered SQL keeps words apart.
SqlToken space()
{
    return {SqlToken::Whitespace, QStringLiteral(" ")};
}

// Indexes of the significant tokens, so that rewrites can look at neighbours across blanks.
std::vector<size_t> significantIndexes(const SqlTokens &tokens)
{
    std::vector<size_t> indexes;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].isSignificant())
            indexes.push_back(i);
    }
    return indexes;
}

// Besides telling an expression from a call's arguments, the set decides where inFromClause stops,
// when a sign is unary, and whether a block statement can be a procedure call.
const std::set<QString> &reservedWords()
{
    // Words after which a parenthesis opens an expression, not a function's arguments.
    static const std::set<QString> words = {
        QStringLiteral("SELECT"),    QStringLiteral("WHERE"),   QStringLiteral("AND"),
        QStringLiteral("OR"),        QStringLiteral("NOT"),     QStringLiteral("IN"),
        QStringLiteral("ON"),        QStringLiteral("WHEN"),    QStringLiteral("THEN"),
        QStringLiteral("ELSE"),      QStringLiteral("CASE"),    QStringLiteral("FROM"),
        QStringLiteral("BY"),        QStringLiteral("AS"),      QStringLiteral("IS"),
        QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"), QStringLiteral("VALUES"),
        QStringLiteral("SET"),       QStringLiteral("HAVING"),  QStringLiteral("DISTINCT"),
        QStringLiteral("ALL"),       QStringLiteral("UNION"),   QStringLiteral("EXISTS"),
        QStringLiteral("RETURN"),    QStringLiteral("INTO"),    QStringLiteral("USING"),
        QStringLiteral("ANY"),       QStringLiteral("SOME"),    QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("MINUS"),
    };
    return words;
}

// Only unquoted identifiers count, compared in upper case: select and Select are both reserved, a
// quoted "SELECT" is not.
bool isReserved(const SqlToken &token)
{
    return token.kind == SqlToken::Identifier && reservedWords().count(token.text.toUpper()) > 0;
}

// Translates one statement: the passes in run rewrite tokens_ in place, each seeing the output of
// those before it, and render turns the result into backend SQL with numbered placeholders. An
// instance serves one statement and is run once.
class StatementTranslator
{
public:
    StatementTranslator(const Dialect &dialect, SqlTokens tokens)
        : dialect_(dialect)
        , tokens_(std::move(tokens))
    {}

    // The order matters: refusals look at the Oracle text before anything changes; names go next,
    // because later passes (renameTypes, unqualifyIndexName, the operand scans of ||) count on a
    // dotted name being one token; parameters are classified before || chains become calls, since
    // a || beside a parameter is one of the signs looked for; and the LIKE clause is added after
    // '' has already turned into NULL.
    BackendStatement run()
    {
        refuseUnsupported();
        rewriteNames();
        rewriteKeywords();
        if (dialect_.decodeAsCase)
            rewriteDecode();
        if (!dialect_.typeRenames.isEmpty())
            renameTypes();
        if (dialect_.unqualifiedIndexNames)
            unqualifyIndexName();
        if (dialect_.subqueryNeedsAlias)
            nameSubqueries();
        if (dialect_.typeAmbiguousParameters)
            findAmbiguousParameters();
        if (!dialect_.likeWithoutEscape.isEmpty())
            closeLikePatterns();
        if (!dialect_.concatFunction.isEmpty())
            rewriteConcatenation();
        return render();
    }

private:
    // Checks significant tokens, so "( + )" with blanks between is caught as well as "(+)". MERGE
    // and DECLARE are refused only as the first word, so the word elsewhere passes.
    void refuseUnsupported()
    {
        const auto sig = significantIndexes(tokens_);
        for (size_t k = 0; k < sig.size(); ++k) {
            const SqlToken &t = tokens_[sig[k]];
            auto next = [&](size_t n) -> const SqlToken * {
                return k + n < sig.size() ? &tokens_[sig[k + n]] : nullptr;
            };
            if (t.isOp(u"(") && next(1) && next(1)->isOp(u"+") && next(2) && next(2)->isOp(u")"))
                unsupported(QStringLiteral("(+)"));
            if (t.isWord(u"ROWNUM"))
                unsupported(QStringLiteral("ROWNUM"));
            if (t.isWord(u"CONNECT") && next(1) && next(1)->isWord(u"BY"))
                unsupported(QStringLiteral("CONNECT BY"));
            if (t.isOp(u":="))
                unsupported(QStringLiteral(":="));
            if (k == 0 && (t.isWord(u"MERGE") || t.isWord(u"DECLARE")))
                unsupported(t.text.toUpper());
        }
    }

    // Dotted chains: schema-qualified objects, package members, sequences, aliases.
    void rewriteNames()
    {
        // Builds a new vector because a chain of several tokens collapses into one. A chain
        // continues only while '.' and the next name follow with no token between, so "A . B"
        // stays three tokens. On SQLite, KORVA.PKG.FN (x) gives parts KORVA, PKG, FN; the next
        // significant token is '(', so it is a call and becomes KORVA__PKG__FN (x).
        SqlTokens out;
        out.reserve(tokens_.size());
        for (size_t i = 0; i < tokens_.size();) {
            const SqlToken &t = tokens_[i];
            if (t.kind != SqlToken::Identifier && t.kind != SqlToken::QuotedIdentifier) {
                out.push_back(t);
                ++i;
                continue;
            }
            QStringList parts{quotedName(t)};
            size_t j = i + 1;
            while (j + 1 < tokens_.size() && tokens_[j].isOp(u".") &&
                   (tokens_[j + 1].kind == SqlToken::Identifier ||
                    tokens_[j + 1].kind == SqlToken::QuotedIdentifier)) {
                parts << quotedName(tokens_[j + 1]);
                j += 2;
            }
            // Blanks may stand between the name and its parenthesis; the call flag decides which
            // rename maps apply and whether a package member gets "()" added.
            const bool call = nextSignificantIs(j, u"(");
            for (SqlToken &token : nameTokens(parts, call))
                out.push_back(std::move(token));
            i = j;
        }
        tokens_ = std::move(out);
    }

    // Oracle folds unquoted names to upper case, so "NAME" in upper case is the unquoted NAME;
    // on a backend that folds to lower case it must be written "name".
    QString quotedName(const SqlToken &t) const
    {
        // Mixed-case quoted names keep their case, as does every name on a dialect that does not
        // fold to lower case: "Nome" stays, "NOME" becomes "nome" on PostgreSQL.
        if (t.kind != SqlToken::QuotedIdentifier || !dialect_.foldsToLowerCase ||
            t.text != t.text.toUpper())
            return t.text;
        return t.text.toLower();
    }

    // Looks past blanks to the first significant token from `from`; true only when that token is
    // the given operator, false when none is left.
    bool nextSignificantIs(size_t from, QStringView opText) const
    {
        for (size_t k = from; k < tokens_.size(); ++k) {
            if (tokens_[k].isSignificant())
                return tokens_[k].isOp(opText);
        }
        return false;
    }

    bool isSchema(const QString &part) const
    {
        // Only the first part of a chain is tested; T.COL with an alias T is no schema and stays
        // dotted.
        return suiteSchemas().contains(part, Qt::CaseInsensitive);
    }

    QString qualified(const QStringList &parts) const
    {
        // SQLite joins with "__", making KORVA.T the table KORVA__T in the one file; PostgreSQL
        // joins with '.' and keeps the schema.
        return parts.join(dialect_.schemaSeparator);
    }

    // SCHEMA.PACKAGE.MEMBER
    QString packageMember(const QStringList &parts) const
    {
        // SQLite has no package separator, so all three parts join with "__"; on PostgreSQL
        // KORVA.PKG.FN becomes KORVA.PKG__FN, a function inside the KORVA schema.
        if (dialect_.packageSeparator.isEmpty())
            return qualified(parts);
        return parts[0] + dialect_.schemaSeparator + parts[1] + dialect_.packageSeparator +
               parts[2];
    }

    SqlTokens nameTokens(const QStringList &parts, bool call) const
    {
        // The checks run in this order and the first that fits wins: sequence access,
        // schema-qualified names, other dotted chains, then the single-name maps.
        const QString last = parts.last().toUpper();
        // A trailing NEXTVAL or CURRVAL makes the rest the sequence, schema or not:
        // KORVA.S.NEXTVAL is KORVA_NEXTVAL('KORVA__S') on SQLite and nextval('KORVA.S') on
        // PostgreSQL.
        if (parts.size() >= 2 && (last == u"NEXTVAL" || last == u"CURRVAL")) {
            const QString sequence = qualified(parts.mid(0, parts.size() - 1));
            const QString &pattern =
                last == u"NEXTVAL" ? dialect_.nextvalCall : dialect_.currvalCall;
            return {word(pattern.arg(sequence))};
        }
        // More than three parts after a schema is refused; KORVA.PKG.PROC written without
        // parentheses becomes KORVA__PKG__PROC() on SQLite.
        if (parts.size() > 1 && isSchema(parts.first())) {
            if (parts.size() > 3)
                unsupported(parts.join(u'.'));
            // A package member is a call even where Oracle lets the parentheses be left out.
            const bool addParentheses = parts.size() == 3 && !call;
            const QString name = parts.size() == 3 ? packageMember(parts) : qualified(parts);
            return {word(name + (addParentheses ? QStringLiteral("()") : QString()))};
        }
        // Chains that do not start with a schema, such as alias.column, go back together with dots
        // as one token.
        if (parts.size() > 1)
            return {word(parts.join(u'.'))};

        // A single name is matched in upper case: pseudo-columns and table renames only where no
        // '(' follows, function renames only where one does, so SYSDATE() with parentheses is not
        // the pseudo-column.
        const QString upper = parts.first().toUpper();
        if (!call && dialect_.pseudoColumns.contains(upper))
            return {word(dialect_.pseudoColumns.value(upper))};
        if (call && dialect_.functionRenames.contains(upper))
            return {word(dialect_.functionRenames.value(upper))};
        if (!call && dialect_.tableRenames.contains(upper))
            return {word(dialect_.tableRenames.value(upper))};
        // A quoted name keeps its quote characters in its text, which is how it is told apart here
        // and why it matches none of the maps above.
        return {SqlToken{parts.size() == 1 && parts.first().startsWith(u'"')
                             ? SqlToken::QuotedIdentifier
                             : SqlToken::Identifier,
                         parts.first()}};
    }

    // One pass over significant tokens replaces literals and MINUS in place and only notes a
    // DELETE without FROM; the FROM is inserted after the loop, since inserting inside it would
    // shift the indexes in sig and invalidate the reference t.
    void rewriteKeywords()
    {
        const auto sig = significantIndexes(tokens_);
        std::optional<size_t> deleteWithoutFrom;
        for (size_t k = 0; k < sig.size(); ++k) {
            SqlToken &t = tokens_[sig[k]];
            // Only the exact text '' is replaced; a literal with any character in it, even a
            // blank, stays.
            if (t.kind == SqlToken::String && t.text == u"''")
                t = word(QStringLiteral("NULL"));
            else if (t.isWord(u"MINUS"))
                t = word(QStringLiteral("EXCEPT"));
            else if (k == 0 && t.isWord(u"DELETE") && k + 1 < sig.size() &&
                     !tokens_[sig[k + 1]].isWord(u"FROM"))
                deleteWithoutFrom = sig[k];
        }
        if (deleteWithoutFrom) {
            const auto at = tokens_.begin() + std::ptrdiff_t(*deleteWithoutFrom) + 1;
            tokens_.insert(at, {space(), word(QStringLiteral("FROM"))});
        }
    }

    // DECODE(e, s1, r1, ..., [default]) as a CASE that, like Oracle, takes NULL to match NULL.
    void rewriteDecode()
    {
        // Each round rewrites the leftmost DECODE( and starts over with fresh indexes, since the
        // replacement has another length. A DECODE nested in an argument is copied into the CASE
        // unchanged and found in a later round; each round removes one DECODE word, so the loop
        // ends.
        for (;;) {
            const auto sig = significantIndexes(tokens_);
            size_t at = 0;
            while (at + 1 < sig.size() &&
                   !(tokens_[sig[at]].isWord(u"DECODE") && tokens_[sig[at + 1]].isOp(u"(")))
                ++at;
            if (at + 1 >= sig.size())
                return;
            // close is a significant position; an unbalanced parenthesis is refused inside
            // matchForward.
            const size_t close = matchForward(sig, at + 1, u"(", u")");
            std::vector<SqlTokens> args(1);
            // Commas split arguments only at depth 0, so the commas of a call inside an argument
            // stay within it.
            int depth = 0;
            for (size_t i = sig[at + 1] + 1; i < sig[close]; ++i) {
                const SqlToken &t = tokens_[i];
                if (t.isOp(u"("))
                    ++depth;
                else if (t.isOp(u")"))
                    --depth;
                if (depth == 0 && t.isOp(u",")) {
                    args.emplace_back();
                    continue;
                }
                args.back().push_back(t);
            }
            // Blanks next to the commas are dropped so the CASE is laid out with single spaces.
            for (SqlTokens &arg : args) {
                while (!arg.empty() && arg.back().kind == SqlToken::Whitespace)
                    arg.pop_back();
                while (!arg.empty() && arg.front().kind == SqlToken::Whitespace)
                    arg.erase(arg.begin());
            }
            // At least the expression and one search/result pair are needed.
            if (args.size() < 3)
                unsupported(QStringLiteral("DECODE"));
            SqlTokens out{op(QStringLiteral("(")), word(QStringLiteral("CASE"))};
            auto append = [&](const SqlTokens &part, bool parenthesized) {
                out.push_back(space());
                if (parenthesized)
                    out.push_back(op(QStringLiteral("(")));
                out.insert(out.end(), part.begin(), part.end());
                if (parenthesized)
                    out.push_back(op(QStringLiteral(")")));
            };
            // Pairs are taken while two arguments remain; an odd one left over is the default.
            // DECODE(x, 1, 'a', 'b') has args x, 1, 'a', 'b': n = 1 writes WHEN (x) IS NOT
            // DISTINCT FROM (1) THEN 'a', n = 3 has no pair, so ELSE 'b', giving (CASE WHEN (x) IS
            // NOT DISTINCT FROM (1) THEN 'a' ELSE 'b' END). A parameter in the repeated expression
            // keeps one number, as render numbers by name.
            size_t n = 1;
            for (; n + 1 < args.size(); n += 2) {
                out.push_back(space());
                out.push_back(word(QStringLiteral("WHEN")));
                append(args[0], true);
                out.push_back(space());
                out.push_back(word(QStringLiteral("IS NOT DISTINCT FROM")));
                append(args[n], true);
                out.push_back(space());
                out.push_back(word(QStringLiteral("THEN")));
                append(args[n + 1], false);
            }
            if (n < args.size()) {
                out.push_back(space());
                out.push_back(word(QStringLiteral("ELSE")));
                append(args[n], false);
            }
            out.push_back(space());
            out.push_back(word(QStringLiteral("END")));
            out.push_back(op(QStringLiteral(")")));
            // The span from DECODE through its ')' is replaced by the parenthesized CASE, which
            // stays one operand wherever DECODE stood.
            const auto from = tokens_.begin() + std::ptrdiff_t(sig[at]);
            const auto to = tokens_.begin() + std::ptrdiff_t(sig[close]) + 1;
            tokens_.insert(tokens_.erase(from, to), out.begin(), out.end());
        }
    }

    // Oracle's column types in table definitions.
    void renameTypes()
    {
        const auto sig = significantIndexes(tokens_);
        // Only CREATE or ALTER statements are touched; every unquoted word after the first whose
        // upper case is a key is replaced, so VALOR NUMBER(10,2) becomes VALOR NUMERIC(10,2).
        // Qualified names are single tokens by now and match no key.
        if (sig.empty() || !(tokens_[sig[0]].isWord(u"CREATE") || tokens_[sig[0]].isWord(u"ALTER")))
            return;
        for (size_t k = 1; k < sig.size(); ++k) {
            SqlToken &t = tokens_[sig[k]];
            if (t.kind != SqlToken::Identifier)
                continue;
            const auto found = dialect_.typeRenames.constFind(t.text.toUpper());
            if (found != dialect_.typeRenames.constEnd())
                t.text = *found;
        }
    }

    // CREATE [UNIQUE] INDEX SCHEMA.NAME ON ...: the backend puts an index beside its table.
    void unqualifyIndexName()
    {
        const auto sig = significantIndexes(tokens_);
        size_t k = 0;
        // Needs CREATE, an optional UNIQUE, INDEX and a name; any other statement returns
        // untouched.
        if (sig.size() < 3 || !tokens_[sig[k++]].isWord(u"CREATE"))
            return;
        if (tokens_[sig[k]].isWord(u"UNIQUE"))
            ++k;
        if (k + 1 >= sig.size() || !tokens_[sig[k]].isWord(u"INDEX"))
            return;
        // rewriteNames has made the qualified name one token, so KORVA.IX_T becomes IX_T; a name
        // without a dot gives lastIndexOf -1, hence mid(0), the whole name.
        QString &name = tokens_[sig[k + 1]].text;
        name = name.mid(name.lastIndexOf(u'.') + 1);
    }

    // FROM (SELECT ...) without an alias, which Oracle allows: the subquery gets one.
    void nameSubqueries()
    {
        static const std::set<QString> clauseWords = {
            QStringLiteral("WHERE"),   QStringLiteral("GROUP"),  QStringLiteral("ORDER"),
            QStringLiteral("UNION"),   QStringLiteral("MINUS"),  QStringLiteral("EXCEPT"),
            QStringLiteral("JOIN"),    QStringLiteral("INNER"),  QStringLiteral("LEFT"),
            QStringLiteral("RIGHT"),   QStringLiteral("FULL"),   QStringLiteral("CROSS"),
            QStringLiteral("ON"),      QStringLiteral("HAVING"), QStringLiteral("INTERSECT"),
            QStringLiteral("CONNECT"), QStringLiteral("START"),  QStringLiteral("FOR"),
        };
        // One pass: an added alias is no clause word and no parenthesis, so it changes neither
        // another subquery's place nor whether that one is named. Numbered in order of opening.
        std::vector<std::pair<size_t, int>> aliases; // token index of the ')', number
        const auto sig = significantIndexes(tokens_);
        // Starts at 1 because a subquery needs a word before it to be in a FROM clause; only a '('
        // directly followed by SELECT counts.
        for (size_t k = 1; k + 1 < sig.size(); ++k) {
            if (!tokens_[sig[k]].isOp(u"(") || !tokens_[sig[k + 1]].isWord(u"SELECT"))
                continue;
            if (!inFromClause(sig, k))
                continue;
            const size_t close = matchForward(sig, k, u"(", u")");
            const SqlToken *after = close + 1 < sig.size() ? &tokens_[sig[close + 1]] : nullptr;
            // Already named when a quoted name or a word other than a clause word follows its ')'.
            // Nothing after it, an operator such as ',' or ')', or a clause word counts as no
            // alias: FROM (SELECT 1 FROM DUAL) WHERE ... gets korva_sub1 after the ')'.
            const bool aliased = after && (after->kind == SqlToken::QuotedIdentifier ||
                                           (after->kind == SqlToken::Identifier &&
                                            clauseWords.count(after->text.toUpper()) == 0));
            if (!aliased)
                aliases.emplace_back(sig[close], int(aliases.size()) + 1);
        }
        // From the last ')' back, so that the indexes still to come stay valid.
        std::sort(aliases.begin(), aliases.end(), std::greater<>());
        for (const auto &[close, number] : aliases) {
            const auto at = tokens_.begin() + std::ptrdiff_t(close) + 1;
            tokens_.insert(at, {space(), word(QStringLiteral("korva_sub%1").arg(number))});
        }
    }

    // Whether the token at significant position k follows FROM or JOIN, or a comma of a FROM
    // list, at its own depth.
    bool inFromClause(const std::vector<size_t> &sig, size_t k) const
    {
        // Walks back from the '(' at k: a ')' starts a group to skip and its '(' ends it; an
        // unmatched '(' means k lies inside a parenthesis opened after any FROM, so false. At
        // depth 0 FROM or JOIN gives true and a reserved word false; names and commas are passed
        // over, so FROM T, (SELECT ...) reaches FROM while WHERE X IN (SELECT ...) stops at IN.
        int depth = 0;
        for (size_t i = k; i-- > 0;) {
            const SqlToken &t = tokens_[sig[i]];
            if (t.isOp(u")")) {
                ++depth;
            } else if (t.isOp(u"(")) {
                if (depth-- == 0)
                    return false;
            } else if (depth == 0) {
                if (t.isWord(u"FROM") || t.isWord(u"JOIN"))
                    return true;
                if (isReserved(t))
                    return false;
            }
        }
        return false;
    }

    // A parameter whose type the statement does not tell: next to an arithmetic or
    // concatenation operator, an item of a select list, a branch of a CASE, an argument of a
    // function that takes any type.
    void findAmbiguousParameters()
    {
        // Names are kept in upper case, so a parameter ambiguous at one place is flagged for every
        // use. Examples: D + :N, CASE WHEN ... THEN :V, :FILTRO IS NULL, SELECT :X FROM DUAL.
        const auto sig = significantIndexes(tokens_);
        auto isArithmetic = [](const SqlToken &t) {
            return t.isOp(u"+") || t.isOp(u"-") || t.isOp(u"*") || t.isOp(u"/") || t.isOp(u"||");
        };
        for (size_t k = 0; k < sig.size(); ++k) {
            const SqlToken &t = tokens_[sig[k]];
            if (t.kind != SqlToken::Parameter)
                continue;
            const SqlToken *before = k > 0 ? &tokens_[sig[k - 1]] : nullptr;
            const SqlToken *after = k + 1 < sig.size() ? &tokens_[sig[k + 1]] : nullptr;
            bool ambiguous = (before && isArithmetic(*before)) || (after && isArithmetic(*after));
            if (!ambiguous && before &&
                (before->isWord(u"THEN") || before->isWord(u"ELSE") || before->isWord(u"WHEN")))
                ambiguous = true;
            if (!ambiguous && after && after->isWord(u"IS")) // :filtro IS NULL OR ...
                ambiguous = true;
            if (!ambiguous)
                ambiguous = inSelectListOrOpenCall(sig, k);
            if (ambiguous)
                ambiguousParameters_.insert(t.parameterName().toUpper());
        }
    }

    bool inSelectListOrOpenCall(const std::vector<size_t> &sig, size_t k) const
    {
        static const std::set<QString> openCalls = {
            QStringLiteral("COALESCE"), QStringLiteral("NVL"),   QStringLiteral("NULLIF"),
            QStringLiteral("GREATEST"), QStringLiteral("LEAST"), QStringLiteral("CONCAT"),
        };
        // Walks back skipping whole parenthesized groups and commas at depth 0, and decides at the
        // first other token: SELECT or DISTINCT gives true, anything else false. An unmatched '('
        // decides by the word before it: WHEN, THEN, ELSE or one of openCalls. COALESCE(:A, 0) is
        // true for :A; NVL has become COALESCE on PostgreSQL by now, and both are listed.
        int depth = 0;
        for (size_t i = k; i-- > 0;) {
            const SqlToken &t = tokens_[sig[i]];
            if (t.isOp(u")")) {
                ++depth;
                continue;
            }
            if (t.isOp(u"(")) {
                if (depth-- > 0)
                    continue;
                const SqlToken *callee = i > 0 ? &tokens_[sig[i - 1]] : nullptr;
                if (callee &&
                    (callee->isWord(u"WHEN") || callee->isWord(u"THEN") || callee->isWord(u"ELSE")))
                    return true;
                return callee && callee->kind == SqlToken::Identifier &&
                       openCalls.count(callee->text.toUpper()) > 0;
            }
            if (depth > 0 || t.isOp(u","))
                continue;
            return t.isWord(u"SELECT") || t.isWord(u"DISTINCT");
        }
        return false;
    }

    // a || b || c becomes one call, so that NULL parts count as empty text as in Oracle.
    void rewriteConcatenation()
    {
        // Each round takes the first || left, finds the whole chain it belongs to, replaces it by
        // one call and recomputes indexes. A || inside a parenthesized operand is copied into the
        // arguments and handled in a later round; each round removes at least one ||, so the loop
        // ends.
        for (;;) {
            const auto sig = significantIndexes(tokens_);
            size_t bar = 0;
            while (bar < sig.size() && !tokens_[sig[bar]].isOp(u"||"))
                ++bar;
            if (bar == sig.size())
                return;
            // A || with no token before it has no left operand.
            if (bar == 0)
                unsupported(QStringLiteral("||"));

            std::vector<std::pair<size_t, size_t>> operands; // significant positions [from, to]
            // The left operand ends just before the first ||; the others are read forward after
            // each ||, and the chain stops at the first token after an operand that is not ||.
            const size_t leftStart = operandStart(sig, bar - 1);
            operands.emplace_back(leftStart, bar - 1);
            size_t k = bar;
            while (k < sig.size() && tokens_[sig[k]].isOp(u"||")) {
                if (k + 1 >= sig.size())
                    unsupported(QStringLiteral("||"));
                const size_t end = operandEnd(sig, k + 1);
                operands.emplace_back(k + 1, end);
                k = end + 1;
            }

            SqlTokens arguments;
            for (size_t n = 0; n < operands.size(); ++n) {
                if (n > 0) {
                    arguments.push_back(op(QStringLiteral(",")));
                    arguments.push_back(space());
                }
                // Each operand is copied from its first to its last significant token with what
                // lies between; the blanks next to each || are dropped, and ", " separates the
                // arguments.
                for (size_t i = sig[operands[n].first]; i <= sig[operands[n].second]; ++i)
                    arguments.push_back(tokens_[i]);
            }
            SqlTokens call;
            // With a %1 slot the template is split around it: NULLIF(CONCAT(%1), '') gives the
            // words NULLIF(CONCAT( and ), '') around the arguments, so 'a' || :x becomes
            // NULLIF(CONCAT('a', $1), ''). That '' is word text and the keyword pass has run, so
            // it stays. KORVA_CONCAT has no slot and gets plain parentheses.
            const qsizetype slot = dialect_.concatFunction.indexOf(QStringLiteral("%1"));
            if (slot < 0) {
                call = {word(dialect_.concatFunction), op(QStringLiteral("("))};
                call.insert(call.end(), arguments.begin(), arguments.end());
                call.push_back(op(QStringLiteral(")")));
            } else {
                call.push_back(word(dialect_.concatFunction.left(slot)));
                call.insert(call.end(), arguments.begin(), arguments.end());
                call.push_back(word(dialect_.concatFunction.mid(slot + 2)));
            }

            // Everything from the first operand's first token to the last operand's last token,
            // the || and blanks included, gives way to the call.
            const auto from = tokens_.begin() + std::ptrdiff_t(sig[leftStart]);
            const auto to = tokens_.begin() + std::ptrdiff_t(sig[operands.back().second]) + 1;
            const auto at = tokens_.erase(from, to);
            tokens_.insert(at, call.begin(), call.end());
        }
    }

    // x [NOT] LIKE pattern: Oracle has no escape character unless ESCAPE names one, so a
    // backslash in a pattern is an ordinary character there; the dialect's clause says so
    // after the pattern (a chain of || included). Runs after the keywords: the '' of the clause
    // is no empty string to turn to NULL.
    void closeLikePatterns()
    {
        static const std::set<QString> patternEnds = {
            QStringLiteral("AND"),     QStringLiteral("OR"),        QStringLiteral("THEN"),
            QStringLiteral("WHEN"),    QStringLiteral("ELSE"),      QStringLiteral("END"),
            QStringLiteral("ESCAPE"),  QStringLiteral("ORDER"),     QStringLiteral("GROUP"),
            QStringLiteral("HAVING"),  QStringLiteral("UNION"),     QStringLiteral("INTERSECT"),
            QStringLiteral("EXCEPT"),  QStringLiteral("MINUS"),     QStringLiteral("FROM"),
            QStringLiteral("WHERE"),   QStringLiteral("IS"),        QStringLiteral("NOT"),
            QStringLiteral("BETWEEN"), QStringLiteral("IN"),        QStringLiteral("LIKE"),
            QStringLiteral("LIMIT"),   QStringLiteral("OFFSET"),    QStringLiteral("FETCH"),
            QStringLiteral("FOR"),     QStringLiteral("RETURNING"), QStringLiteral("INTO"),
            QStringLiteral("AS"),      QStringLiteral("ON"),        QStringLiteral("JOIN"),
        };
        static const std::set<QString> comparisons = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral(","),
            QStringLiteral(";"), QStringLiteral(")"),
        };
        std::vector<size_t> inserts; // token index after which the clause goes
        const auto sig = significantIndexes(tokens_);
        for (size_t k = 0; k < sig.size(); ++k) {
            if (!tokens_[sig[k]].isWord(u"LIKE"))
                continue;
            // The pattern runs from the token after LIKE until, at depth 0, a clause word, a
            // comparison or separator, or an unmatched ')'. The first token never stops it and ||
            // is in neither set, so a || chain belongs to the pattern: NOME LIKE :p || '%' AND X =
            // 1 stops at AND and gets ESCAPE '' after '%'.
            int depth = 0;
            size_t last = k;
            size_t j = k + 1;
            for (; j < sig.size(); ++j) {
                const SqlToken &t = tokens_[sig[j]];
                if (depth == 0 && j > k + 1 &&
                    ((t.kind == SqlToken::Identifier && patternEnds.count(t.text.toUpper())) ||
                     (t.kind == SqlToken::Operator && comparisons.count(t.text))))
                    break;
                if (depth == 0 && t.isOp(u")"))
                    break;
                if (t.isOp(u"("))
                    ++depth;
                else if (t.isOp(u")"))
                    --depth;
                last = j;
            }
            // Nothing after LIKE (last still k), or an ESCAPE of the statement's own, adds no
            // clause.
            if (last == k || (j < sig.size() && tokens_[sig[j]].isWord(u"ESCAPE")))
                continue;
            inserts.push_back(sig[last]);
        }
        // Inserted from the last position back so that the earlier positions stay valid.
        for (auto at = inserts.rbegin(); at != inserts.rend(); ++at) {
            const auto after = tokens_.begin() + std::ptrdiff_t(*at) + 1;
            tokens_.insert(after, {space(), word(dialect_.likeWithoutEscape)});
        }
    }

    // First significant position of the operand that ends at significant position `end`.
    size_t operandStart(const std::vector<size_t> &sig, size_t end) const
    {
        const SqlToken &t = tokens_[sig[end]];
        size_t start = end;
        // A ')' takes the operand back to its '(' and to a function name before it, unless that
        // word is reserved (IN (...) is no call); an END goes back to its CASE. A unary sign
        // before the operand joins it: -TRUNC(X) || 'a' starts at the '-'.
        if (t.isOp(u")")) {
            start = matchBackward(sig, end, u"(", u")");
            if (start > 0 && tokens_[sig[start - 1]].kind == SqlToken::Identifier &&
                !isReserved(tokens_[sig[start - 1]]))
                --start; // function name
        } else if (t.isWord(u"END")) {
            start = matchBackward(sig, end, u"CASE", u"END");
        }
        if (start > 0 && isUnarySign(sig, start - 1))
            --start;
        return start;
    }

    // Last significant position of the operand that starts at significant position `start`.
    size_t operandEnd(const std::vector<size_t> &sig, size_t start) const
    {
        size_t k = start;
        // A leading sign goes with the operand; a sign with nothing after it is refused. A
        // parenthesized group, a CASE ... END, or a non-reserved name followed by '(' runs to its
        // matching closer; anything else, a dotted name included, is one token.
        if (tokens_[sig[k]].isOp(u"-") || tokens_[sig[k]].isOp(u"+"))
            ++k;
        if (k >= sig.size())
            unsupported(QStringLiteral("||"));
        const SqlToken &t = tokens_[sig[k]];
        if (t.isOp(u"("))
            return matchForward(sig, k, u"(", u")");
        if (t.isWord(u"CASE"))
            return matchForward(sig, k, u"CASE", u"END");
        if (t.kind == SqlToken::Identifier && !isReserved(t) && k + 1 < sig.size() &&
            tokens_[sig[k + 1]].isOp(u"("))
            return matchForward(sig, k + 1, u"(", u")");
        return k;
    }

    bool isUnarySign(const std::vector<size_t> &sig, size_t k) const
    {
        const SqlToken &t = tokens_[sig[k]];
        if (!t.isOp(u"-") && !t.isOp(u"+"))
            return false;
        // A sign is unary at the start, after any operator but ')', or after a reserved word;
        // after a name, a literal or ')' it is binary. In A - B || C the '-' stays outside B's
        // operand; in X = -B || C it joins it.
        if (k == 0)
            return true;
        const SqlToken &before = tokens_[sig[k - 1]];
        return before.kind == SqlToken::Operator ? !before.isOp(u")") : isReserved(before);
    }

    bool matches(const SqlToken &t, QStringView text) const
    {
        // Operators compare by exact text and words through isWord, so one matcher serves both '('
        // ... ')' and CASE ... END.
        return t.kind == SqlToken::Operator ? t.text == text : t.isWord(text);
    }

    size_t matchBackward(const std::vector<size_t> &sig, size_t close, QStringView open,
                         QStringView closeText) const
    {
        // Starts at the closer itself, which raises depth to 1; each inner closer raises it, each
        // opener lowers it, and the opener that brings it back to 0 is the match. Without one the
        // statement is refused, naming the closer.
        int depth = 0;
        for (size_t k = close + 1; k-- > 0;) {
            const SqlToken &t = tokens_[sig[k]];
            if (matches(t, closeText))
                ++depth;
            else if (matches(t, open) && --depth == 0)
                return k;
        }
        unsupported(closeText.toString());
    }

    size_t matchForward(const std::vector<size_t> &sig, size_t openAt, QStringView open,
                        QStringView close) const
    {
        // The mirror of matchBackward, starting at the opener; without a match the opener is named
        // in the refusal.
        int depth = 0;
        for (size_t k = openAt; k < sig.size(); ++k) {
            const SqlToken &t = tokens_[sig[k]];
            if (matches(t, open))
                ++depth;
            else if (matches(t, close) && --depth == 0)
                return k;
        }
        unsupported(open.toString());
    }

    BackendStatement render() const
    {
        BackendStatement statement;
        for (const SqlToken &t : tokens_) {
            if (t.kind != SqlToken::Parameter) {
                statement.sql += t.text;
                continue;
            }
            // Parameters are numbered by first appearance of their upper-case name, so :id and :ID
            // are one value: A = :x OR B = :y OR C = :X renders on SQLite as A = ?1 OR B = ?2 OR C
            // = ?1, with parameters X, Y.
            const QString name = t.parameterName().toUpper();
            qsizetype index = statement.parameters.indexOf(name);
            if (index < 0) {
                statement.parameters << name;
                index = statement.parameters.size() - 1;
            }
            statement.sql += dialect_.placeholderPrefix + QString::number(index + 1);
        }
        // typedParameters stays empty when no parameter is ambiguous; otherwise it holds one flag
        // per entry of parameters, in the same order.
        if (!ambiguousParameters_.empty()) {
            for (const QString &name : std::as_const(statement.parameters))
                statement.typedParameters.push_back(ambiguousParameters_.count(name) > 0);
        }
        return statement;
    }

    // Held by reference, so the dialect must outlive the translator; the dialects below are
    // function statics.
    const Dialect &dialect_;
    SqlTokens tokens_;
    std::set<QString> ambiguousParameters_;
};

// Splits tokens on ';' outside parentheses; each part keeps its own blanks and comments.
std::vector<SqlTokens> splitOnSemicolons(const SqlTokens &tokens)
{
    // Always returns at least one part; a trailing ';' leaves an empty last part, which callers
    // pass over by testing for significant tokens. A ';' inside parentheses does not split.
    std::vector<SqlTokens> parts(1);
    int depth = 0;
    for (const SqlToken &t : tokens) {
        if (t.isOp(u"("))
            ++depth;
        else if (t.isOp(u")"))
            --depth;
        if (depth == 0 && t.isOp(u";")) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

void trimBlanks(SqlTokens &tokens)
{
    // Removes Whitespace-kind tokens from both ends only; everything between is kept, blanks
    // included.
    while (!tokens.empty() && tokens.back().kind == SqlToken::Whitespace)
        tokens.pop_back();
    const auto first = std::find_if(tokens.begin(), tokens.end(), [](const SqlToken &t) {
        return t.kind != SqlToken::Whitespace;
    });
    tokens.erase(tokens.begin(), first);
}

bool hasSignificant(const SqlTokens &tokens)
{
    // Tells the blank or empty part left by a trailing ';' from a second statement.
    return std::any_of(tokens.begin(), tokens.end(),
                       [](const SqlToken &t) { return t.isSignificant(); });
}

const SqlToken *firstSignificant(const SqlTokens &tokens, size_t skip = 0)
{
    for (const SqlToken &t : tokens) {
        // skip counts significant tokens only: skip 1 gives the second significant token; nullptr
        // when there are fewer.
        if (t.isSignificant() && skip-- == 0)
            return &t;
    }
    return nullptr;
}

// Turns one piece of Oracle text into a Translation: a BEGIN ... END block into its statements,
// SET ROLE into nothing where the dialect allows, CREATE SEQUENCE into the dialect's own
// statements, and anything else into one statement through StatementTranslator.
class Translator
{
public:
    explicit Translator(const Dialect &dialect)
        : dialect_(dialect)
    {}

    Translation run(const QString &oracleSql)
    {
        const SqlTokens tokens = tokenize(oracleSql);
        // The first significant word is checked before the text is split on ';', because a block
        // holds semicolons of its own.
        const SqlToken *first = firstSignificant(tokens);
        if (first && first->isWord(u"BEGIN"))
            return block(tokens);
        if (first && first->isWord(u"DECLARE"))
            unsupported(QStringLiteral("DECLARE"));
        // SET ROLE gives a Translation with no statements when the dialect says so; both dialects
        // here do.
        if (first && first->isWord(u"SET") && firstSignificant(tokens, 1) &&
            firstSignificant(tokens, 1)->isWord(u"ROLE") && dialect_.setRoleIsNoOp)
            return {};

        const std::vector<SqlTokens> parts = splitOnSemicolons(tokens);
        // Parts after the first must be blank, so one trailing ';' is accepted and dropped, while
        // SELECT 1; SELECT 2 is refused.
        for (size_t i = 1; i < parts.size(); ++i) {
            if (hasSignificant(parts[i]))
                unsupported(QStringLiteral("mais de um comando (;)"));
        }
        Translation translation;
        translate(parts.front(), translation);
        return translation;
    }

private:
    void translate(const SqlTokens &tokens, Translation &into)
    {
        const SqlToken *first = firstSignificant(tokens);
        // CREATE SEQUENCE is handled by createSequence only for a dialect with templates (SQLite);
        // on PostgreSQL it goes through the ordinary passes.
        if (first && first->isWord(u"CREATE") && firstSignificant(tokens, 1) &&
            firstSignificant(tokens, 1)->isWord(u"SEQUENCE") &&
            !dialect_.createSequence.isEmpty()) {
            createSequence(tokens, into);
            return;
        }
        into.statements.push_back(StatementTranslator(dialect_, tokens).run());
    }

    void createSequence(const SqlTokens &tokens, Translation &into)
    {
        std::vector<const SqlToken *> sig;
        for (const SqlToken &t : tokens) {
            if (t.isSignificant())
                sig.push_back(&t);
        }
        // CREATE SEQUENCE name [. name] [START WITH n] [INCREMENT BY m]
        size_t k = 2;
        // Reads the raw tokens, not rewriteNames' output, so KORVA.S is three tokens here:
        // unquoted names joined by '.' after CREATE SEQUENCE are gathered into parts.
        QStringList parts;
        while (k < sig.size() && sig[k]->kind == SqlToken::Identifier) {
            parts << sig[k]->text;
            if (k + 1 < sig.size() && sig[k + 1]->isOp(u"."))
                k += 2;
            else {
                ++k;
                break;
            }
        }
        // 1 and 1 when the clauses are absent.
        qlonglong start = 1;
        qlonglong increment = 1;
        // A missing or non-integer value after WITH or BY refuses the statement.
        auto number = [&](size_t at) {
            bool ok = false;
            const qlonglong value = at < sig.size() ? sig[at]->text.toLongLong(&ok) : 0;
            if (!ok)
                unsupported(QStringLiteral("CREATE SEQUENCE"));
            return value;
        };
        // The clauses may come in either order; any other word refuses the statement, naming that
        // word.
        while (k < sig.size()) {
            if (sig[k]->isWord(u"START") && k + 2 < sig.size() && sig[k + 1]->isWord(u"WITH"))
                start = number(k + 2), k += 3;
            else if (sig[k]->isWord(u"INCREMENT") && k + 1 < sig.size() &&
                     sig[k + 1]->isWord(u"BY"))
                increment = number(k + 2), k += 3;
            else
                unsupported(QStringLiteral("CREATE SEQUENCE ... %1").arg(sig[k]->text));
        }
        if (parts.isEmpty())
            unsupported(QStringLiteral("CREATE SEQUENCE"));
        const QString name = parts.join(dialect_.schemaSeparator);
        // Each template gets the name, the value one step before START WITH (start - increment)
        // and the increment: CREATE SEQUENCE KORVA.S START WITH 10 INCREMENT BY 5 inserts
        // UPPER('KORVA__S') with 5 and 5 on SQLite.
        for (QString statement : dialect_.createSequence) {
            statement.replace(QStringLiteral("%1"), name)
                .replace(QStringLiteral("%2"), QString::number(start - increment))
                .replace(QStringLiteral("%3"), QString::number(increment));
            into.statements.push_back({statement, {}, {}});
        }
    }

    Translation block(const SqlTokens &tokens)
    {
        // BEGIN <statements> END; -- the last significant tokens must be END and ';'
        std::vector<size_t> sig = significantIndexes(tokens);
        size_t last = sig.size();
        // A ';' after END is optional; BEGIN and END must be the first and last significant words,
        // and both must be there.
        if (last > 0 && tokens[sig[last - 1]].isOp(u";"))
            --last;
        if (last < 2 || !tokens[sig[last - 1]].isWord(u"END"))
            unsupported(QStringLiteral("BEGIN sem END;"));
        // The body is every token strictly between BEGIN and END, blanks included.
        const SqlTokens body(tokens.begin() + std::ptrdiff_t(sig[0]) + 1,
                             tokens.begin() + std::ptrdiff_t(sig[last - 1]));

        Translation translation;
        translation.block = true;
        // Each part is one statement of the block, in order; it is taken by copy so that it can be
        // trimmed.
        for (SqlTokens part : splitOnSemicolons(body)) {
            trimBlanks(part);
            const SqlToken *first = firstSignificant(part);
            // Empty parts, such as the one after the ';' before END, and a lone NULL add nothing.
            if (!first || (first->isWord(u"NULL") && !firstSignificant(part, 1)))
                continue;
            if (first->isWord(u"SELECT")) {
                // Any SELECT in a block is refused; a block has no way to return its rows.
                unsupported(QStringLiteral("SELECT ... INTO"));
            } else if (first->isWord(u"INSERT") || first->isWord(u"UPDATE") ||
                       first->isWord(u"DELETE")) {
                translate(part, translation);
            } else if (isProcedureCall(part)) {
                // A call becomes SELECT call, with () added when the part has no parenthesis at
                // all. BEGIN KORVA.PKG.P(:a); DELETE KORVA.T WHERE ID = :a; NULL; END; gives on
                // SQLite SELECT KORVA__PKG__P(?1) and DELETE FROM KORVA__T WHERE ID = ?1, each
                // statement numbering its own parameters.
                SqlTokens call{word(QStringLiteral("SELECT")), space()};
                call.insert(call.end(), part.begin(), part.end());
                if (!containsOp(part, u"(")) {
                    call.push_back(op(QStringLiteral("(")));
                    call.push_back(op(QStringLiteral(")")));
                }
                translate(call, translation);
            } else {
                unsupported(first->text.toUpper());
            }
        }
        return translation;
    }

    static bool containsOp(const SqlTokens &tokens, QStringView text)
    {
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](const SqlToken &t) { return t.isOp(text); });
    }

    // name[.name...] [( ... )] and nothing after it
    bool isProcedureCall(const SqlTokens &part) const
    {
        std::vector<const SqlToken *> sig;
        for (const SqlToken &t : part) {
            if (t.isSignificant())
                sig.push_back(&t);
        }
        size_t k = 0;
        while (k < sig.size() && sig[k]->kind == SqlToken::Identifier) {
            if (k + 1 < sig.size() && sig[k + 1]->isOp(u"."))
                k += 2;
            else {
                ++k;
                break;
            }
        }
        // The name is a run of unquoted names joined by '.', and its first word must not be
        // reserved, so a part starting with SET is no call.
        if (k == 0 || isReserved(*sig[0]))
            return false;
        // A bare name with nothing after it is a call.
        if (k == sig.size())
            return true;
        // Otherwise the rest must be one parenthesized group closing at the last token: P(a) + 1
        // fails because the last token is not ')', P(a)(b) because the first group closes before
        // the end.
        if (!sig[k]->isOp(u"(") || !sig.back()->isOp(u")"))
            return false;
        int depth = 0;
        for (size_t i = k; i < sig.size(); ++i) {
            if (sig[i]->isOp(u"("))
                ++depth;
            else if (sig[i]->isOp(u")") && --depth == 0 && i + 1 != sig.size())
                return false;
        }
        return true;
    }

    const Dialect &dialect_;
};

} // namespace

// The schema names a dotted chain may start with; isSchema compares a chain's first part against
// them ignoring case.
const QStringList &suiteSchemas()
{
    static const QStringList schemas = {
        QStringLiteral("KORVA"),     QStringLiteral("KORVA_MAN"), QStringLiteral("KORVA_MAT"),
        QStringLiteral("KORVA_FIS"), QStringLiteral("KORVA_GER"), QStringLiteral("KORVA_RH"),
        QStringLiteral("KORVA_FIN"), QStringLiteral("KORVA_FRO"),
    };
    return schemas;
}

const Dialect &sqliteDialect()
{
    // Built once on first use; C++ makes initializing a function-local static thread-safe, and
    // translators keep a reference to it.
    static const Dialect dialect = [] {
        Dialect d;
        d.name = QStringLiteral("SQLite");
        d.schemaSeparator = QStringLiteral("__");
        d.placeholderPrefix = QStringLiteral("?");
        d.nextvalCall = QStringLiteral("KORVA_NEXTVAL('%1')");
        d.currvalCall = QStringLiteral("KORVA_CURRVAL('%1')");
        // No %1 slot, so a chain becomes KORVA_CONCAT(a, b, c).
        d.concatFunction = QStringLiteral("KORVA_CONCAT");
        // Applied only to names followed by '('; decodeAsCase stays off here, so DECODE keeps its
        // argument list and becomes a call to KORVA_DECODE.
        d.functionRenames = {
            {QStringLiteral("NVL"), QStringLiteral("IFNULL")},
            {QStringLiteral("DECODE"), QStringLiteral("KORVA_DECODE")},
            {QStringLiteral("TO_DATE"), QStringLiteral("KORVA_TO_DATE")},
            {QStringLiteral("TO_CHAR"), QStringLiteral("KORVA_TO_CHAR")},
            {QStringLiteral("TRUNC"), QStringLiteral("KORVA_TRUNC")},
            {QStringLiteral("SUBSTR"), QStringLiteral("KORVA_SUBSTR")},
            {QStringLiteral("UPPER"), QStringLiteral("KORVA_UPPER")},
            {QStringLiteral("LOWER"), QStringLiteral("KORVA_LOWER")},
            {QStringLiteral("LPAD"), QStringLiteral("KORVA_LPAD")},
            {QStringLiteral("RPAD"), QStringLiteral("KORVA_RPAD")},
            {QStringLiteral("INSTR"), QStringLiteral("KORVA_INSTR")},
            {QStringLiteral("NEXT_DAY"), QStringLiteral("KORVA_NEXT_DAY")},
        };
        d.pseudoColumns = {
            {QStringLiteral("SYSDATE"), QStringLiteral("KORVA_SYSDATE()")},
            {QStringLiteral("USER"), QStringLiteral("KORVA_USER()")},
        };
        d.tableRenames = {{QStringLiteral("ALL_TRIGGERS"), QStringLiteral("KORVA_ALL_TRIGGERS")}};
        // Run in order for each CREATE SEQUENCE: the table is created on the first only, and a
        // second sequence with the same upper-case name fails on the NAME primary key.
        d.createSequence = {
            QStringLiteral("CREATE TABLE IF NOT EXISTS KORVA_SEQUENCE (NAME TEXT PRIMARY KEY, "
                           "LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO KORVA_SEQUENCE (NAME, LAST_VALUE, INCREMENT_BY) "
                           "VALUES (UPPER('%1'), %2, %3)"),
        };
        d.setRoleIsNoOp = true;
        return d;
    }();
    return dialect;
}

const Dialect &postgresDialect()
{
    static const Dialect dialect = [] {
        Dialect d;
        d.name = QStringLiteral("PostgreSQL");
        d.schemaSeparator = QStringLiteral(".");
        // Real schemas stay, so only a package member is flattened with "__", inside its schema.
        d.packageSeparator = QStringLiteral("__");
        d.placeholderPrefix = QStringLiteral("$");
        d.nextvalCall = QStringLiteral("nextval('%1')");
        d.currvalCall = QStringLiteral("currval('%1')");
        d.concatFunction = QStringLiteral("NULLIF(CONCAT(%1), '')");
        d.functionRenames = {
            {QStringLiteral("NVL"), QStringLiteral("COALESCE")},
            {QStringLiteral("NEXT_DAY"), QStringLiteral("korva_next_day")},
        };
        d.pseudoColumns = {
            {QStringLiteral("SYSDATE"), QStringLiteral("sysdate()")},
            {QStringLiteral("USER"), QStringLiteral("UPPER(SESSION_USER)")},
        };
        d.tableRenames = {{QStringLiteral("ALL_TRIGGERS"), QStringLiteral("korva_all_triggers")}};
        // Applied by renameTypes to CREATE and ALTER statements only.
        d.typeRenames = {
            {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR")},
            {QStringLiteral("NVARCHAR2"), QStringLiteral("VARCHAR")},
            {QStringLiteral("NUMBER"), QStringLiteral("NUMERIC")},
            {QStringLiteral("DATE"), QStringLiteral("TIMESTAMP(0)")},
            {QStringLiteral("BLOB"), QStringLiteral("BYTEA")},
            {QStringLiteral("RAW"), QStringLiteral("BYTEA")},
            {QStringLiteral("CLOB"), QStringLiteral("TEXT")},
        };
        d.setRoleIsNoOp = true;
        // These switches turn on the PostgreSQL-only passes of run: DECODE as CASE, index names
        // without schema, typed ambiguous parameters, lower-case quoted names, subquery aliases
        // and the LIKE escape clause.
        d.decodeAsCase = true;
        d.unqualifiedIndexNames = true;
        d.typeAmbiguousParameters = true;
        d.foldsToLowerCase = true;
        d.subqueryNeedsAlias = true;
        d.likeWithoutEscape = QStringLiteral("ESCAPE ''");
        return d;
    }();
    return dialect;
}

OracleTranslator::OracleTranslator(const Dialect &dialect)
    : dialect_(dialect)
{}

std::shared_ptr<const Translation> OracleTranslator::translate(const QString &oracleSql)
{
    {
        // The lock is held only for the lookup; translation runs outside it so that callers on
        // other threads are not held up, and two callers asking for the same new text may both
        // translate it.
        QMutexLocker lock(&mutex_);
        // Keyed by the exact Oracle text, so texts that differ only in blanks or letter case are
        // cached apart.
        if (auto found = cache_.constFind(oracleSql); found != cache_.constEnd())
            return *found;
    }
    // A refused statement throws here, so nothing is cached for it and it is translated, and
    // refused, again on each request.
    auto translation = std::make_shared<const Translation>(Translator(dialect_).run(oracleSql));
    QMutexLocker lock(&mutex_);
    // At the limit the whole cache is dropped, not one entry; callers keep their shared_ptr, so a
    // dropped translation stays valid for them.
    if (cache_.size() >= maxCachedTranslations)
        cache_.clear();
    cache_.insert(oracleSql, translation);
    return translation;
}

} // namespace korva::db
