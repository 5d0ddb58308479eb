// One user's session on a shared suite database, headless: its own connection, its company
// and rights, and a run of saves, pre-closings, closings, their cancellations and new orders
// written through the list's and the record's datasets and stored-row statements. Reports
// each stored change on standard output, one line each, flushed before the next begins:
//   save KEY | move KEY FROM TO | new KEY COMPANY | refused | error TEXT | foreign TEXT
// with FROM and TO one of N (open), P (pre-closed), E (closed).
//
// usage: order_session_worker sqlite FILE | postgres DATABASE  SESSION OPERATIONS SEED
//        FIRST_KEY LAST_KEY [create-only]

#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "OrderSessions.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "ScratchDatabase.h"
#include "service_orders/OrderVersion.h"
#include "service_orders/TF_Ordem_Servico_DetalheStatements.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"
#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

using namespace korva;
namespace order_sessions = test::order_sessions;
namespace list_sql = service_orders::ordem_servico_sql;
namespace record_sql = service_orders::ordem_servico_detalhe_sql;

void report(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    db::Query query(db::DataBaseName);
    query.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.paramByName(it.key()).setValue(it.value());
    query.Open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

class Session
{
public:
    Session(int id, bool createOnly, quint32 seed)
        : id_(id)
        , company_(order_sessions::sessionCompany(id))
        , noDelete_(order_sessions::sessionNoDelete(id))
        , user_(order_sessions::sessionUser(id).toUpper())
        , createOnly_(createOnly)
        , random_(seed)
    {
        update_.modifySql = list_sql::modifyOrder();
        update_.insertSql = list_sql::insertOrder();
        update_.deleteSql = list_sql::deleteOrder();
        labourUpdate_.insertSql = QStringList{record_sql::insertLabour()};
        labourUpdate_.modifySql = QStringList{record_sql::modifyLabour()};
        labourUpdate_.deleteSql = QStringList{record_sql::deleteLabour()};
        orderSql_ = QStringLiteral("SELECT ") +
                    order_sessions::storedOrderColumns().join(QStringLiteral(", ")) +
                    QStringLiteral(" FROM KORVA_MAN.ORDEM_SERVICO "
                                   "WHERE SEQUENCIAL_ORDEM_SERVICO = :SEQ");
    }

    void start()
    {
        // What the host does for the user's current company.
        db::Database::byName(db::DataBaseName)
            .execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company_}});
    }

    void operate(int firstKey, int lastKey)
    {
        checkSession();
        try {
            if (createOnly_ || random_.bounded(5) == 0)
                createOrder();
            else
                changeOrder(random_.bounded(firstKey, lastKey + 1));
        } catch (const db::DbError &error) {
            if (error.message().contains(QStringLiteral("por outro usuário")))
                report(QStringLiteral("refused"));
            else
                report(QStringLiteral("error ") + error.message().simplified());
        }
    }

