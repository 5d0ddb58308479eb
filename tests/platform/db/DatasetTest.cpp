/*
 * Exercises the database layer against each backend that test::allBackends lists: Query as a
 * dataset with cached updates, field types, parameters, navigation and statement checks, plus
 * Database transactions, TransactionGuard, the statement fault switch and connection handling. The
 * fixture builds an EQUIPAMENTO table with three rows and gives the list query an UpdateSql whose
 * modify, insert and delete statements run when cached changes are written. The cached cycle the
 * tests depend on is edit or append, then post into the cache, then applyUpdates inside a
 * transaction, then commit, then commitUpdates. commitUpdates alone also writes what is still
 * pending. stored() reads the table with a separate query, so it shows what the database holds at
 * that moment, not the list's cache.
 */
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteBackend.h"
#include "ScratchDatabase.h"
#include "SqliteConnection.h"
#include "TempDir.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

using namespace korva;
using db::DatasetState;
using db::DbError;
using db::FieldType;
using db::Query;
using db::UpdateStatus;

namespace {

// A small table of the suite's kind, created through the Oracle dialect like every statement,
// on each backend.
class DatasetTest : public ::testing::TestWithParam<test::BackendKind>
{
protected:
    void SetUp() override
    {
        // Each test gets a new connection from the scratch database of its backend, so tables
        // created here do not carry over between tests.
        connection = scratch.connect();
        db().execute(QStringLiteral(
            "CREATE TABLE KORVA_MAN.EQUIPAMENTO (ID NUMBER(6) PRIMARY KEY, TAG VARCHAR2(20) NOT "
            "NULL, DESCRICAO VARCHAR2(60), CUSTO NUMBER(12,2), INSTALACAO DATE, FOTO BLOB)"));
        insertRow(1, QStringLiteral("BOMBA-01"), QStringLiteral("Bomba centrífuga"));
        insertRow(2, QStringLiteral("MOTOR-02"), QStringLiteral("Motor da esteira"));
        insertRow(3, QStringLiteral("bomba-03"), QStringLiteral("Bomba dosadora"));

        // :OLD_ID binds the key as it was read, while :ID is the edited value. FOTO appears in
        // neither the modify nor the insert statement, so pictures are not written through list.
        update.modifySql = {
            QStringLiteral("UPDATE KORVA_MAN.EQUIPAMENTO SET ID = :ID, TAG = :TAG,"),
            QStringLiteral(" DESCRICAO = :DESCRICAO, CUSTO = :CUSTO,"),
            QStringLiteral(" INSTALACAO = :INSTALACAO WHERE ID = :OLD_ID")};
        update.insertSql = {QStringLiteral("INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG, DESCRICAO,"
                                           " CUSTO, INSTALACAO)"),
                            QStringLiteral("VALUES (:ID, :TAG, :DESCRICAO, :CUSTO, :INSTALACAO)")};
        // Oracle's DELETE without FROM, accepted on both backends like every other statement of
        // the suite.
        update.deleteSql = {QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = :OLD_ID")};
        // Selects every column, so the list also carries CUSTO, INSTALACAO and FOTO, which stay
        // NULL in the inserted rows.
        list.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO ORDER BY ID"));
        list.setUpdateObject(&update);
    }

    db::Database &db() { return connection->database(); }

    void insertRow(int id, const QString &tag, const QString &descricao)
    {
        // Binds by the lower-case names used in the text; CUSTO, INSTALACAO and FOTO are left
        // NULL.
        db().execute(QStringLiteral("INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG, DESCRICAO) "
                                    "VALUES (:id, :tag, :descricao)"),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("tag"), tag},
                      {QStringLiteral("descricao"), descricao}});
    }

    // The stored rows as "id:tag" in key order, read by a statement of its own.
    QStringList stored()
    {
        Query q;
        q.setSql(QStringLiteral("SELECT ID, TAG FROM KORVA_MAN.EQUIPAMENTO ORDER BY ID"));
        // A fresh Query on the default connection, so the list's position, state and cache are
        // untouched by the read.
        q.Open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << q.field(0).asString() + u':' + q.field(1).asString();
        return rows;
    }

    // The backend's own text for an error, where the two differ.
    QString onBackend(const QString &sqlite, const QString &postgres) const
    {
        return GetParam() == test::BackendKind::Sqlite ? sqlite : postgres;
    }

    // Declared before connection, which SetUp fills from it.
    test::ScratchDatabase scratch{GetParam()};
    std::unique_ptr<test::TestConnection> connection;
    db::UpdateSql update;
    Query list;
};

// Runs every TEST_P once per backend, each instance named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, DatasetTest, ::testing::ValuesIn(test::allBackends()),
                         test::BackendName());

