/*
 * Builds a shared plant of orders and users, runs many order-session worker processes against it
 * at once, and checks what they report against what the database holds afterwards. createPlant
 * must run first, because run takes the lowest order key as the first of load.sharedOrders
 * consecutive shared orders. run gives each worker its session number, a seed and that key range.
 * It waits for every worker's "ready" line, releases them all with "go", kills the create-only
 * ones, and waits for the rest. It then parses each worker's output lines into Figures and
 * per-order tallies, which it compares with the stored rows.
 */
#include "OrderSessions.h"

#include "database/SuiteDatabase.h"
#include "platform/db/Database.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <vector>

namespace korva::test::order_sessions {

namespace {

// The worker's first argument; any backend kind other than Sqlite is passed as "postgres".
QString backendArgument(const ScratchDatabase &database)
{
    return database.kind() == BackendKind::Sqlite ? QStringLiteral("sqlite")
                                                  : QStringLiteral("postgres");
}

// Tally for one shared order, built only from sessions that ran to the end; run compares it with
// the order's stored row.
struct OrderLog
{
    int saves = 0;
    // Keyed by the from and to letters joined, so a report "move 5 N P" adds one to moves["NP"] of
    // order 5.
    QMap<QString, int> moves; // "NP" -> count
};

} // namespace

// Reads the modify statement line by line. A line that starts with whitespace and then "NAME = "
// adds NAME as a written column, and each ":OLD_NAME" on any line adds NAME unless it is already
// listed. For example, "   PRE_ENCERRADO = :PRE_ENCERRADO" adds PRE_ENCERRADO, and "AND X =
// :OLD_X" adds X once. The key always comes first.
QStringList storedOrderColumns()
{
    // The leading \s+ keeps only indented assignment lines; the statics compile each pattern once
    // for every call.
    static const QRegularExpression assignment(QStringLiteral("^\\s+(\\w+) = "));
    static const QRegularExpression asRead(QStringLiteral(":OLD_(\\w+)"));
    QStringList columns{QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")};
    for (const QString &line : service_orders::ordem_servico_sql::modifyOrder()) {
        const QRegularExpressionMatch match = assignment.match(line);
        if (match.hasMatch())
            columns << match.captured(1);
        // globalMatch, because a single line can compare several :OLD_ columns.
        for (const QRegularExpressionMatch &compared : asRead.globalMatch(line)) {
            if (!columns.contains(compared.captured(1)))
                columns << compared.captured(1);
        }
    }
    return columns;
}

// Prints seconds with two decimals and the rate with one; the rate is 0 when no time was measured.
QString Figures::summary() const
{
    return QStringLiteral("%1 sessions, %2 operations in %3 s (%4 per second): %5 stored, %6 "
                          "refused as stale, %7 other refusals, %8 orders created; lost closing "
                          "states %9, overwritten saves %10, half-stored orders %11, foreign "
                          "company or rights %12")
        .arg(sessions)
        .arg(operations)
        .arg(seconds, 0, 'f', 2)
        .arg(operationsPerSecond(), 0, 'f', 1)
        .arg(committed)
        .arg(refusedStale)
        .arg(otherErrors)
        .arg(ordersCreated)
        .arg(lostTransitions)
        .arg(overwrittenSaves)
        .arg(halfStored)
        .arg(foreignSession);
}

// Installs the schema, then inserts every row in one transaction that is committed only at the
// end.
void createPlant(ScratchDatabase &database, const Load &load)
{
    const auto owner = database.connect();
    db::Database &db = owner->database();
    suite::installSchema(db);
    // The cost objects take their keys from costObject, so company 1 gets 100 and company 2 gets
    // 200.
    const QStringList plant = {
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (1, 'Fundição Vale Verde S.A.')"),
        QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                       "VALUES (2, 'Laminação Rio Claro Ltda')"),
        QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, "
                       "CODIGO_EMPRESA) VALUES (%1, 'MANUTENCAO MECANICA', 1)")
            .arg(costObject(1)),
        QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, "
                       "CODIGO_EMPRESA) VALUES (%1, 'LAMINADOR', 2)")
            .arg(costObject(2)),
        QStringLiteral("INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO VALUES (1, '0', 'PADRAO GERAL')"),
    };
    db::TransactionGuard transaction(db);
    for (const QString &sql : plant)
        db.execute(sql);
    // Each shared order takes its key from NEXTVAL and its number from CURRVAL, so the number
    // equals the key. It is opened under cost object 100 of company 1.
    for (int i = 0; i < load.sharedOrders; ++i) {
        db.execute(QStringLiteral(
            "INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, NUMERO_ORDEM_SERVICO, "
            "DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, SEQUENCIAL_PROCEDIMENTO_PADRAO, "
            "DATA_ABERTURA, CODIGO_EMPRESA) VALUES (KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL, "
            "KORVA_MAN.SQ_ORDEM_SERVICO.CURRVAL, 'ORDEM COMPARTILHADA', 100, 1, SYSDATE, 1)"));
        // The labour lines point at SQ_ORDEM_SERVICO.CURRVAL, so they must be inserted right after
        // their order and before the next NEXTVAL. run's half-stored count expects exactly
        // labourLines of them on every order.
        for (int line = 1; line <= labourLines; ++line)
            db.execute(QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA VALUES "
                                      "(KORVA_MAN.SQ_ORDEM_SERV_MAO_OBRA.NEXTVAL, "
                                      "KORVA_MAN.SQ_ORDEM_SERVICO.CURRVAL, 'MECANICO %1', "
                                      "TO_DATE('30/12/1899 01:30', 'DD/MM/YYYY HH24:MI'))")
                           .arg(line));
    }
    // One rights row per session, under its upper-cased login; NO_DELETE is session % 2, so
    // sessions 1, 3, 5 … get 1.
    for (int session = 1; session <= load.sessions; ++session)
        db.execute(QStringLiteral("INSERT INTO KORVA.DIREITO_USUARIO (USERNAME, NO_INSERT, "
                                  "NO_UPDATE, NO_DELETE) VALUES (:U, 0, 0, :D)"),
                   {{QStringLiteral("U"), sessionUser(session).toUpper()},
                    {QStringLiteral("D"), sessionNoDelete(session)}});
    transaction.commit();
}

