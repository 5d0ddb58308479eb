// Runs every case of translations.txt: the Oracle text must become the SQLite text, and the
// SQLite text must run on a real suite database with the rows the case expects.
#include "DbError.h"
#include "Query.h"
#include "SqliteBackend.h"
#include "SqliteConnection.h"
#include "SuiteDatabase.h"
#include "TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korva;

namespace {

struct TranslationCase
{
    QString name;
    int line = 0;
    QString oracle;
    QString sqlite;
    QString params;
    QStringList rows;
    bool checkRows = false;
    QString error;
};

struct TranslationFile
{
    QStringList setup;
    std::vector<TranslationCase> cases;
};

TranslationFile readCases()
{
    QFile file(QStringLiteral(KORVA_TEST_DATA_DIR "/translations.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("translations.txt is missing");
    TranslationFile result;
    QString section;
    QStringList text;
    auto flush = [&] {
        while (!text.isEmpty() && text.last().isEmpty())
            text.removeLast();
        const QString joined = text.join(u'\n');
        if (section == u"@setup")
            result.setup << joined;
        else if (section == u"@oracle")
            result.cases.back().oracle = joined;
        else if (section == u"@sqlite")
            result.cases.back().sqlite = joined;
        else if (section == u"@params")
            result.cases.back().params = joined;
        else if (section == u"@rows") {
            result.cases.back().rows = text;
            result.cases.back().checkRows = true;
        } else if (section == u"@error")
            result.cases.back().error = joined;
        text.clear();
    };
    int lineNumber = 0;
    while (!file.atEnd()) {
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
    flush();
    return result;
}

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

QString translated(const QString &oracle)
{
    const db::Dialect &dialect = db::sqliteDialect();
    static db::OracleTranslator translator(dialect);
    QStringList statements;
    for (const db::BackendStatement &statement : translator.translate(oracle)->statements)
        statements << statement.sql;
    return statements.join(QStringLiteral("\n;\n"));
}

TEST(TranslationTable, EveryCaseTranslatesAndRuns)
{
    const TranslationFile file = readCases();
    ASSERT_FALSE(file.cases.empty());

    suite::registerSqliteSuite();
    test::TempDir dir;
    test::SqliteConnection connection(dir.file(QStringLiteral("suite.db")));
    suite::installSchema(connection.database());
    for (const QString &statement : file.setup)
        connection.database().execute(statement);

    for (const TranslationCase &c : file.cases) {
        SCOPED_TRACE(
            QStringLiteral("translations.txt:%1 %2").arg(c.line).arg(c.name).toStdString());
        db::Query query;
        try {
            EXPECT_EQ(translated(c.oracle).toStdString(), c.sqlite.toStdString());
            query.setSql(c.oracle);
            bindParams(query, c.params);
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
            EXPECT_TRUE(c.error.isEmpty()) << "expected the error: " << c.error.toStdString();
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message().toStdString(), c.error.toStdString());
        }
    }
}

} // namespace