TEST_P(DatasetTest, CachedInsertEditDeleteAreStoredByApplyAndCommit)
{
    QStringList events;
    list.beforeInsert = [&](Query &) {
        events << QStringLiteral("beforeInsert");
    };
    // The default set here is read back at 285 through a lower-case name, so field lookup ignores
    // case.
    list.onNewRecord = [&](Query &q) {
        events << QStringLiteral("onNewRecord");
        q.fieldByName(QStringLiteral("CUSTO")).setAsFloat(10.5);
    };
    list.afterInsert = [&](Query &) {
        events << QStringLiteral("afterInsert");
    };
    list.beforePost = [&](Query &) {
        events << QStringLiteral("beforePost");
    };
    list.afterPost = [&](Query &) {
        events << QStringLiteral("afterPost");
    };
    list.beforeDelete = [&](Query &) {
        events << QStringLiteral("beforeDelete");
    };
    list.afterDelete = [&](Query &) {
        events << QStringLiteral("afterDelete");
    };
    list.Open();
    ASSERT_EQ(list.recordCount(), 3);

    list.append();
    EXPECT_EQ(list.state(), DatasetState::Insert);
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("custo")).asFloat(), 10.5);
    // The new row's key is set by hand; the insert statement takes it as :ID.
    list.fieldByName(QStringLiteral("ID")).setAsInteger(4);
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("VALV-04"));
    list.post();

    // The key itself changes: the update finds the row by the key as it was read.
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 2, 0));
    list.edit();
    list.fieldByName(QStringLiteral("ID")).setAsInteger(20);
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("MOTOR-20"));
    list.post();
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).oldValue().toLongLong(), 2);
    EXPECT_EQ(list.updateStatus(), UpdateStatus::Modified);

    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 3, 0));
    // Three rows read, plus one appended, minus one deleted: still 3.
    list.deleteRecord();
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_TRUE(list.updatesPending());
    // Posting only filled the cache; nothing reaches the table before applyUpdates.
    EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "2:MOTOR-02", "3:bomba-03"}));

    // applyUpdates runs the queued statements inside the transaction, and commitUpdates after the
    // commit clears the cache. Stored rows come back ordered by ID: 1, 4, 20.
    db().startTransaction();
    list.applyUpdates();
    db().commit();
    list.commitUpdates();

    EXPECT_FALSE(list.updatesPending());
    EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "4:VALV-04", "20:MOTOR-20"}));
    // Only the handlers set above appear. The append fires the insert trio, each post fires
    // beforePost and afterPost, and writing the cache fires none of them.
    EXPECT_EQ(events,
              (QStringList{"beforeInsert", "onNewRecord", "afterInsert", "beforePost", "afterPost",
                           "beforePost", "afterPost", "beforeDelete", "afterDelete"}));
}

TEST_P(DatasetTest, PostThenCommitUpdatesStoresTheRowAtOnce)
{
    list.Open();
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("BOMBA-1A"));
    // No applyUpdates and no transaction: commitUpdates alone writes the pending change.
    list.post();
    list.commitUpdates();
    EXPECT_EQ(stored().first(), QStringLiteral("1:BOMBA-1A"));

    // Edited again after being written: the next write finds the stored values.
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("BOMBA-1B"));
    list.post();
    list.commitUpdates();
    EXPECT_EQ(stored().first(), QStringLiteral("1:BOMBA-1B"));
}

TEST_P(DatasetTest, FailedApplyInsideTransactionStoresNothingAndCanBeRetried)
{
    // Two appended rows are queued; the second lacks TAG, which the table declares NOT NULL.
    list.Open();
    list.append();
    list.fieldByName(QStringLiteral("ID")).setAsInteger(5);
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("COMP-05"));
    list.post();
    list.append();
    list.fieldByName(QStringLiteral("ID")).setAsInteger(6); // TAG missing: NOT NULL refuses it
    list.post();

    db().startTransaction();
    try {
        list.applyUpdates();
        FAIL() << "the NOT NULL column should refuse the second row";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(onBackend(QStringLiteral("NOT NULL constraint failed"),
                                                       QStringLiteral("violates not-null"))))
            << error.message().toStdString();
        // The insert of row 5 had already run in the transaction, and rolling back undoes it,
        // hence still 3 stored rows below.
        db().rollback();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(stored().size(), 3);
    // A failed apply keeps every queued change, so both rows can be sent again.
    EXPECT_TRUE(list.updatesPending());

    // The user mends the row; both rows are written again, the first one included.
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("COMP-06"));
    list.post();
    {
        // The guard starts its own transaction here and rolls it back if the block is left without
        // commit.
        db::TransactionGuard transaction(db());
        list.applyUpdates();
        transaction.commit();
    }
    list.commitUpdates();
    EXPECT_EQ(stored(),
              (QStringList{"1:BOMBA-01", "2:MOTOR-02", "3:bomba-03", "5:COMP-05", "6:COMP-06"}));
}

TEST_P(DatasetTest, CommitUpdatesRewritesChangesWhoseTransactionRolledBack)
{
    list.Open();
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("BOMBA-XX"));
    list.post();
    db().startTransaction();
    // The rollback undoes what applyUpdates wrote, yet commitUpdates still writes the change, so
    // an earlier apply is not taken as proof that it is stored.
    list.applyUpdates();
    db().rollback();
    list.commitUpdates();
    EXPECT_EQ(stored().first(), QStringLiteral("1:BOMBA-XX"));
}

TEST_P(DatasetTest, CancelUpdatesRestoresRowsAsRead)
{
    list.Open();
    // An edit, a delete of the last row and an append, all only in the cache.
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("X"));
    list.post();
    list.last();
    list.deleteRecord();
    list.append();
    list.fieldByName(QStringLiteral("ID")).setAsInteger(9);
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("NOVO"));
    list.post();

    // Every cached change is dropped: the edited TAG returns, the deleted row reappears and the
    // appended row goes away.
    list.cancelUpdates();
    EXPECT_FALSE(list.updatesPending());
    QStringList tags;
    for (list.first(); !list.eof(); list.next())
        tags << list.fieldByName(QStringLiteral("TAG")).asString();
    EXPECT_EQ(tags, (QStringList{"BOMBA-01", "MOTOR-02", "bomba-03"}));
}