private:
    // The session's company and rights are its own whatever the others set.
    void checkSession()
    {
        const QVariant company =
            scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"));
        const QVariant noDelete =
            scalar(QStringLiteral("SELECT NVL(KORVA.PKG_KORVA.GET_NO_DELETE, 0) FROM DUAL"));
        if (company.toInt() != company_ || noDelete.toInt() != noDelete_)
            report(QStringLiteral("foreign company %1 no_delete %2 in session %3")
                       .arg(company.toString(), noDelete.toString())
                       .arg(id_));
    }

    // "&Novo" and "&Grava" of the record with three labour lines: all in one transaction.
    void createOrder()
    {
        db::Database &database = db::Database::byName(db::DataBaseName);
        db::TransactionGuard transaction(database, db::TransactionGuard::Mode::AdoptOrStart);
        const qint64 key = scalar(QStringLiteral("SELECT ") + list_sql::orderSequence() +
                                  QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"))
                               .toLongLong();
        db::Query order(db::DataBaseName);
        order.setSql(orderSql_);
        order.paramByName(QStringLiteral("SEQ")).setValue(key);
        order.setUpdateObject(&update_);
        order.Open();
        order.append();
        const auto set = [&order](const char *field, const QVariant &value) {
            order.fieldByName(QString::fromLatin1(field)).setValue(value);
        };
        set("SEQUENCIAL_ORDEM_SERVICO", key);
        set("NUMERO_ORDEM_SERVICO", key);
        set("DESCRICAO_ORDEM_SERVICO", QStringLiteral("ORDEM DA SESSAO %1").arg(id_));
        set("CODIGO_OBJETO_CUSTO", order_sessions::costObject(company_));
        set("SEQUENCIAL_PROCEDIMENTO_PADRAO", 1);
        set("DATA_ABERTURA", QDateTime::currentDateTime());
        set("PROPRIA_TERCEIRO", QStringLiteral("P"));
        set("INTERNO_EXTERNO", QStringLiteral("I"));
        set("NORMAL_FIXA", QStringLiteral("N"));
        set("EMPRESTIMO", QStringLiteral("0"));
        set("OBRA", order_sessions::sessionMark(id_));
        set("CODIGO_EMPRESA",
            scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")));
        order.post();
        order.applyUpdates();

        db::Query labour(db::DataBaseName);
        labour.setSql(record_sql::labour());
        labour.paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setValue(key);
        labour.setUpdateObject(&labourUpdate_);
        labour.Open();
        for (int line = 1; line <= order_sessions::labourLines; ++line) {
            labour.append();
            labour.fieldByName(QStringLiteral("ID_ORDEM_SERV_MAO_OBRA"))
                .setValue(scalar(QStringLiteral("SELECT ") + record_sql::labourSequence() +
                                 QStringLiteral(".NEXTVAL FROM DUAL")));
            labour.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setValue(key);
            labour.fieldByName(QStringLiteral("MAO_DE_OBRA"))
                .setValue(QStringLiteral("MECANICO %1").arg(line));
            labour.fieldByName(QStringLiteral("TEMPO_ESTIMADO"))
                .setValue(QDateTime(QDate(1899, 12, 30), QTime(1, 30)));
            labour.post();
            // Between two lines: a killed session must leave none or all of them.
            QThread::usleep(random_.bounded(1000));
        }
        labour.applyUpdates();
        transaction.commit();
        order.commitUpdates();
        labour.commitUpdates();
        report(QStringLiteral("new %1 %2").arg(key).arg(company_));
    }

    static char situation(db::Query &order)
    {
        if (!order.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull())
            return 'E';
        return order.fieldByName(QStringLiteral("PRE_ENCERRADO")).asString() == u"1" ? 'P' : 'N';
    }

    // The list's row of one shared order, read as the list reads it, then changed the way the
    // record's save, the pre-closing, the closing window and their cancellations change it.
    void changeOrder(int key)
    {
        db::Query order(db::DataBaseName);
        order.setSql(orderSql_);
        order.paramByName(QStringLiteral("SEQ")).setValue(key);
        order.setUpdateObject(&update_);
        order.Open();
        const char from = situation(order);
        // The user looks at the row a moment: others may store the order meanwhile.
        QThread::usleep(random_.bounded(2000));
        const bool either = random_.bounded(2) == 0;
        const QDateTime now = QDateTime::currentDateTime();
        char to = from;
        order.edit();
        if (from == 'N' && either) {
            // "&Grava" of the record: a stop time changed, the rest as read.
            db::Field stop = order.fieldByName(QStringLiteral("HORARIO_PARADA_TOTAL"));
            stop.setAsFloat(stop.asFloat() + 1);
            storeInTransaction(order);
            report(QStringLiteral("save %1").arg(key));
            return;
        }
        if (from == 'N') {
            order.fieldByName(QStringLiteral("PRE_ENCERRADO")).setAsString(QStringLiteral("1"));
            order.fieldByName(QStringLiteral("USUARIO_PRE_ENCERRA")).setAsString(user_);
            order.fieldByName(QStringLiteral("DATA_PRE_ENCERRAMENTO")).setAsDateTime(now);
            storeAtOnce(order);
            to = 'P';
        } else if (from == 'P' && either) {
            order.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).setAsDateTime(now);
            order.fieldByName(QStringLiteral("USUARIO_ENCERRA")).setAsString(user_);
            storeAtOnce(order);
            to = 'E';
        } else if (from == 'P') {
            order.fieldByName(QStringLiteral("PRE_ENCERRADO")).setAsString(QStringLiteral("0"));
            storeWithSituation(order, key);
            to = 'N';
        } else {
            order.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).clear();
            storeWithSituation(order, key);
            to = 'P';
        }
        report(QStringLiteral("move %1 %2 %3")
                   .arg(key)
                   .arg(QChar::fromLatin1(from), QChar::fromLatin1(to)));
    }

    // As TF_Ordem_Servico::storeAtOnce: posted and written at once in a transaction of its
    // own (or the caller's), the row then carrying its new version.
    static void storeAtOnce(db::Query &order)
    {
        order.post();
        try {
            service_orders::writeOrders(order);
        } catch (...) {
            order.cancelUpdates();
            throw;
        }
    }

    // As the record's "&Grava": posted, applied and committed in one transaction, the row
    // then carrying its new version.
    static void storeInTransaction(db::Query &order)
    {
        order.post();
        service_orders::writeOrders(order);
    }

    // As TF_Ordem_Servico::storeWithSituation: the change, then the row again with the
    // situation the database reports, both in one transaction.
    void storeWithSituation(db::Query &order, int key)
    {
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        storeAtOnce(order);
        const QString situation =
            scalar(list_sql::orderSituation(), {{QStringLiteral("OS"), key}}).toString();
        if (situation.isEmpty())
            report(QStringLiteral("error no situation for order %1").arg(key));
        order.edit();
        storeAtOnce(order);
        transaction.commit();
    }

    int id_;
    int company_;
    int noDelete_;
    QString user_;
    bool createOnly_;
    QRandomGenerator random_;
    db::UpdateSql update_;
    db::UpdateSql labourUpdate_;
    QString orderSql_;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 8) {
        std::fprintf(stderr,
                     "usage: %s sqlite FILE | postgres DATABASE  SESSION OPERATIONS SEED "
                     "FIRST_KEY LAST_KEY [create-only]\n",
                     argv[0]);
        return 2;
    }
    try {
        const int id = args[3].toInt();
        const QString user = order_sessions::sessionUser(id);
        std::unique_ptr<test::TestConnection> connection;
        if (args[1] == u"sqlite") {
            suite::registerSqliteSuite();
            connection = std::make_unique<test::SqliteConnection>(args[2], user.toUpper());
        } else {
            suite::registerPostgresSuite();
            connection = std::make_unique<test::PostgresConnection>(args[2], user);
        }
        Session session(id, args.size() > 8 && args[8] == u"create-only", args[5].toUInt());
        session.start();
        report(QStringLiteral("ready"));
        // Every session begins at the same moment.
        char go[16];
        if (!std::fgets(go, sizeof go, stdin))
            return 1;
        const int operations = args[4].toInt();
        for (int i = 0; i < operations; ++i)
            session.operate(args[6].toInt(), args[7].toInt());
        report(QStringLiteral("done"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