Figures run(ScratchDatabase &database, const Load &load, quint32 seed)
{
    Figures figures;
    figures.sessions = load.sessions;
    const auto owner = database.connect();
    // The shared orders are taken to be the lowest keys and consecutive: with a minimum of 1 and
    // sharedOrders 8, the range is 1 to 8.
    const int firstKey =
        owner
            ->value(
                QStringLiteral("SELECT MIN(SEQUENCIAL_ORDEM_SERVICO) FROM KORVA_MAN.ORDEM_SERVICO"))
            .toInt();
    const int lastKey = firstKey + load.sharedOrders - 1;

    QRandomGenerator random(seed);
    std::vector<std::unique_ptr<QProcess>> sessions;
    // The last load.killed sessions are the create-only ones: with 20 sessions and 2 killed,
    // sessions 19 and 20.
    const int firstKilled = load.sessions - load.killed + 1;
    for (int session = 1; session <= load.sessions; ++session) {
        const bool killed = session >= firstKilled;
        // Arguments in the order the worker reads them: backend, database name, session number,
        // operation count, a per-session seed drawn from the seeded generator, first key and last
        // key.
        QStringList args = {backendArgument(database), database.name(), QString::number(session),
                            // A session to be killed goes on until it is.
                            QString::number(killed ? 1000000 : load.operationsPerSession),
                            QString::number(random.generate()), QString::number(firstKey),
                            QString::number(lastKey)};
        if (killed)
            args << QStringLiteral("create-only");
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(KORVA_ORDER_SESSION_WORKER), args);
        sessions.push_back(std::move(process));
    }
    for (size_t i = 0; i < sessions.size(); ++i) {
        QProcess &process = *sessions[i];
        // A worker must print "ready" as its first line within 60 s. If any one fails, every
        // worker is killed and the figures are returned with only the session count and that
        // problem.
        if (!process.waitForReadyRead(60000) || process.readLine().trimmed() != "ready") {
            figures.problems << QStringLiteral("session %1 did not start: %2")
                                    .arg(i + 1)
                                    .arg(QString::fromLocal8Bit(process.readAllStandardError()));
            for (auto &other : sessions)
                other->kill();
            for (auto &other : sessions)
                other->waitForFinished(10000);
            return figures;
        }
    }
    // Started just before "go", so start-up time is not counted in seconds.
    QElapsedTimer clock;
    clock.start();
    // Every "go" is written before any is flushed, so the sessions start as close together as
    // possible.
    for (auto &process : sessions)
        process->write("go\n");
    for (auto &process : sessions)
        process->waitForBytesWritten(10000);

    // The create-only sessions die in the middle of their work.
    QThread::msleep(100 + random.bounded(200));
    for (int session = firstKilled; session <= load.sessions; ++session) {
        QProcess &process = *sessions[size_t(session - 1)];
        process.kill();
        process.waitForFinished(10000);
        QThread::msleep(random.bounded(50));
    }

    QHash<int, OrderLog> orders;
    for (int session = 1; session <= load.sessions; ++session) {
        QProcess &process = *sessions[size_t(session - 1)];
        const bool killed = session >= firstKilled;
        if (!killed) {
            // Bounded: a session that hangs fails the run instead of holding it.
            if (!process.waitForFinished(180000)) {
                process.kill();
                process.waitForFinished(10000);
                figures.problems << QStringLiteral("session %1 did not finish").arg(session);
            } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
                figures.problems << QStringLiteral("session %1 failed: %2")
                                        .arg(session)
                                        .arg(
                                            QString::fromLocal8Bit(process.readAllStandardError()));
            }
        }
        // Output is read only after the process has ended or been killed, so a killed session
        // contributes whatever it had written before it died.
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                                      .split(u'\n', Qt::SkipEmptyParts);
        bool done = false;
        // The first word of a line names the report. "new" is counted as created for every
        // session, and "foreign" is counted and listed for every session. Everything else from a
        // killed session is ignored, so operations, committed and refused come only from sessions
        // that ran to the end.
        for (const QString &line : lines) {
            const QStringList words = line.split(u' ');
            const QString &what = words.first();
            if (what == u"done") {
                done = true;
                continue;
            }
            if (what == u"new") {
                ++figures.ordersCreated;
            } else if (what == u"foreign") {
                ++figures.foreignSession;
                figures.problems << line;
                continue;
            }
            if (killed)
                continue;
            ++figures.operations;
            if (what == u"save") {
                ++figures.committed;
                // "save K" counts one stored stop-time save on order K.
                ++orders[words[1].toInt()].saves;
            } else if (what == u"move") {
                ++figures.committed;
                // "move K F T" counts one stored change of order K from situation F to T.
                ++orders[words[1].toInt()].moves[words[2] + words[3]];
            } else if (what == u"new") {
                ++figures.committed;
            } else if (what == u"refused") {
                ++figures.refusedStale;
            } else {
                ++figures.otherErrors;
                figures.problems << QStringLiteral("session %1: %2").arg(session).arg(line);
            }
        }
        // A session that ran to the end must report "done"; without it, its reports may be
        // incomplete.
        if (!killed && !done)
            figures.problems << QStringLiteral("session %1 stopped early").arg(session);
    }
    figures.seconds = clock.elapsed() / 1000.0;

    // Each shared order's stored state is the one its stored changes lead to from N.
    for (int key = firstKey; key <= lastKey; ++key) {
        // Maps the stored row to a situation letter: E when a closing date is set, otherwise P
        // when PRE_ENCERRADO is '1', otherwise N. It also returns PRE_ENCERRADO and the stop time,
        // with a missing stop time read as 0. The fields come back joined by '|'.
        const QStringList row = owner->rows(
            QStringLiteral("SELECT CASE WHEN DATA_ENCERRAMENTO IS NOT NULL THEN 'E' "
                           "WHEN PRE_ENCERRADO = '1' THEN 'P' ELSE 'N' END, PRE_ENCERRADO, "
                           "NVL(HORARIO_PARADA_TOTAL, 0) FROM KORVA_MAN.ORDEM_SERVICO "
                           "WHERE SEQUENCIAL_ORDEM_SERVICO = %1")
                .arg(key));
        const QStringList stored = row.value(0).split(u'|');
        const OrderLog &log = orders[key];
        // Net pre-closings and net closings. For example, NP 2, PN 1, PE 1 and EP 0 give 1 and 1,
        // which leads to E. Any pair other than 0/0, 1/0 or 1/1 leads to "?", which never matches
        // a stored letter and so counts as lost.
        const int preClosed =
            log.moves.value(QStringLiteral("NP")) - log.moves.value(QStringLiteral("PN"));
        const int closed =
            log.moves.value(QStringLiteral("PE")) - log.moves.value(QStringLiteral("EP"));
        const QString expected = preClosed == 0 && closed == 0   ? QStringLiteral("N")
                                 : preClosed == 1 && closed == 0 ? QStringLiteral("P")
                                 : preClosed == 1 && closed == 1 ? QStringLiteral("E")
                                                                 : QStringLiteral("?");
        // A closed order must also still keep PRE_ENCERRADO = '1'.
        if (stored.value(0) != expected || (expected == u"E" && stored.value(1) != u"1")) {
            ++figures.lostTransitions;
            figures.problems << QStringLiteral("order %1 stored as %2, its stored changes lead "
                                               "to %3 (pre-closings %4, closings %5)")
                                    .arg(key)
                                    .arg(row.value(0), expected)
                                    .arg(preClosed)
                                    .arg(closed);
        }
        // Each stored save added one to the stop time it read.
        const int overwritten = log.saves - int(stored.value(2).toDouble());
        if (overwritten != 0) {
            figures.overwrittenSaves += overwritten;
            figures.problems << QStringLiteral("order %1: %2 stored saves of its stop time, "
                                               "which holds %3")
                                    .arg(key)
                                    .arg(log.saves)
                                    .arg(stored.value(2));
        }
    }
    // Counts every order, shared or created, killed sessions' included, whose labour-line count
    // differs from labourLines.
    figures.halfStored =
        owner
            ->value(
                QStringLiteral(
                    "SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERVICO OS WHERE (SELECT COUNT(*) FROM "
                    "KORVA_MAN.ORDEM_SERV_MAO_OBRA M WHERE M.SEQUENCIAL_ORDEM_SERVICO = "
                    "OS.SEQUENCIAL_ORDEM_SERVICO) <> %1")
                    .arg(labourLines))
            .toInt();
    // Only orders whose OBRA is set, which the plant's shared orders leave empty.
    for (const QString &row : owner->rows(QStringLiteral(
             "SELECT OBRA, CODIGO_EMPRESA FROM KORVA_MAN.ORDEM_SERVICO WHERE OBRA IS NOT NULL"))) {
        const QStringList parts = row.split(u'|');
        // OBRA holds the session's mark, such as "SESSAO 3", and the text after the first space is
        // the session number.
        const int session = parts[0].section(u' ', 1).toInt();
        // The stored company must be sessionCompany(session): for session 3 that is 1 + 3 % 2 = 2.
        if (int(parts[1].toDouble()) != sessionCompany(session)) {
            ++figures.foreignSession;
            figures.problems << QStringLiteral("an order of session %1 stored under company %2")
                                    .arg(session)
                                    .arg(parts[1]);
        }
    }
    return figures;
}

} // namespace korva::test::order_sessions