TEST_P(DatasetTest, RowChangedByAnotherSessionIsNotOverwritten)
{
    list.Open();
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("MINHA"));
    list.post();
    // The same connection deletes row 1 outside the list, standing in for another session.
    db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 1"));
    try {
        // The update by :OLD_ID matches no row, and the write is refused instead of passing
        // unnoticed; the change stays queued.
        list.commitUpdates();
        FAIL() << "an update that finds no row must fail";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("alterado ou excluído por outro")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(list.updatesPending());
}

TEST_P(DatasetTest, CancelAndAutomaticPostOnNavigation)
{
    list.onNewRecord = [](Query &q) {
        q.fieldByName(QStringLiteral("CUSTO")).setAsFloat(1);
    };
    list.Open();
    list.insert();
    // Only the value onNewRecord set is in the row, so cancel drops it and the count stays at 3.
    list.cancel(); // nothing typed: the new row goes away
    EXPECT_EQ(list.recordCount(), 3);
    list.append();
    list.first(); // only the defaults: leaving cancels the row instead of posting it
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_FALSE(list.updatesPending());

    list.edit();
    list.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Trocada"));
    // cancel restores the row as it was before edit.
    list.cancel();
    EXPECT_EQ(list.fieldByName(QStringLiteral("DESCRICAO")).asString(),
              QStringLiteral("Bomba centrífuga"));

    list.edit();
    list.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("Revisada"));
    list.next(); // leaving a changed row posts it
    EXPECT_EQ(list.state(), DatasetState::Browse);
    list.first();
    EXPECT_EQ(list.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Revisada"));
    EXPECT_EQ(list.updateStatus(), UpdateStatus::Modified);
}

// A tick in a list: a column that lives only in the dataset.
TEST_P(DatasetTest, LocalFieldIsNeverWrittenNorComparedWithTheStoredRow)
{
    // FLAG comes from the constant 0 in the query and is declared local under a lower-case name.
    list.setSql(QStringLiteral("SELECT E.*, 0 FLAG FROM KORVA_MAN.EQUIPAMENTO E ORDER BY E.ID"));
    list.declareLocalField(QStringLiteral("flag"));
    int posts = 0;
    list.beforePost = [&](Query &) {
        ++posts;
    };
    list.Open();
    const int flag = list.fieldIndex(QStringLiteral("FLAG"));
    // Locate with options 0 is exact; moving there posts any change pending on the current row,
    // then the FLAG of the found row is set.
    const auto tick = [&](int id) {
        ASSERT_TRUE(list.Locate(QStringLiteral("ID"), id, 0));
        list.edit();
        list.fieldByName(QStringLiteral("FLAG")).setAsInteger(1);
    };
    // Reads FLAG of each cached row by position, without moving the current row or firing scroll
    // events.
    const auto ticks = [&] {
        QList<qint64> shown;
        for (int row = 0; row < list.recordCount(); ++row)
            shown << list.value(row, flag).toLongLong();
        return shown;
    };
    const auto description = [&](int id) {
        return connection->value(
            QStringLiteral("SELECT DESCRICAO FROM KORVA_MAN.EQUIPAMENTO WHERE ID = %1").arg(id));
    };

    tick(1);
    tick(3); // moving off the first tick posts it
    list.post();
    EXPECT_EQ(list.state(), DatasetState::Browse);
    // A change to the local field alone neither queues a stored change nor runs beforePost.
    EXPECT_EQ(list.updateStatus(), UpdateStatus::Unmodified);
    EXPECT_FALSE(list.updatesPending());
    EXPECT_EQ(posts, 0) << "nothing was posted for storage";
    // Rows are IDs 1, 2 and 3; 1 and 3 are ticked.
    EXPECT_EQ(ticks(), (QList<qint64>{1, 0, 1}));

    // Another session changes one ticked row and deletes the other: the cache writes nothing
    // over them, and no stale-row check fails.
    db().execute(
        QStringLiteral("UPDATE KORVA_MAN.EQUIPAMENTO SET DESCRICAO = 'Outra' WHERE ID = 1"));
    db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 3"));
    // Neither call writes anything, so row 1 keeps the other session's description and the
    // vanished row 3 raises no error.
    EXPECT_NO_THROW(list.applyUpdates());
    EXPECT_NO_THROW(list.commitUpdates());
    EXPECT_EQ(description(1).toString(), QStringLiteral("Outra"));
    // From here a post is written at once. Row 3 is gone from the table but still in the cache,
    // and ticking it succeeds because nothing is written.
    list.setCachedUpdates(false);
    tick(3);
    EXPECT_NO_THROW(list.post()) << "written at once, it would find its row gone";

    // Read again, the row shows the stored values and keeps its tick.
    Query again;
    // The same column list as list, so values line up field by field with the list's fields.
    again.setSql(QStringLiteral("SELECT E.*, 0 FLAG FROM KORVA_MAN.EQUIPAMENTO E WHERE E.ID = 1"));
    again.Open();
    std::vector<QVariant> values;
    for (int c = 0; c < again.fieldCount(); ++c)
        values.push_back(again.field(c).value());
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 1, 0));
    // Stored columns take the values read again, while FLAG keeps the tick instead of the 0 the
    // query returned.
    list.refreshCurrentRow(values);
    EXPECT_EQ(list.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("Outra"));
    EXPECT_EQ(ticks(), (QList<qint64>{1, 0, 1}));

    // A stored change beside a tick is written as usual; a statement naming the local field is
    // refused before it runs.
    list.setCachedUpdates(true);
    // A stored change made beside a tick: this post runs beforePost and queues the row as
    // Modified.
    tick(2);
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("MOTOR-2A"));
    list.post();
    EXPECT_EQ(list.updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(posts, 1);
    list.commitUpdates();
    // Row 3 was deleted in the table earlier, so only rows 1 and 2 remain.
    EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "2:MOTOR-2A"}));
    // This statement uses :FLAG and :OLD_FLAG, which bind the local field.
    update.modifySql = {QStringLiteral("UPDATE KORVA_MAN.EQUIPAMENTO SET TAG = :TAG, "
                                       "DESCRICAO = :FLAG WHERE ID = :OLD_ID AND :OLD_FLAG = 0")};
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("MOTOR-2B"));
    list.post();
    try {
        list.applyUpdates();
        ADD_FAILURE() << "a statement named the local field";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O campo 'FLAG' não é gravado: o comando de atualização não "
                                 "pode usá-lo."));
    }
    // The refusal happens before anything runs: MOTOR-2B is not stored and every tick is kept.
    EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "2:MOTOR-2A"}));
    EXPECT_EQ(ticks(), (QList<qint64>{1, 1, 1}));
}

