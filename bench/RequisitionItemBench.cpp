// Adding 200 items to one requisition through the item window, each with its field exits and
// its full check at save: time per item and the statements each item runs, on each backend.
// PostgreSQL is measured when the variables of scripts/pg-cluster.sh's env file are set.
//
// What the statement figures count, per item:
// - "sent": the statements the module sends, BEGIN and COMMIT included; a prepared statement
//   counts once per execution.
// - "inside functions and triggers": the queries the suite's functions and triggers run. On
//   SQLite those the suite's C++ functions and the trigger bodies run (sqlite3 traces them as
//   started inside another statement); on PostgreSQL those the PL/pgSQL and SQL functions and
//   trigger functions run (pg_stat_statements with track = all): each query of a PL/pgSQL body,
//   PERFORM included, and each call of a non-inlined SQL function, but no PL/pgSQL expression
//   the server evaluates without a query. The two backends' functions are written apart, so
//   the same rule may take a different number of queries.
// - apart, what only one backend has: SQLite's trigger firings, PostgreSQL's foreign-key
//   checks (queries its own triggers run; SQLite checks keys without statements), and
//   PostgreSQL's round trips, the requests the connection sends and waits on (libpq's trace):
//   Qt's driver prepares, describes and executes each statement in a round trip each.
// The times include the counting (sqlite3's trace; the server's counting and libpq's trace).
//
//   build/bench/requisition_item_bench [--gtest_filter=*SQLite*]
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "PostgresStatementCount.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "StatementLog.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace korva::test {
namespace {

constexpr int itemCount = 200;

class RequisitionItemBench : public RequisitionFixture,
                             public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionItemBench()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        for (int i = 0; i < itemCount; ++i) {
            const int material = 8000 + i;
            execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, "
                                   "NOME, CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, CODIGO_GRUPO, "
                                   "CODIGO_ALMOXARIFADO) VALUES (%1, 'PECA %1', 'PECA %1', 'PC', "
                                   "1, 1, 1)")
                        .arg(material));
            execute(
                QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, "
                               "CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA) VALUES (%1, 1, 'PC')")
                    .arg(material));
            execute(
                QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE "
                               "(ID_CONTA_CORRENTE_ESTOQUE, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                               "DATA_SALDO, OPERACAO, ESPECIE, QUANTIDADE, VALOR_TOTAL) VALUES "
                               "(KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE.NEXTVAL, %1, 1, "
                               "TO_DATE('2026-03-01', 'YYYY-MM-DD'), 'E', 'NFE', 100, 500)")
                    .arg(material));
        }
    }
};

TEST_P(RequisitionItemBench, TwoHundredItemsOfOneRequisition)
{
    requisitions::TF_Item_Requisicao_Novo2 &w = itemWindow();
    std::unique_ptr<StatementLog> log;
    std::unique_ptr<PostgresStatementCount> server;
    if (GetParam() == BackendKind::Sqlite)
        log = std::make_unique<StatementLog>(host.connectionName());
    else
        server = std::make_unique<PostgresStatementCount>(host.connectionName());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < itemCount; ++i) {
        modal.then([&](QDialog &) {
            items->fieldByName(QStringLiteral("CODIGO_MATERIAL")).setValue(8000 + i);
            w.DBEdit1Exit();
            items->fieldByName(QStringLiteral("QUANTIDADE_DIGITADA")).setValue(2);
            w.DBEdit2Exit();
            items->fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(9001);
            w.B_Grava->click();
        });
        w.NovoRegistro(items.get());
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    qint64 sent = 0, inside = 0, own = 0, roundTrips = 0;
    if (log) {
        // sqlite3 traces a statement started inside another one as "-- " and its text, and a
        // trigger firing as "-- TRIGGER name" (behind one more "-- " inside a function).
        for (const QString &statement : log->statements()) {
            QStringView text = statement;
            bool nested = false;
            while (text.startsWith(u"-- ")) {
                text = text.mid(3);
                nested = true;
            }
            if (nested && text.startsWith(u"TRIGGER "))
                ++own;
            else if (nested)
                ++inside;
            else
                ++sent;
        }
    } else {
        const PostgresStatementCount::Counts counts = server->stop();
        sent = counts.sent;
        inside = counts.inside;
        own = counts.foreignKeyChecks;
        roundTrips = counts.roundTrips;
    }
    ASSERT_EQ(storedItems().size(), itemCount);
    const auto perItem = [](qint64 n) {
        return double(n) / itemCount;
    };
    std::printf("%-11s %d items in %.0f ms, %.2f ms per item; per item %.1f statements sent + "
                "%.1f inside functions and triggers = %.1f",
                log ? "SQLite:" : "PostgreSQL:", itemCount, ms, ms / itemCount, perItem(sent),
                perItem(inside), perItem(sent + inside));
    if (log)
        std::printf(" (and %.1f trigger firings)\n", perItem(own));
    else
        std::printf(" (and %.1f foreign-key checks), %.1f round trips\n", perItem(own),
                    perItem(roundTrips));
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionItemBench, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
