// Two workstations writing one SQLite file at once: the second waits for the first's write
// lock (the busy timeout) and then stores, or gives up with the user's text; never a hang,
// never a damaged file.

#include "database/SuiteDatabase.h"
#include "OrderSessions.h"
#include "SqliteConnection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>
#include <ostream>

namespace korva::test {
namespace {

// Runs the order-writer program twice on one scratch SQLite file: the first holds its write
// transaction open and the second tries to store another value meanwhile. Each case sets what the
// first does after the second starts (commit after a second, be killed after a second, or keep the
// lock), and whether the second must store its 2 or refuse with the busy text after at least 9 s.
// The processes talk through output lines and a line sent to the first's standard input, and every
// case ends by checking the file's integrity and the value left in order 1.
enum class FirstWriter { CommitsAfterASecond, KilledAfterASecond, KeepsTheLock };

struct WritersCase
{
    const char *name;
    FirstWriter first;
    bool secondStores;
    double storedValue; // the first writes 1, the second 2
};

// Lets gtest print a case by its name in failure messages instead of its bytes.
void PrintTo(const WritersCase &c, std::ostream *out)
{
    *out << c.name;
}

class SqliteWritersTest : public ::testing::TestWithParam<WritersCase>
{
protected:
    void SetUp() override
    {
        order_sessions::createPlant(
            database, {.sessions = 0, .operationsPerSession = 0, .sharedOrders = 1, .killed = 0});
    }

    // Arguments go in the writer's own order, mode FILE VALUE; the program's path is the
    // KORVA_SQLITE_ORDER_WRITER macro.
    static void start(QProcess &writer, const char *mode, const char *value, const QString &file)
    {
        writer.start(QStringLiteral(KORVA_SQLITE_ORDER_WRITER),
                     {QString::fromLatin1(mode), file, QString::fromLatin1(value)});
    }

    ScratchDatabase database{BackendKind::Sqlite};
};

TEST_P(SqliteWritersTest, SecondWriterWaitsThenStoresOrGivesUpClearly)
{
    const WritersCase &c = GetParam();
    QProcess first;
    start(first, "hold", "1", database.name());
    // The first must print "holding" before the second starts, so its write lock is surely taken;
    // on a timeout its standard error shows why.
    ASSERT_TRUE(first.waitForReadyRead(20000)) << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.readLine().trimmed(), QByteArray("holding"))
        << first.readAllStandardError().toStdString();

    QProcess second;
    QElapsedTimer clock;
    clock.start();
    // The clock starts before the second process does, so waited covers its start and its whole
    // wait for the lock.
    start(second, "write", "2", database.name());
    if (c.first != FirstWriter::KeepsTheLock) {
        // The pause keeps the second writer blocked for about 1000 ms, which the 900 ms check
        // below relies on.
        QThread::msleep(1000);
        if (c.first == FirstWriter::CommitsAfterASecond) {
            first.write("commit\n");
            ASSERT_TRUE(first.waitForFinished(10000));
            EXPECT_EQ(first.readAllStandardOutput().trimmed(), QByteArray("committed"));
        } else {
            // The killed transaction is never committed, so the lock goes without a 1 being stored
            // and the second's 2 follows.
            first.kill();
            ASSERT_TRUE(first.waitForFinished(10000));
        }
    }
    // The busy timeout is 10 s: the second writer ends well within twice that.
    ASSERT_TRUE(second.waitForFinished(25000)) << "the second writer hangs";
    const qint64 waited = clock.elapsed();
    // A refusal still exits with 0: the writer reports it on standard output, not as a failure.
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(second.readAllStandardOutput()).trimmed().split(u'\n');
    if (c.secondStores) {
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(u"stored ")) << lines[0].toStdString();
        // The second started before the 1000 ms pause, so a store in under 900 ms would mean it
        // never blocked.
        EXPECT_GE(waited, 900) << "the second writer did not wait for the first";
    } else {
        ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(u"refused ")) << lines[0].toStdString();
        // The second word of "refused MS" is the milliseconds spent; under 9000 means it gave up
        // well before a 10 s busy timeout ran out.
        EXPECT_GE(lines[0].section(u' ', 1).toInt(), 9000) << "gave up before the busy timeout";
        EXPECT_EQ(lines[1], QStringLiteral("O banco de dados está ocupado com a gravação de outro "
                                           "usuário e nada foi gravado. Tente novamente em "
                                           "alguns instantes."));
        // The first is still holding; it commits now, so its 1 is the value checked below and its
        // process ends.
        first.write("commit\n");
        ASSERT_TRUE(first.waitForFinished(10000));
        EXPECT_EQ(first.readAllStandardOutput().trimmed(), QByteArray("committed"));
    }

    const auto check = database.connect();
    QSqlQuery integrity(QSqlDatabase::database(check->qtConnectionName(), false));
    // integrity_check returns the single row "ok" for an undamaged file, and one row per problem
    // otherwise.
    ASSERT_TRUE(integrity.exec(QStringLiteral("PRAGMA integrity_check")));
    ASSERT_TRUE(integrity.next());
    EXPECT_EQ(integrity.value(0).toString(), QStringLiteral("ok"));
    EXPECT_EQ(check
                  ->value(QStringLiteral("SELECT HORARIO_PARADA_TOTAL FROM "
                                         "KORVA_MAN.ORDEM_SERVICO WHERE "
                                         "SEQUENCIAL_ORDEM_SERVICO = 1"))
                  .toDouble(),
              c.storedValue);
}

const WritersCase writersCases[] = {
    {"FirstCommitsAfterASecond", FirstWriter::CommitsAfterASecond, true, 2},
    {"FirstKilledAfterASecond", FirstWriter::KilledAfterASecond, true, 2},
    {"FirstKeepsTheLock", FirstWriter::KeepsTheLock, false, 1},
};

// Names each instantiation after its case, e.g.
// Cases/SqliteWritersTest.SecondWriterWaitsThenStoresOrGivesUpClearly/FirstKeepsTheLock.
INSTANTIATE_TEST_SUITE_P(Cases, SqliteWritersTest, ::testing::ValuesIn(writersCases),
                         [](const ::testing::TestParamInfo<WritersCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace korva::test