TEST_P(DatasetTest, RefusingHandlerStopsTheOperation)
{
    // A handler that throws stops the operation it precedes, and the exception reaches the caller.
    list.beforePost = [](Query &q) {
        if (q.fieldByName(QStringLiteral("TAG")).isNull())
            throw DbError(QStringLiteral("Informe a TAG."));
    };
    list.beforeDelete = [](Query &) {
        throw DbError(QStringLiteral("Não pode excluir."));
    };
    list.Open();
    list.append();
    EXPECT_THROW(list.post(), DbError);
    // The refused post leaves the row in insert state, so it can be mended or cancelled.
    EXPECT_EQ(list.state(), DatasetState::Insert);
    list.cancel();
    EXPECT_THROW(list.deleteRecord(), DbError);
    // The refused delete removed nothing and queued nothing.
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_FALSE(list.updatesPending());
}

TEST_P(DatasetTest, WritingOutsideEditStateIsRefused)
{
    list.Open();
    // Opening leaves the dataset in browse state, so setting a field there throws.
    EXPECT_THROW(list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("X")), DbError);
}

TEST_P(DatasetTest, WithoutCacheAPostIsWrittenAtOnce)
{
    // Switched off before Open, so each post and deleteRecord runs its statement immediately.
    list.setCachedUpdates(false);
    list.Open();
    list.edit();
    list.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("DIRETO"));
    list.post();
    EXPECT_FALSE(list.updatesPending());
    EXPECT_EQ(stored().first(), QStringLiteral("1:DIRETO"));
    list.deleteRecord();
    // The delete removes the current row, ID 1, straight from the table.
    EXPECT_EQ(stored().size(), 2);
}

TEST_P(DatasetTest, ParameterValuesSurviveATextChange)
{
    Query q;
    q.setSql(QStringLiteral("SELECT TAG FROM KORVA_MAN.EQUIPAMENTO WHERE ID = :ID"));
    // Parameter names ignore case: "id" binds :ID.
    q.paramByName(QStringLiteral("id")).setAsInteger(2);
    q.Open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("TAG")).asString(), QStringLiteral("MOTOR-02"));

    // :ID is now spelled :Id and still holds 2 from before. Only :tag is given a new value, and ID
    // 2's description comes back.
    q.setSql(QStringList{QStringLiteral("SELECT DESCRICAO FROM KORVA_MAN.EQUIPAMENTO"),
                         QStringLiteral("WHERE ID = :Id AND TAG LIKE :tag")});
    EXPECT_FALSE(q.isOpen()); // a new text closes the statement
    q.paramByName(QStringLiteral("TAG")).setAsString(QStringLiteral("MOTOR%"));
    q.Open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("descricao")).asString(),
              QStringLiteral("Motor da esteira"));
}

TEST_P(DatasetTest, LocateFindsTheFirstRowByPrefixIgnoringCase)
{
    list.Open();
    // Two arguments mean a case-insensitive prefix match. "BOMBA-0" fits IDs 1 and 3 and the first
    // wins. "mot" finds MOTOR-02.
    EXPECT_TRUE(list.Locate(QStringLiteral("TAG"), QStringLiteral("BOMBA-0")));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_TRUE(list.Locate(QStringLiteral("tag"), QStringLiteral("Bomba-03")));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_TRUE(list.Locate(QStringLiteral("TAG"), QStringLiteral("mot")));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 2);

    // Exact and case-sensitive when asked; not found leaves the row where it was.
    EXPECT_FALSE(list.Locate(QStringLiteral("TAG"), QStringLiteral("BOMBA-0"), 0));
    EXPECT_FALSE(list.Locate(QStringLiteral("TAG"), QStringLiteral("BOMBA-03"), 0));
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asInteger(), 2);
}

