/*
 * Splits SQL text into tokens in one forward pass: run() calls next() until the position reaches
 * the end, and next() picks a token kind from the character at the position and the one after it.
 * Each branch then finds where its token ends, and take() cuts that span and moves the position
 * there. Every branch moves at least one character, so the loop ends and each character falls in
 * exactly one token; joinTokens therefore gives back the input unchanged. parameterNames is built
 * on tokenize.
 */
#include "platform/db/SqlLexer.h"

#include <QStringList>

namespace korva::db {

namespace {

// A digit never starts an identifier, so "1abc" lexes as the number 1 followed by the identifier
// abc.
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    // '$' and '#' may continue a name but not start one; this test also decides what follows ':'
    // in a parameter, which is why ":1" is a parameter.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Lexer
{
public:
    explicit Lexer(QStringView sql)
        : sql_(sql)
    {}

    SqlTokens run()
    {
        SqlTokens tokens;
        while (pos_ < sql_.size())
            tokens.push_back(next());
        return tokens;
    }

private:
    // Past the end this returns a null QChar, which matches none of the tests below, so the one-
    // and two-character lookaheads need no bounds checks.
    QChar at(qsizetype i) const { return i < sql_.size() ? sql_[i] : QChar(); }

    SqlToken take(SqlToken::Kind kind, qsizetype end)
    {
        SqlToken token{kind, sql_.mid(pos_, end - pos_).toString()};
        pos_ = end;
        return token;
    }

    // Returns the index just past the closing quote, skipping doubled quotes: in 'it''s' the pair
    // stays inside the literal. An unterminated literal runs to the end of the text.
    qsizetype endOfQuoted(QChar quote) const
    {
        qsizetype i = pos_ + 1;
        while (i < sql_.size()) {
            if (sql_[i] == quote) {
                if (at(i + 1) == quote) { // doubled quote stands for itself
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return sql_.size();
    }

    SqlToken next()
    {
        const QChar c = sql_[pos_];
        if (c.isSpace()) {
            qsizetype i = pos_;
            while (i < sql_.size() && sql_[i].isSpace())
                ++i;
            return take(SqlToken::Whitespace, i);
        }
        // The newline that ends a line comment is left for the next token, a Whitespace one.
        if (c == u'-' && at(pos_ + 1) == u'-') {
            qsizetype i = pos_;
            while (i < sql_.size() && sql_[i] != u'\n')
                ++i;
            return take(SqlToken::Comment, i);
        }
        if (c == u'/' && at(pos_ + 1) == u'*') {
            const qsizetype close = sql_.indexOf(u"*/", pos_ + 2);
            return take(SqlToken::Comment, close < 0 ? sql_.size() : close + 2);
        }
        if (c == u'\'')
            return take(SqlToken::String, endOfQuoted(u'\''));
        if (c == u'"')
            return take(SqlToken::QuotedIdentifier, endOfQuoted(u'"'));
        if (isIdentifierStart(c)) {
            qsizetype i = pos_ + 1;
            while (i < sql_.size() && isIdentifierPart(sql_[i]))
                ++i;
            return take(SqlToken::Identifier, i);
        }
        // A dot starts a number only when a digit follows it, as in ".5"; otherwise it is a
        // one-character operator.
        if (c.isDigit() || (c == u'.' && at(pos_ + 1).isDigit()))
            return take(SqlToken::Number, endOfNumber());
        // ":=" is not taken here because '=' cannot continue a name; it falls through to the
        // two-character operators.
        if (c == u':' && (isIdentifierPart(at(pos_ + 1)))) {
            qsizetype i = pos_ + 1;
            while (i < sql_.size() && isIdentifierPart(sql_[i]))
                ++i;
            return take(SqlToken::Parameter, i);
        }
        // Compared character by character: a view of the rest per pair cost more than the
        // whole token.
        static const QStringView pairs[] = {u"||", u"<=", u">=", u"<>", u"!=", u":=", u"=>"};
        const QChar second = at(pos_ + 1);
        for (QStringView pair : pairs) {
            if (c == pair[0] && second == pair[1])
                return take(SqlToken::Operator, pos_ + 2);
        }
        // Any other character is a one-character operator.
        return take(SqlToken::Operator, pos_ + 1);
    }

    qsizetype endOfNumber() const
    {
        qsizetype i = pos_;
        while (i < sql_.size() && sql_[i].isDigit())
            ++i;
        // The dot belongs to the number only when another dot does not follow it, so in "1..5" the
        // number stops at 1.
        if (at(i) == u'.' && at(i + 1) != u'.') {
            ++i;
            while (i < sql_.size() && sql_[i].isDigit())
                ++i;
        }
        // An exponent is taken only when a digit follows the 'e', directly or after a sign; in
        // "1e" the 'e' is left for an identifier. The jump of two steps over the 'e' and its sign
        // or first digit.
        if ((at(i) == u'e' || at(i) == u'E') &&
            (at(i + 1).isDigit() ||
             ((at(i + 1) == u'+' || at(i + 1) == u'-') && at(i + 2).isDigit()))) {
            i += 2;
            while (i < sql_.size() && sql_[i].isDigit())
                ++i;
        }
        return i;
    }

    QStringView sql_;
    qsizetype pos_ = 0;
};

} // namespace

SqlTokens tokenize(QStringView sql)
{
    return Lexer(sql).run();
}

QString joinTokens(const SqlTokens &tokens)
{
    QString text;
    for (const SqlToken &token : tokens)
        text += token.text;
    return text;
}

QStringList parameterNames(QStringView sql)
{
    QStringList names;
    for (const SqlToken &token : tokenize(sql)) {
        // The comparison ignores case and keeps the first spelling: ":Id ... :ID" yields only
        // "Id".
        if (token.kind == SqlToken::Parameter &&
            !names.contains(token.parameterName(), Qt::CaseInsensitive))
            names << token.parameterName();
    }
    return names;
}

} // namespace korva::db
