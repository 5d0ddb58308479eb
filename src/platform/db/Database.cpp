/*
 * Keeps Database objects in a process-wide registry under their upper-cased names and gives each
 * one a Backend chosen by the Qt driver. open logs in lazily: a PostgreSQL URL in SERVER NAME goes
 * to openPostgresConnection, and anything else must be an existing SQLite file. A connection
 * created by login is owned and removed when dropped, while one given to attach is only borrowed.
 * Each transaction gets a serial number, so TransactionGuard can check that the transaction it
 * began or joined is still the open one before it commits or rolls back.
 */
#include "platform/db/Database.h"

#include "platform/db/DbError.h"
#include "platform/db/PostgresBackend.h"
#include "platform/db/SqliteBackend.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>

namespace korva::db {

namespace {

QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> databases;
    return databases;
}

Database::LoginVerifier &loginVerifier()
{
    static Database::LoginVerifier verifier;
    return verifier;
}

std::unique_ptr<Backend> makeBackend(const QSqlDatabase &connection)
{
    if (connection.driverName() == u"QSQLITE")
        return std::make_unique<SqliteBackend>(connection);
    if (connection.driverName() == u"QPSQL")
        return std::make_unique<PostgresBackend>(connection);
    throw DbError(
        QStringLiteral("Driver de banco de dados não suportado: %1").arg(connection.driverName()));
}

} // namespace

Database::Database(const QString &name, QObject *parent)
    : QObject(parent)
    , name_(name)
{
    // The key is upper-cased so that find ignores case; a second Database with the same name
    // replaces the first in the registry.
    registry().insert(name.toUpper(), this);
}

Database::~Database()
{
    try {
        close();
    } catch (const DbError &) {
        // A connection that fails to close while the module shuts down has nobody to tell.
    }
    // Removes the entry only while it still points here, so destroying a replaced Database leaves
    // its successor findable.
    if (registry().value(name_.toUpper()) == this)
        registry().remove(name_.toUpper());
}

void Database::setLoginVerifier(LoginVerifier verifier)
{
    loginVerifier() = std::move(verifier);
}

Database *Database::find(const QString &name)
{
    return registry().value(name.toUpper());
}

Database &Database::byName(const QString &name)
{
    if (Database *database = find(name))
        return *database;
    throw DbError(QStringLiteral("Banco de dados '%1' não encontrado.").arg(name));
}

QString Database::param(const QString &key) const
{
    // Each line is KEY=value; keys compare case-insensitively after trimming, and the value is
    // kept as written. The first match wins: "server name = x.db" gives " x.db", and no match
    // gives an empty string.
    for (const QString &line : params_) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

void Database::attach(const QString &qtConnectionName)
{
    // The current connection is always dropped first; an empty name simply leaves the object
    // disconnected.
    close();
    if (!qtConnectionName.isEmpty())
        connectTo(qtConnectionName, true);
}

void Database::connectTo(const QString &qtConnectionName, bool borrowed)
{
    const QSqlDatabase connection = QSqlDatabase::database(qtConnectionName, false);
    // connectTo never opens a connection: it must already be valid and open.
    if (!connection.isValid() || !connection.isOpen())
        throw DbError(
            QStringLiteral("A conexão '%1' não existe ou não está aberta.").arg(qtConnectionName));
    // makeBackend throws before any member changes, so an unsupported driver leaves the members
    // untouched.
    backend_ = makeBackend(connection);
    connectionName_ = qtConnectionName;
    borrowed_ = borrowed;
}

void Database::open()
{
    if (!isConnected())
        login();
}

void Database::login()
{
    // The object's address in hex is part of the name, so two Database objects with the same name
    // never share a Qt connection.
    const QString connection = QStringLiteral("korva:%1:%2").arg(name_).arg(quintptr(this), 0, 16);
    const QString server = param(QStringLiteral("SERVER NAME"));
    if (isPostgresUrl(server)) {
        // A server checks the login itself.
        openPostgresConnection(server, param(QStringLiteral("USER NAME")),
                               param(QStringLiteral("PASSWORD")), connection);
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(param(QStringLiteral("SERVER NAME")));
        db.setUserName(param(QStringLiteral("USER NAME")));
        // Only files that exist: a mistyped name must fail, not create an empty database.
        const QString file = param(QStringLiteral("SERVER NAME"));
        if (file.isEmpty() || !QFile::exists(file)) {
            // The handle is released before removeDatabase, because Qt warns when a connection
            // still in use is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw DbError(QStringLiteral("Banco de dados não encontrado: '%1'.").arg(file));
        }
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw DbError(message);
        }
    }
    try {
        // From here on the connection is registered, so any failure, including one from the
        // verifier or afterConnect, drops it again.
        connectTo(connection, false);
        if (loginVerifier())
            loginVerifier()(connection, param(QStringLiteral("USER NAME")),
                            param(QStringLiteral("PASSWORD")));
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        dropConnection();
        throw;
    }
}