TEST_P(DatasetTest, FieldsReadAndWriteTheirTypes)
{
    const QDateTime installed(QDate(2026, 3, 15), QTime(14, 30));
    // The explicit size keeps the embedded zero byte and the bytes after it, instead of ending the
    // array there.
    const QByteArray photo("\x89PNG\r\n\x1a\n\0binary", 16);
    db().execute(QStringLiteral("UPDATE KORVA_MAN.EQUIPAMENTO SET CUSTO = :c, INSTALACAO = :d, "
                                "FOTO = :f, DESCRICAO = :e WHERE ID = 1"),
                 {{QStringLiteral("c"), 1234.56},
                  {QStringLiteral("d"), installed},
                  {QStringLiteral("f"), photo},
                  {QStringLiteral("e"), QString()}});
    list.Open();
    // Each type follows the declared column type of the table.
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).dataType(), FieldType::Integer);
    EXPECT_EQ(list.fieldByName(QStringLiteral("TAG")).dataType(), FieldType::String);
    EXPECT_EQ(list.fieldByName(QStringLiteral("CUSTO")).dataType(), FieldType::Float);
    EXPECT_EQ(list.fieldByName(QStringLiteral("INSTALACAO")).dataType(), FieldType::DateTime);
    EXPECT_EQ(list.fieldByName(QStringLiteral("FOTO")).dataType(), FieldType::Blob);

    EXPECT_EQ(list.fieldByName(QStringLiteral("INSTALACAO")).asDateTime(), installed);
    // Dates read as text in day/month/year order with seconds.
    EXPECT_EQ(list.fieldByName(QStringLiteral("INSTALACAO")).asString(),
              QStringLiteral("15/03/2026 14:30:00"));
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("CUSTO")).asFloat(), 1234.56);
    EXPECT_EQ(list.field(0).asString(), QStringLiteral("1"));
    EXPECT_EQ(list.fieldByName(QStringLiteral("FOTO")).asBlob(), photo);
    EXPECT_TRUE(list.fieldByName(QStringLiteral("DESCRICAO")).isNull()) << "empty text is NULL";
    EXPECT_TRUE(list.fieldByName(QStringLiteral("DESCRICAO")).value().isNull());

    // A date computed by an expression is a date once the screen declares it.
    Query q;
    // Adding 1 to a date gives the next day; without the declaration the expression's type would
    // not be known as a date.
    q.setSql(
        QStringLiteral("SELECT INSTALACAO + 1 PROXIMA FROM KORVA_MAN.EQUIPAMENTO WHERE ID = 1"));
    q.declareFieldType(QStringLiteral("proxima"), FieldType::DateTime);
    q.Open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("PROXIMA")).value().toDateTime(), installed.addDays(1));
}

TEST_P(DatasetTest, NavigationWalksEveryRowOnce)
{
    QStringList events;
    // Open fires beforeOpen, afterOpen and then afterScroll on the first row.
    list.beforeOpen = [&](Query &) {
        events << QStringLiteral("beforeOpen");
    };
    list.afterOpen = [&](Query &) {
        events << QStringLiteral("afterOpen");
    };
    list.afterScroll = [&](Query &q) {
        events << QStringLiteral("scroll:") + q.fieldByName(QStringLiteral("ID")).asString();
    };
    list.Open();
    EXPECT_EQ(events, (QStringList{"beforeOpen", "afterOpen", "scroll:1"}));
    events.clear();
    EXPECT_TRUE(list.bof());
    QList<qint64> ids;
    // first() scrolls to ID 1 again. Each next() scrolls once, and the last next() only sets eof.
    for (list.first(); !list.eof(); list.next())
        ids << list.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(events, (QStringList{"scroll:1", "scroll:2", "scroll:3"}))
        << "next at the last row moves nowhere and scrolls nothing";
    // From the last row, at recNo 2 counted from zero, prior moves to the middle row.
    list.prior();
    EXPECT_EQ(list.recNo(), 1);

    Query empty;
    empty.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO WHERE ID < 0"));
    empty.Open();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.eof());
    // With no rows, fields still exist by name and read as NULL.
    EXPECT_TRUE(empty.fieldByName(QStringLiteral("TAG")).isNull());
}

