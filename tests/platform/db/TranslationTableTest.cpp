// Runs every case of translations.txt on each backend: the Oracle text must become the
// backend's text, and that text must run on a real suite database with the rows the case
// expects.
#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteBackend.h"
#include "ScratchDatabase.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korva;

namespace {

// One @case block of the file. line holds its header's line number for the trace. hasPostgres
// tells a missing @postgres section from an empty one, and checkRows tells a missing @rows section
// from one that expects no rows.
struct TranslationCase
{
    QString name;
    int line = 0;
    QString oracle;
    QString sqlite;
    QString postgres;
    bool hasPostgres = false;
    QString params;
    QStringList rows;
    bool checkRows = false;
    QString error;
    QString postgresError; // where the server words it differently
};

// The @setup texts, in file order, each run as one statement before any case.
struct TranslationFile
{
    QStringList setup;
    std::vector<TranslationCase> cases;
};

// A line starting with '@' closes the open section and starts one named by its first word; @case
// also opens a new case named by the rest of the line. Other lines gather into the open section,
// and lines starting with '#' are skipped only before the first section.
TranslationFile readCases()
{
    QFile file(QStringLiteral(KORVA_TEST_DATA_DIR "/translations.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("translations.txt is missing");
    TranslationFile result;
    QString section;
    QStringList text;
    auto flush = [&] {
        // Trailing blank lines are dropped, so the blank line between blocks is not part of any
        // text or counted as a row.
        while (!text.isEmpty() && text.last().isEmpty())
            text.removeLast();
        const QString joined = text.join(u'\n');
        if (section == u"@setup")
            result.setup << joined;
        else if (section == u"@oracle")
            result.cases.back().oracle = joined;
        else if (section == u"@sqlite")
            result.cases.back().sqlite = joined;
        else if (section == u"@postgres") {
            result.cases.back().postgres = joined;
            result.cases.back().hasPostgres = true;
        } else if (section == u"@postgres-error")
            result.cases.back().postgresError = joined;
        else if (section == u"@params")
            result.cases.back().params = joined;
        else if (section == u"@rows") {
            // The line list is kept, one expected row per line, as readRows produces them.
            result.cases.back().rows = text;
            result.cases.back().checkRows = true;
        } else if (section == u"@error")
            result.cases.back().error = joined;
        text.clear();
    };
    int lineNumber = 0;
    while (!file.atEnd()) {
        // chopped(1) drops the line's final newline.
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        ++lineNumber;
        if (line.startsWith(u'#') && section.isEmpty())
            continue;
        if (line.startsWith(u'@')) {
            flush();
            section = line.section(u' ', 0, 0);
            if (section == u"@case") {
                TranslationCase c;
                c.name = line.section(u' ', 1);
                c.line = lineNumber;
                result.cases.push_back(c);
            }
            continue;
        }
        text << line;
    }
    // The last section has no following '@' line to close it.
    flush();
    return result;
}

// Parameters are written as name=value pairs separated by ';'. A value in quotes is bound as a
// string without them, and anything else as a float, so "id=3;nm='x'" binds 3.0 and x.
void bindParams(db::Query &query, const QString &params)
{
    for (const QString &pair : params.split(u';', Qt::SkipEmptyParts)) {
        const QString name = pair.section(u'=', 0, 0);
        const QString value = pair.section(u'=', 1);
        if (value.startsWith(u'\''))
            query.paramByName(name).setAsString(value.mid(1, value.size() - 2));
        else
            query.paramByName(name).setAsFloat(value.toDouble());
    }
}

// Each row becomes its columns joined by '|', with NULL written as <null>, matching the form of
// the @rows lines.
QStringList readRows(db::Query &query)
{
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList columns;
        for (int c = 0; c < query.fieldCount(); ++c) {
            const db::Field field = query.field(c);
            columns << (field.isNull() ? QStringLiteral("<null>") : field.asString());
        }
        rows << columns.join(u'|');
    }
    return rows;
}

// Joins the backend statements with a line holding only ';', the form the file uses for
// translations that produce several statements.
QString translated(const QString &oracle, const db::Dialect &dialect)
{
    db::OracleTranslator translator(dialect);
    QStringList statements;
    for (const db::BackendStatement &statement : translator.translate(oracle)->statements)
        statements << statement.sql;
    return statements.join(QStringLiteral("\n;\n"));
}

class TranslationTable : public ::testing::TestWithParam<test::BackendKind>
{
};

INSTANTIATE_TEST_SUITE_P(Backends, TranslationTable, ::testing::ValuesIn(test::allBackends()),
                         test::BackendName());

TEST_P(TranslationTable, EveryCaseTranslatesAndRuns)
{
    const TranslationFile file = readCases();
    ASSERT_FALSE(file.cases.empty());
    const bool server = GetParam() == test::BackendKind::Postgres;
    const db::Dialect &dialect = server ? db::postgresDialect() : db::sqliteDialect();

    // Both suites are registered whichever backend runs, before the scratch database is made.
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    test::ScratchDatabase scratch(GetParam());
    // The schema is installed through the owner connection, while the cases run as DEMO.
    suite::installSchema(scratch.connect({}, QStringLiteral("owner"))->database());
    const auto connection = scratch.connect(QStringLiteral("DEMO"));
    if (server) // the cases create sequences as the session's user
        scratch.connect({}, QStringLiteral("owner"))
            ->database()
            .execute(QStringLiteral("GRANT CREATE ON SCHEMA KORVA_MAN TO DEMO"));
    for (const QString &statement : file.setup)
        connection->database().execute(statement);

    for (const TranslationCase &c : file.cases) {
        SCOPED_TRACE(
            QStringLiteral("translations.txt:%1 %2").arg(c.line).arg(c.name).toStdString());
        // A @postgres-error text replaces @error only on the server backend.
        const QString expectedError =
            server && !c.postgresError.isEmpty() ? c.postgresError : c.error;
        db::Query query;
        try {
            const QString expected = server ? c.postgres : c.sqlite;
            // Refused statements have no backend text; every other case needs one.
            if (server && !c.hasPostgres && c.error.isEmpty()) {
                ADD_FAILURE() << "no @postgres text";
            } else if (!server || c.hasPostgres) {
                EXPECT_EQ(translated(c.oracle, dialect).toStdString(), expected.toStdString());
            }
            // The Oracle text is executed, not the expected backend text, so the query's own
            // handling of the statement is tested.
            query.setSql(c.oracle);
            bindParams(query, c.params);
            // Only statements starting with select are opened and must return at least one row;
            // any other statement is executed.
            const bool returnsRows = c.oracle.trimmed().startsWith(u"select", Qt::CaseInsensitive);
            if (returnsRows) {
                query.Open();
                EXPECT_FALSE(query.isEmpty());
            } else {
                query.ExecSQL();
            }
            if (c.checkRows) {
                EXPECT_EQ(readRows(query).join(u'\n').toStdString(),
                          c.rows.join(u'\n').toStdString());
            }
            // Reaching this line means no DbError was thrown, so the case must expect none.
            EXPECT_TRUE(expectedError.isEmpty())
                << "expected the error: " << expectedError.toStdString();
        } catch (const db::DbError &error) {
            // A DbError thrown by translation or execution ends the case, and its message must
            // equal the expected one. When no error is expected, the empty text makes any thrown
            // error fail.
            EXPECT_EQ(error.message().toStdString(), expectedError.toStdString());
        }
    }
}

} // namespace
