/*
 * Lists a suite database's columns as comparable lines, "SCHEMA.TABLE.COLUMN TYPE NULL" or "...
 * NOT NULL", from either SQLite or PostgreSQL. The column types are brought to one spelling, so
 * the same schema gives the same lines on both backends. schemaColumns picks the backend by its
 * dialect and sorts the lines. schemaDifferences compares two databases' lines and reports what
 * only one side has, treating a column with no type as matching any type.
 */
#include "database/SchemaCheck.h"

#include "platform/db/Database.h"
#include "platform/db/OracleTranslator.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSet>

namespace korva::suite {

namespace {

// SQLite gives a view's computed column (NVL(...) X) no declared type: it stands for whatever
// type the other side has under the same name and nullability.
const QString untypedColumn = QStringLiteral("ANY");

// A column line without its type: "SCHEMA.TABLE.COLUMN NULL".
QString withoutType(const QString &line)
{
    QStringList parts = line.split(u' ');
    // Only the type is removed. This works because declaredType and postgresType give types
    // without spaces, while "NOT NULL" keeps its space.
    parts.removeAt(1);
    return parts.join(u' ');
}

bool isUntyped(const QString &line)
{
    return line.section(u' ', 1, 1) == untypedColumn;
}

// SQLite keeps the declared type as written: VARCHAR2(60), NUMBER(12, 2).
QString declaredType(QString type)
{
    // "number(12, 2)" becomes "NUMBER(12,2)". A scale of zero is then dropped: "NUMBER(10, 0)" →
    // "NUMBER(10,0)" → "NUMBER(10)", the form postgresType gives.
    type = type.toUpper().remove(u' ');
    if (type.isEmpty())
        return untypedColumn;
    type.replace(QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"));
    if (type.startsWith(u"NUMBER(") && type.endsWith(QStringLiteral(",0)")))
        type = type.left(type.size() - 3) + u')';
    return type;
}

QStringList sqliteColumns(db::Database &database)
{
    // Suite objects are SCHEMA__NAME; the session tables are temporary tables of the connection.
    db::Query q(database.name());
    q.setSql(QStringLiteral(
        "SELECT m.name T, p.name C, p.type Y, p.\"notnull\" N "
        "FROM (SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
        "      UNION SELECT name FROM sqlite_temp_master WHERE type IN ('table', 'view')) m, "
        "     pragma_table_info(m.name) p "
        "WHERE m.name LIKE '%\\_\\_%' ESCAPE '\\'"));
    q.Open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        const QString table = q.field(0).asString().toUpper();
        lines << QStringLiteral("%1.%2 %3 %4")
                     .arg(QString(table).replace(QStringLiteral("__"), QStringLiteral(".")),
                          q.field(1).asString().toUpper(), declaredType(q.field(2).asString()),
                          q.field(3).asInteger() ? QStringLiteral("NOT NULL")
                                                 : QStringLiteral("NULL"));
    }
    return lines;
}

QString postgresType(const QString &type, qint64 length, const QVariant &precision,
                     const QVariant &scale)
{
    if (type == u"character varying" || type == u"text")
        return length > 0 ? QStringLiteral("VARCHAR(%1)").arg(length) : QStringLiteral("VARCHAR");
    if (type == u"character")
        return QStringLiteral("CHAR(%1)").arg(length);
    if (type == u"numeric") {
        if (precision.isNull())
            return QStringLiteral("NUMBER");
        // A scale of zero or none gives "NUMBER(p)", so numeric(12,0) and NUMBER(12, 0) give the
        // same line.
        if (scale.isNull() || scale.toLongLong() == 0)
            return QStringLiteral("NUMBER(%1)").arg(precision.toLongLong());
        return QStringLiteral("NUMBER(%1,%2)").arg(precision.toLongLong()).arg(scale.toLongLong());
    }
    if (type.startsWith(u"timestamp") || type == u"date")
        return QStringLiteral("DATE");
    if (type == u"bytea")
        return QStringLiteral("BLOB");
    // Any other type keeps the server's name, upper-cased.
    return type.toUpper();
}

QStringList postgresColumns(db::Database &database)
{
    QStringList schemas;
    for (const QString &schema : db::suiteSchemas())
        schemas << u'\'' + schema.toLower() + u'\'';
    // The session views stand for the session tables; their storage is not the module's.
    db::Query q(database.name());
    q.setSql(QStringLiteral("SELECT c.table_schema S, c.table_name T, c.column_name C, "
                            "c.data_type Y, c.character_maximum_length L, "
                            "c.numeric_precision P, c.numeric_scale E, c.is_nullable N "
                            "FROM information_schema.columns c "
                            "WHERE c.table_schema IN (%1) AND c.table_name NOT LIKE '%\\_linhas' "
                            "ESCAPE '\\'")
                 .arg(schemas.join(u',')));
    q.Open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next()) {
        lines << QStringLiteral("%1.%2.%3 %4 %5")
                     .arg(q.field(0).asString().toUpper(), q.field(1).asString().toUpper(),
                          q.field(2).asString().toUpper(),
                          postgresType(q.field(3).asString(), q.field(4).asInteger(),
                                       q.field(5).value(), q.field(6).value()),
                          q.field(7).asString() == u"NO" ? QStringLiteral("NOT NULL")
                                                         : QStringLiteral("NULL"));
    }
    return lines;
}

} // namespace

QStringList schemaColumns(db::Database &database)
{
    QStringList lines = &database.backend().dialect() == &db::postgresDialect()
                            ? postgresColumns(database)
                            : sqliteColumns(database);
    // Sorted, so the same schema gives the same list whatever order the catalog returns.
    lines.sort();
    return lines;
}

QStringList schemaDifferences(db::Database &first, const QString &firstName, db::Database &second,
                              const QString &secondName)
{
    const QStringList a = schemaColumns(first);
    const QStringList b = schemaColumns(second);
    const QSet<QString> inA(a.begin(), a.end());
    const QSet<QString> inB(b.begin(), b.end());
    QSet<QString> namesA, namesB, untypedA, untypedB;
    for (const QString &line : a)
        (isUntyped(line) ? untypedA : namesA) << withoutType(line);
    for (const QString &line : b)
        (isUntyped(line) ? untypedB : namesB) << withoutType(line);
    auto matches = [](const QString &line, const QSet<QString> &lines, const QSet<QString> &names,
                      const QSet<QString> &untyped) {
        const QString name = withoutType(line);
        // A line counts as present on the other side when the same line is there, when the other
        // side has an untyped column of the same name and nullability, or when this line is
        // untyped and the other side has a typed one. "KORVA.V_OS.TOTAL ANY NULL" matches
        // "KORVA.V_OS.TOTAL NUMBER NULL", but not the same column as NOT NULL.
        return lines.contains(line) || untyped.contains(name)
               || (isUntyped(line) && names.contains(name));
    };
    QStringList differences;
    for (const QString &line : a) {
        if (!matches(line, inB, namesB, untypedB))
            differences << QStringLiteral("only on %1: %2").arg(firstName, line);
    }
    for (const QString &line : b) {
        if (!matches(line, inA, namesA, untypedA))
            differences << QStringLiteral("only on %1: %2").arg(secondName, line);
    }
    return differences;
}

} // namespace korva::suite