TEST_P(DatasetTest, BadInputGivesAClearErrorAndChangesNothing)
{
    // A label for failures, an action that must throw DbError, and the exact message expected.
    struct Case
    {
        const char *what;
        std::function<void()> action;
        QString message;
    };
    Query q;
    Query empty;
    // Each action reuses q or empty; a later action's setSql replaces the earlier text.
    const std::vector<Case> cases = {
        {"unknown parameter",
         [&] {
             q.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO WHERE ID = :ID"));
             q.paramByName(QStringLiteral("CODIGO")).setAsInteger(1);
         },
         QStringLiteral("Parâmetro 'CODIGO' não encontrado.")},
        {"parameter never given",
         [&] {
             q.setSql(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = :ID"));
             q.ExecSQL();
         },
         QStringLiteral("Parâmetro 'ID' sem valor.")},
        {"unknown field",
         [&] {
             list.Open();
             list.fieldByName(QStringLiteral("NUMERO"));
         },
         QStringLiteral("Campo 'NUMERO' não encontrado.")},
        {"unsupported construct",
         [&] {
             // The (+) outer-join mark is refused by name rather than passed to the backend.
             q.setSql(QStringLiteral("SELECT E.TAG FROM KORVA_MAN.EQUIPAMENTO E, DUAL D "
                                     "WHERE E.TAG = D.DUMMY(+)"));
             q.Open();
         },
         QStringLiteral("Construção SQL não suportada: (+)")},
        {"second statement",
         [&] {
             // A second statement after ; is refused, so the DELETE never runs, as the check at
             // 759 shows.
             q.setSql(QStringLiteral("SELECT 1 FROM DUAL; DELETE KORVA_MAN.EQUIPAMENTO"));
             q.Open();
         },
         QStringLiteral("Construção SQL não suportada: mais de um comando (;)")},
        {"refused by the database",
         [&] {
             // ID 1 already exists. On SQLite the schema and table appear joined by a double
             // underscore in the message.
             q.setSql(
                 QStringLiteral("INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG) VALUES (1, 'X')"));
             q.ExecSQL();
         },
         onBackend(QStringLiteral("UNIQUE constraint failed: KORVA_MAN__EQUIPAMENTO.ID"),
                   QStringLiteral("ERROR:  duplicate key value violates unique constraint "
                                  "\"equipamento_pkey\"\nDETAIL:  Key (id)=(1) already exists."))},
        {"opening a statement without rows",
         [&] {
             // Open only accepts statements that return rows; the DELETE is refused without
             // running.
             q.setSql(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO"));
             q.Open();
         },
         QStringLiteral("O comando não retorna linhas.")},
        {"changing a row of an empty dataset",
         [&] {
             empty.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO WHERE ID < 0"));
             empty.Open();
             empty.edit();
         },
         QStringLiteral("Não há registro para alterar.")},
        {"unknown table",
         [&] {
             q.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.NAO_EXISTE"));
             q.Open();
         },
         onBackend(QStringLiteral("no such table: KORVA_MAN__NAO_EXISTE"),
                   QStringLiteral("ERROR:  relation \"korva_man.nao_existe\" does not exist"))},
    };
    // Any exception other than DbError would escape the loop and end the test.
    for (const Case &c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
    }
    EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "2:MOTOR-02", "3:bomba-03"}));
    EXPECT_TRUE(empty.isEmpty()) << "no row was started";
    EXPECT_EQ(empty.state(), DatasetState::Browse);
}

TEST_P(DatasetTest, AnonymousBlockIsAllOrNothing)
{
    Query block;
    // The DELETE runs before the INSERT breaks NOT NULL. Because the block is all or nothing, the
    // deleted row comes back.
    block.setSql(QStringList{
        QStringLiteral("BEGIN"), QStringLiteral("  DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = :ID;"),
        QStringLiteral("  INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG) VALUES (:ID, NULL);"),
        QStringLiteral("END;")});
    block.paramByName(QStringLiteral("ID")).setAsInteger(1);
    EXPECT_THROW(block.ExecSQL(), DbError);
    EXPECT_EQ(stored().size(), 3);

    // The ID value set at 771 survives the new text, so row 1 is deleted and inserted again with
    // TAG 'NOVA'.
    block.setSql(QStringList{
        QStringLiteral("BEGIN"), QStringLiteral("  DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = :ID;"),
        QStringLiteral("  INSERT INTO KORVA_MAN.EQUIPAMENTO (ID, TAG) VALUES (:ID, 'NOVA');"),
        QStringLiteral("  NULL;"), QStringLiteral("END;")});
    block.ExecSQL();
    EXPECT_EQ(stored().first(), QStringLiteral("1:NOVA"));
}

TEST_P(DatasetTest, ReadOnlyQueryReadsButNeverWrites)
{
    // The sequence starts at 10, so the first NEXTVAL read at 816 shows whether any refused
    // statement consumed a number.
    db().execute(QStringLiteral("CREATE SEQUENCE KORVA_MAN.SQ_TESTE START WITH 10"));
    const auto nextValue = [this] {
        return connection->value(QStringLiteral("SELECT KORVA_MAN.SQ_TESTE.NEXTVAL FROM DUAL"));
    };
    Query userWritten;
    userWritten.setReadOnly(true);
    const QStringList hostile = {
        // A function with a side effect inside a condition.
        QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO WHERE KORVA_MAN.SQ_TESTE.NEXTVAL > 0"),
        // A second statement behind the first.
        QStringLiteral("SELECT * FROM KORVA_MAN.EQUIPAMENTO; DELETE KORVA_MAN.EQUIPAMENTO"),
    };
    // The same refusals run once alone and once inside a transaction opened by the caller.
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside the caller's transaction" : "alone");
        if (inTransaction)
            db().startTransaction();
        for (const QString &sql : hostile) {
            userWritten.setSql(sql);
            EXPECT_THROW(userWritten.Open(), DbError) << sql.toStdString();
        }
        userWritten.setSql(QStringLiteral("SELECT TAG FROM KORVA_MAN.EQUIPAMENTO WHERE ID < 3"));
        userWritten.Open();
        // IDs 1 and 2 are below 3.
        EXPECT_EQ(userWritten.recordCount(), 2);
        userWritten.close();
        // Whatever the refusals, the session writes again as before.
        EXPECT_EQ(db().inTransaction(), inTransaction);
        // Adds ID 10 alone and ID 11 in the transaction: 3 + 2 = 5 rows at the end.
        insertRow(10 + int(inTransaction), QStringLiteral("NOVA"), QString());
        if (inTransaction)
            db().commit();
    }
    EXPECT_EQ(stored().size(), 5);
    EXPECT_EQ(nextValue(), QVariant(qint64(10))) << "the refused statements used no number";
}

