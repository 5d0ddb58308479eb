#pragma once

#include <QString>

#include <vector>

namespace korva::db {

// One lexical unit of a statement. Text keeps the exact characters of the source, so that a
// statement rebuilt from its tokens is the statement that was written.
struct SqlToken
{
    enum Kind {
        Whitespace,
        Comment,          // -- line or /* block */, markers included
        String,           // 'literal' with '' doubled inside
        QuotedIdentifier, // "Name"
        Identifier,       // name, keyword or function name (letters, digits, _ $ #)
        Number,
        Parameter, // :name or :1
        Operator,  // || <= >= <> != := and single punctuation
    };

    Kind kind;
    QString text;

    bool isSignificant() const { return kind != Whitespace && kind != Comment; }
    bool is(Kind k, QStringView t) const
    {
        return kind == k && text.compare(t, Qt::CaseInsensitive) == 0;
    }
    bool isWord(QStringView word) const { return is(Identifier, word); }
    bool isOp(QStringView op) const { return kind == Operator && text == op; }
    // The parameter's name without the colon, as written.
    QString parameterName() const { return text.mid(1); }
};

using SqlTokens = std::vector<SqlToken>;

// Splits Oracle-dialect text into tokens. Never fails: an unterminated literal or comment
// runs to the end of the text, where the database will report it.
SqlTokens tokenize(QStringView sql);

QString joinTokens(const SqlTokens &tokens);

// Parameter names in order of first appearance (names compare case-insensitively).
QStringList parameterNames(QStringView sql);

} // namespace korva::db
