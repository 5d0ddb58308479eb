/*
 * Turns a raw backend error text into a Portuguese sentence for the user by trying a fixed,
 * ordered list of regular expressions. userMessage takes the first rule whose pattern matches and
 * whose renderer returns non-empty text. Each renderer gets the match and the whole raw text. The
 * readable helper strips quotes, schema prefixes and the SQLite double-underscore prefix from the
 * names shown. When no rule gives text, the raw message comes back unchanged.
 */
#include "database/ErrorMessages.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace korva::suite {

namespace {

// KORVA_MAN__ORDEM_SERVICO, korva_man.ordem_servico or "ordem_servico" -> ORDEM_SERVICO.
QString readable(QString name)
{
    name.remove(u'"');
    // The "__" part is cut before the dot part, so "KORVA_MAN__OS.CODIGO" first becomes
    // "OS.CODIGO" and then "CODIGO".
    const qsizetype flat = name.lastIndexOf(QStringLiteral("__"));
    if (flat >= 0)
        name = name.mid(flat + 2);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name.trimmed().toUpper();
}

QString readableList(const QString &names)
{
    // Empty pieces are dropped, so "a,,b" gives "A, B"; the pieces are trimmed by readable, which
    // handles the space after each comma.
    QStringList parts = names.split(u',', Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = readable(part);
    return parts.join(QStringLiteral(", "));
}

// SQLite lists the columns as TABLE.COLUMN, TABLE.COLUMN2.
QString sqliteUnique(const QRegularExpressionMatch &m, const QString &)
{
    // For "KORVA_MAN__OS.NUMERO, KORVA_MAN__OS.ANO" the table comes from the first column only
    // ("OS"), and the message lists NUMERO, ANO.
    const QStringList columns = m.captured(1).split(QStringLiteral(", "));
    const QString table = columns.first().section(u'.', 0, 0);
    QStringList names;
    for (const QString &column : columns)
        names << readable(column.section(u'.', 1));
    return QStringLiteral("Já existe um registro com este valor em %1 (%2).")
        .arg(readable(table), names.join(QStringLiteral(", ")));
}

QString sqliteUniqueIndex(const QRegularExpressionMatch &m, const QString &)
{
    return QStringLiteral("Já existe um registro com este valor (índice %1).")
        .arg(readable(m.captured(1)));
}

QString foreignKey(const QRegularExpressionMatch &, const QString &)
{
    return QStringLiteral("Operação não permitida: o registro tem outros registros ligados a ele "
                          "ou faz referência a um registro que não existe.");
}

QString sqliteNotNull(const QRegularExpressionMatch &m, const QString &)
{
    // Capture 1 is the table and capture 2 the column, so the arguments are swapped to put the
    // column first in the sentence.
    return QStringLiteral("O campo %1 de %2 deve ser preenchido.")
        .arg(readable(m.captured(2)), readable(m.captured(1)));
}

QString checkRule(const QString &rule, const QString &table)
{
    if (table.isEmpty())
        return QStringLiteral("O valor informado não é permitido pela regra %1.").arg(rule);
    return QStringLiteral("O valor informado não é permitido pela regra %1 de %2.")
        .arg(rule, readable(table));
}

QString sqliteCheck(const QRegularExpressionMatch &m, const QString &)
{
    // SQLite gives the constraint's name or expression but no table, so the sentence is the form
    // without a table.
    return checkRule(m.captured(1).trimmed(), {});
}

// PostgreSQL names the constraint; the columns come in the DETAIL line when it was kept.
QString pgUnique(const QRegularExpressionMatch &m, const QString &raw)
{
    // The raw text is searched again because the DETAIL line is not part of the match. "Key
    // (codigo, ano)=(...)" gives "CODIGO, ANO"; without that line the constraint's own name is
    // shown.
    static const QRegularExpression detail(QStringLiteral("Key \\(([^)]+)\\)="));
    const QRegularExpressionMatch key = detail.match(raw);
    if (key.hasMatch())
        return QStringLiteral("Já existe um registro com este valor (%1).")
            .arg(readableList(key.captured(1)));
    return QStringLiteral("Já existe um registro com este valor (restrição %1).")
        .arg(readable(m.captured(1)));
}

QString pgForeignKeyParent(const QRegularExpressionMatch &m, const QString &)
{
    return QStringLiteral("O registro de %1 não pode ser excluído ou alterado: existem "
                          "registros de %2 ligados a ele.")
        .arg(readable(m.captured(1)), readable(m.captured(2)));
}

QString pgForeignKeyChild(const QRegularExpressionMatch &m, const QString &)
{
    return QStringLiteral("O registro de %1 faz referência a um registro que não existe.")
        .arg(readable(m.captured(1)));
}

QString pgNotNull(const QRegularExpressionMatch &m, const QString &)
{
    // Capture 2 is empty when the message has no "of relation" part; the sentence then names the
    // column alone.
    if (m.captured(2).isEmpty())
        return QStringLiteral("O campo %1 deve ser preenchido.").arg(readable(m.captured(1)));
    return QStringLiteral("O campo %1 de %2 deve ser preenchido.")
        .arg(readable(m.captured(1)), readable(m.captured(2)));
}

QString pgCheck(const QRegularExpressionMatch &m, const QString &)
{
    // Capture 1 is the relation and is empty when the "new row for relation" part is missing;
    // checkRule then leaves out the table.
    return checkRule(readable(m.captured(2)), m.captured(1));
}

// SQLite's busy timeout ran out while another connection kept the file's write lock.
QString sqliteBusy(const QRegularExpressionMatch &, const QString &)
{
    return QStringLiteral("O banco de dados está ocupado com a gravação de outro usuário e nada "
                          "foi gravado. Tente novamente em alguns instantes.");
}

QString applicationError(const QRegularExpressionMatch &m, const QString &)
{
    // An "ORA-20xxx:" with nothing after it on the line yields empty text, which makes userMessage
    // go on to the later rules.
    return m.captured(1).trimmed(); // empty: let the raw text through
}

struct Rule
{
    QRegularExpression pattern;
    // Returning an empty string means "no message from this rule", and the search continues.
    QString (*render)(const QRegularExpressionMatch &, const QString &raw);
};

const std::vector<Rule> &rules()
{
    // Order matters: the PostgreSQL parent and child foreign-key rules come before the generic
    // "violates foreign key constraint" rule, which would match both. The column form of SQLite's
    // UNIQUE rule cannot match the "index '...'" form, since that form has no dot.
    static const std::vector<Rule> table = {
        // Raised by the suite's own rules (raise_application_error, RAISE in triggers).
        {QRegularExpression(QStringLiteral("ORA-20\\d{3}:[ \\t]*([^\\r\\n]*)")), applicationError},
        // SQLite
        {QRegularExpression(
             QStringLiteral("UNIQUE constraint failed: (\\w+\\.\\w+(?:, \\w+\\.\\w+)*)")),
         sqliteUnique},
        {QRegularExpression(QStringLiteral("UNIQUE constraint failed: index '([^']+)'")),
         sqliteUniqueIndex},
        {QRegularExpression(QStringLiteral("FOREIGN KEY constraint failed")), foreignKey},
        {QRegularExpression(QStringLiteral("NOT NULL constraint failed: (\\w+)\\.(\\w+)")),
         sqliteNotNull},
        {QRegularExpression(QStringLiteral("CHECK constraint failed: ([^\\r\\n]+)")), sqliteCheck},
        {QRegularExpression(QStringLiteral("database is locked")), sqliteBusy},
        // PostgreSQL
        {QRegularExpression(
             QStringLiteral("duplicate key value violates unique constraint \"([^\"]+)\"")),
         pgUnique},
        {QRegularExpression(QStringLiteral("update or delete on table \"([^\"]+)\" violates "
                                           "foreign key constraint \"[^\"]+\" on table "
                                           "\"([^\"]+)\"")),
         pgForeignKeyParent},
        {QRegularExpression(QStringLiteral("insert or update on table \"([^\"]+)\" violates "
                                           "foreign key constraint")),
         pgForeignKeyChild},
        {QRegularExpression(QStringLiteral("violates foreign key constraint")), foreignKey},
        {QRegularExpression(QStringLiteral("null value in column \"([^\"]+)\"(?: of relation "
                                           "\"([^\"]+)\")? violates not-null constraint")),
         pgNotNull},
        {QRegularExpression(QStringLiteral("(?:new row for relation \"([^\"]+)\" )?violates "
                                           "check constraint \"([^\"]+)\"")),
         pgCheck},
    };
    return table;
}

} // namespace

QString userMessage(const QString &raw)
{
    for (const Rule &rule : rules()) {
        const QRegularExpressionMatch match = rule.pattern.match(raw);
        if (!match.hasMatch())
            continue;
        const QString text = rule.render(match, raw);
        if (!text.isEmpty())
            return text;
    }
    // Reached when no pattern matched or every matching renderer returned empty text.
    return raw;
}

} // namespace korva::suite