TEST_P(DatasetTest, TransactionsRollBackEverythingAndRefuseNesting)
{
    db().startTransaction();
    EXPECT_TRUE(db().inTransaction());
    // A second start while one is open throws and leaves the open one in place.
    EXPECT_THROW(db().startTransaction(), DbError);
    db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO"));
    // stored() uses the same session, so it sees the uncommitted delete.
    EXPECT_TRUE(stored().isEmpty());
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(stored().size(), 3);
    // With no transaction open, commit throws.
    EXPECT_THROW(db().commit(), DbError);
    {
        db::TransactionGuard guard(db()); // never committed: rolled back
        db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO"));
    }
    EXPECT_EQ(stored().size(), 3);
}

// Whoever begins a transaction ends it.
TEST_P(DatasetTest, TransactionGuardAdoptsAnOpenTransactionOrStartsItsOwn)
{
    using Guard = db::TransactionGuard;
    const auto remove = [&](int id) {
        db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = :id"),
                     {{QStringLiteral("id"), id}});
    };
    {
        SCOPED_TRACE("none open: its own, rolled back unless committed");
        {
            // With no transaction open, the guard starts one and owns it.
            Guard guard(db(), Guard::Mode::AdoptOrStart);
            EXPECT_TRUE(guard.ownsTransaction());
            EXPECT_TRUE(db().inTransaction());
            remove(1);
        }
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(stored().size(), 3);
        Guard guard(db(), Guard::Mode::AdoptOrStart);
        remove(1);
        // Committing an owned transaction ends it.
        guard.commit();
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(stored(), (QStringList{"2:MOTOR-02", "3:bomba-03"}));
    }
    {
        SCOPED_TRACE("the caller's: the guard neither commits nor rolls it back");
        db().startTransaction();
        {
            // The caller's transaction is adopted: the guard does not own it, and its commit
            // leaves the transaction open.
            Guard guard(db(), Guard::Mode::AdoptOrStart);
            EXPECT_FALSE(guard.ownsTransaction());
            remove(2);
            guard.commit();
        }
        EXPECT_TRUE(db().inTransaction());
        {
            // The adopting guard's destructor leaves the caller's transaction alone, so this
            // delete stays until the rollback at 877, which undoes the deletes of rows 2 and 3.
            Guard guard(db(), Guard::Mode::AdoptOrStart);
            remove(3);
        } // not committed, and not rolled back either
        EXPECT_TRUE(db().inTransaction());
        EXPECT_TRUE(stored().isEmpty());
        db().rollback();
        EXPECT_EQ(stored(), (QStringList{"2:MOTOR-02", "3:bomba-03"}));
    }
    {
        SCOPED_TRACE("the adopted transaction ended under the guard");
        db().startTransaction();
        Guard guard(db(), Guard::Mode::AdoptOrStart);
        remove(2);
        // The adopted transaction is rolled back under the guard; its commit then throws, and rows
        // 2 and 3 are both still stored.
        db().rollback();
        EXPECT_THROW(guard.commit(), DbError);
        EXPECT_EQ(stored().size(), 2);
    }
    {
        SCOPED_TRACE("starting refuses inside an open transaction and leaves it alone");
        db().startTransaction();
        remove(2);
        // The default mode only starts a transaction, so it throws while one is open and does not
        // end it.
        EXPECT_THROW(Guard{db()}, DbError);
        EXPECT_TRUE(db().inTransaction());
        db().commit();
        EXPECT_EQ(stored(), QStringList{"3:bomba-03"});
    }
}

// The test switch that makes the nth statement fail, so that a multi-statement action can be
// shown all or nothing at each of its statements.
TEST_P(DatasetTest, FaultSwitchFailsTheNthStatementAfterTheEarlierOnesRan)
{
    {
        SCOPED_TRACE("reads and writes count; the nth fails like a database error");
        // Statements are counted from here. Insert 4 is the first, the read in stored() the
        // second, insert 5 the third and insert 6 the fourth, which fails.
        db().failStatement(4);
        EXPECT_TRUE(db().statementFaultPending());
        insertRow(4, QStringLiteral("VALV-04"), QString());
        EXPECT_EQ(stored().size(), 4); // the read is the second statement
        insertRow(5, QStringLiteral("VALV-05"), QString());
        try {
            insertRow(6, QStringLiteral("VALV-06"), QString());
            ADD_FAILURE() << "the fourth statement ran";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Falha provocada para teste: o comando não foi executado."));
            EXPECT_TRUE(e.statement().contains(QLatin1String("INSERT"), Qt::CaseInsensitive))
                << e.statement().toStdString();
        }
        // Once the fault has fired, the switch is off.
        EXPECT_FALSE(db().statementFaultPending());
        EXPECT_EQ(stored(), (QStringList{"1:BOMBA-01", "2:MOTOR-02", "3:bomba-03", "4:VALV-04",
                                         "5:VALV-05"}));
    }
    {
        SCOPED_TRACE("inside a transaction: the session can only roll back, as after a refusal");
        {
            db::TransactionGuard guard(db());
            // Counted from this call: the first DELETE runs and the second fails. The guard is
            // left without commit, so the first DELETE is rolled back too.
            db().failStatement(2);
            db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 1"));
            EXPECT_THROW(db().execute(QStringLiteral("DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 2")),
                         DbError);
        }
        EXPECT_EQ(stored().size(), 5);
    }
    {
        SCOPED_TRACE("each statement of a block counts; the block stays all or nothing");
        Query block;
        block.setSql(QStringList{QStringLiteral("BEGIN"),
                                 QStringLiteral("  DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 4;"),
                                 QStringLiteral("  DELETE KORVA_MAN.EQUIPAMENTO WHERE ID = 5;"),
                                 QStringLiteral("END;")});
        // The statements inside the block are counted one by one. The block throws, and its first
        // DELETE leaves no trace: still 5 rows.
        db().failStatement(2);
        EXPECT_THROW(block.ExecSQL(), DbError);
        EXPECT_EQ(stored().size(), 5);
    }
    {
        SCOPED_TRACE("switched off, nothing fails");
        // clearStatementFault turns off a pending fault; a later call with 0 does the same to the
        // one set just before. Both inserts run, giving 7 rows.
        db().failStatement(1);
        db().clearStatementFault();
        EXPECT_FALSE(db().statementFaultPending());
        insertRow(6, QStringLiteral("VALV-06"), QString());
        db().failStatement(2);
        db().failStatement(0);
        insertRow(7, QStringLiteral("VALV-07"), QString());
        EXPECT_EQ(stored().size(), 7);
    }
}