void Database::close()
{
    Q_EMIT aboutToClose();
    dropConnection();
}

void Database::dropConnection()
{
    // The values are copied before the members are reset, so the backend is destroyed before its
    // Qt connection is closed and removed.
    const QString connection = connectionName_;
    const bool borrowed = borrowed_;
    backend_.reset();
    connectionName_.clear();
    borrowed_ = false;
    inTransactionSerial_ = 0;
    // A borrowed connection stays open for whoever opened it.
    if (!connection.isEmpty() && !borrowed) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
}

Backend &Database::backend()
{
    open();
    return *backend_;
}

void Database::clearStatementFault()
{
    if (backend_)
        backend_->failStatement(0);
}

bool Database::inTransaction()
{
    return isConnected() && backend_->inTransaction();
}

void Database::startTransaction()
{
    Backend &db = backend();
    if (db.inTransaction())
        throw DbError(QStringLiteral("Já existe uma transação ativa no banco '%1'.").arg(name_));
    db.beginTransaction();
    // Checked again after beginning, so that a backend reporting no transaction fails here rather
    // than later.
    if (!db.inTransaction())
        throw DbError(QStringLiteral("A transação não foi iniciada no banco '%1'.").arg(name_));
    // Serials only grow, so each transaction of this object gets a number that no earlier one had;
    // 0 means none.
    inTransactionSerial_ = ++lastTransactionSerial_;
}

void Database::commit()
{
    if (!inTransaction())
        throw DbError(QStringLiteral("Não há transação ativa no banco '%1'.").arg(name_));
    backend_->commitTransaction();
    inTransactionSerial_ = 0;
}

void Database::rollback()
{
    // Unlike commit, rolling back with no transaction open does nothing.
    if (!inTransaction())
        return;
    // The serial is recorded before the backend call, so the transaction is marked even if that
    // call throws.
    if (inTransactionSerial_ != 0)
        rolledBack_.insert(inTransactionSerial_);
    inTransactionSerial_ = 0;
    backend_->rollbackTransaction();
}

qint64 Database::execute(const QString &oracleSql, const QVariantMap &values)
{
    Backend &db = backend();
    const auto translation = db.translate(oracleSql);
    return db.execute(
        *translation,
        [&](const QString &name) {
            // Names match case-insensitively; a missing value throws only when the backend asks
            // for that parameter.
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                    return it.value();
            }
            throw DbError(QStringLiteral("Parâmetro '%1' sem valor.").arg(name));
        },
        nullptr);
}

TransactionGuard::TransactionGuard(Database &database, Mode mode)
    : database_(database)
{
    // Mode::Start always begins a transaction, and startTransaction throws if one is already open.
    // Any other mode joins an open transaction and owns it only when it had to start one.
    if (mode == Mode::Start || !database_.inTransaction()) {
        database_.startTransaction();
        owns_ = true;
    }
    // Comparing this serial later shows whether the transaction was ended or replaced in the
    // meantime.
    serial_ = database_.transactionSerial();
    if (!database_.inTransaction())
        throw DbError(
            QStringLiteral("A transação não foi iniciada no banco '%1'.").arg(database_.name()));
}

TransactionGuard::~TransactionGuard()
{
    // Only a transaction of its own, and only while it is still the one it began.
    if (!owns_ || done_ || database_.transactionSerial() != serial_)
        return;
    try {
        database_.rollback();
    } catch (const DbError &) {
        // Rolling back while another error unwinds: that first error is the one to report.
    }
}

void TransactionGuard::commit()
{
    // A joined transaction that ended under the guard also fails here. A guard that does not own
    // the transaction commits nothing and leaves the commit to the owner.
    if (!database_.inTransaction() || database_.transactionSerial() != serial_)
        throw DbError(QStringLiteral("A transação do banco '%1' terminou antes do fim da "
                                     "operação: nada foi confirmado.")
                          .arg(database_.name()));
    if (owns_)
        database_.commit();
    // Setting done_ keeps the destructor from rolling back after a successful commit.
    done_ = true;
}

} // namespace korva::db
