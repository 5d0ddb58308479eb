#pragma once

#include "platform/db/SqlLexer.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <vector>

namespace korva::db {

// One statement in the backend's own dialect. Placeholders are numbered (?1 or $1) and
// `parameters[i]` names the module parameter that placeholder i+1 takes, upper-cased.
// It is a type of its own so that Oracle text and backend text are never mixed up.
struct BackendStatement
{
    QString sql;
    QStringList parameters;
    // Per parameter: whether its context leaves the type open (`date + :n`, a parameter in the
    // select list), so that the backend binds it with the type of its value. Empty when none.
    std::vector<bool> typedParameters;
};

// What one Oracle statement becomes. An anonymous block becomes several statements that the
// backend runs as one unit; `SET ROLE` on a backend without roles becomes none.
struct Translation
{
    std::vector<BackendStatement> statements;
    bool block = false;
};

// The facts that set one backend's dialect apart; the translator's code only does the
// rewrites that need more than a table.
struct Dialect
{
    QString name;
    QString schemaSeparator;   // "__" flattens SCHEMA.NAME into one name; "." keeps schemas
    QString placeholderPrefix; // "?" for ?1, "$" for $1
    QString nextvalCall;       // with %1 the sequence name, e.g. KORVA_NEXTVAL('%1')
    QString currvalCall;
    QString concatFunction;   // replaces a chain of ||: a function name, or a pattern with %1
                              // for the operands; empty keeps ||
    QString packageSeparator; // between package and member; empty: schemaSeparator
    QHash<QString, QString> functionRenames; // upper-case Oracle name -> backend function
    QHash<QString, QString> pseudoColumns;   // SYSDATE, USER -> backend expression
    QHash<QString, QString> tableRenames;    // catalog views
    QStringList createSequence; // statements with %1 name, %2 start - increment, %3 increment
    QHash<QString, QString> typeRenames; // upper-case Oracle type -> backend type, in DDL
    bool setRoleIsNoOp = false;
    bool decodeAsCase = false;          // DECODE(e, s1, r1, ..., d) becomes a CASE
    bool unqualifiedIndexNames = false; // CREATE INDEX S.N ON S.T: the index lives in S anyway
    bool typeAmbiguousParameters = false;
    bool foldsToLowerCase = false;   // unquoted names are lower case: "NAME" becomes "name"
    bool subqueryNeedsAlias = false; // FROM (SELECT ...) must be named
    QString likeWithoutEscape; // appended to a LIKE without ESCAPE, so that no character of
                               // the pattern escapes (as in Oracle); empty: already so
};

const Dialect &sqliteDialect();
const Dialect &postgresDialect();

// The suite's schema names; SCHEMA.NAME is a table, view, sequence or function only when
// SCHEMA is one of them, so alias.column is never mistaken for a qualified name.
const QStringList &suiteSchemas();

// Translates statements of the module's Oracle dialect for one backend. Results are cached by
// statement text. A construct outside the supported subset raises DbError naming it.
class OracleTranslator
{
public:
    explicit OracleTranslator(const Dialect &dialect);

    std::shared_ptr<const Translation> translate(const QString &oracleSql);

private:
    const Dialect &dialect_;
    QMutex mutex_;
    QHash<QString, std::shared_ptr<const Translation>> cache_;
};

} // namespace korva::db