TEST(DatabaseConnection, NamesIgnoreCaseAndAttachNeverClosesTheHostsConnection)
{
    test::TempDir dir;
    test::SqliteConnection host(dir.file(QStringLiteral("host.db")));
    // Database names are found ignoring case; the host registers its database under this name.
    EXPECT_EQ(db::Database::find(QStringLiteral("data_base")), &host.database());

    // The query is bound to the database by name, here spelled in upper case.
    Query q(QStringLiteral("DATA_BASE"));
    q.setSql(QStringLiteral("SELECT DUMMY FROM DUAL"));
    q.Open();
    // DUAL has one row whose DUMMY column is X.
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("X"));

    // Attaching an empty name detaches the database: its datasets close and it reports no
    // connection, while the Qt connection the host made stays open.
    host.database().attach(QString()); // detaching closes the datasets, not the host's connection
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(host.database().isConnected());
    EXPECT_TRUE(QSqlDatabase::database(host.qtConnectionName(), false).isOpen());
}

TEST(DatabaseConnection, InitializersRunOncePerConnectionEvenWhenAddedLate)
{
    test::TempDir dir;
    test::SqliteConnection host(dir.file(QStringLiteral("late.db")));
    int runs = 0;
    // Added after the host's connection was prepared; only this new initializer runs on the next
    // attach.
    db::SqliteBackend::addConnectionInitializer(QStringLiteral("late-test"),
                                                [&](sqlite3 *) { ++runs; });
    host.database().attach(host.qtConnectionName()); // prepared before: only the new part runs
    host.database().attach(host.qtConnectionName());
    // Two attaches to the same connection run the initializer once.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(host.value(QStringLiteral("SELECT COUNT(*) FROM DUAL")).toInt(), 1);
    // The name is registered again with a function that captures nothing, in place of the one
    // capturing runs.
    db::SqliteBackend::addConnectionInitializer(QStringLiteral("late-test"), [](sqlite3 *) {});
}

TEST(DatabaseConnection, OwnLoginRunsAfterConnectAndFailsWithIt)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("own.db"));
    {
        // A separate login creates the table in schema KORVA and leaves at the end of the block,
        // so own finds the table in the file.
        test::SqliteConnection creator(file, QStringLiteral("DEMO"), QStringLiteral("creator"));
        creator.database().execute(QStringLiteral("CREATE TABLE KORVA.T (N NUMBER)"));
    }
    db::Database own(db::DataBaseName);
    // Parameters are "NAME=value" strings, read back with the name in any case.
    own.setParams({QStringLiteral("SERVER NAME=") + file, QStringLiteral("USER NAME=planner")});
    EXPECT_EQ(own.param(QStringLiteral("user name")), QStringLiteral("planner"));

    QStringList ran;
    own.afterConnect = [&](db::Database &d) {
        ran << QStringLiteral("afterConnect");
        d.execute(QStringLiteral("BEGIN INSERT INTO KORVA.T (N) VALUES (1); END;"));
    };
    Query q;
    q.setSql(QStringLiteral("SELECT USER U, COUNT(*) N FROM KORVA.T"));
    // q names no database, so it uses own, which connects by itself. afterConnect runs once and
    // inserts one row, and USER comes back in upper case.
    q.Open(); // the statement needs the connection: the module logs in by itself
    EXPECT_EQ(ran, QStringList{QStringLiteral("afterConnect")});
    EXPECT_EQ(q.fieldByName(QStringLiteral("U")).asString(), QStringLiteral("PLANNER"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1);

    own.close();
    own.afterConnect = [](db::Database &) {
        throw DbError(QStringLiteral("role refused"));
    };
    // A throwing afterConnect makes open fail and leaves the database disconnected.
    EXPECT_THROW(own.open(), DbError);
    EXPECT_FALSE(own.isConnected());

    own.setParams({QStringLiteral("SERVER NAME=") + dir.file(QStringLiteral("missing.db"))});
    own.afterConnect = nullptr;
    // Opening a file that does not exist fails without creating it.
    EXPECT_THROW(own.open(), DbError);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("missing.db"))));
}

} // namespace
