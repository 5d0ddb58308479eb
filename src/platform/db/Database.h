#pragma once

#include "platform/db/Backend.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

namespace korva::db {

// The name of the module's one connection, which every statement names (ignoring case).
inline constexpr QLatin1String DataBaseName("Data_Base");

// A named connection ("Data_Base"). It either borrows an open Qt SQL connection from the host
// (attach) or logs in by itself with its parameter list, and then runs afterConnect.
// Names compare case-insensitively; statements find their connection by name.
class Database : public QObject
{
    Q_OBJECT

public:
    explicit Database(const QString &name = db::DataBaseName, QObject *parent = nullptr);
    ~Database() override;

    static Database *find(const QString &name);
    static Database &byName(const QString &name); // throws DbError when none has that name

    const QString &name() const { return name_; }

    // One "KEY=value" per line. The keys SERVER NAME, USER NAME and PASSWORD serve the login.
    const QStringList &params() const { return params_; }
    void setParams(const QStringList &params) { params_ = params; }
    QString param(const QString &key) const; // empty when absent; keys ignore case

    // Runs after every login of the connection's own, never after attach. An exception
    // thrown here fails the login and closes the connection again.
    std::function<void(Database &)> afterConnect;

    // Borrows the host's open Qt SQL connection by its connection name; an empty name
    // detaches. Either way the open datasets and any connection of our own are closed first.
    // A borrowed connection is never closed by us.
    void attach(const QString &qtConnectionName);
    bool isConnected() const { return backend_ != nullptr; }
    bool isBorrowed() const { return borrowed_; }
    // The Qt connection in use, empty when not connected.
    QString connectionName() const { return connectionName_; }

    void open();  // logs in with the parameters when not connected
    void close(); // closes the datasets, then our own connection or the borrowed one

    // Connects on first use, as a statement needing the connection would.
    Backend &backend();

    bool inTransaction();
    void startTransaction(); // refuses a second one
    void commit();
    void rollback(); // does nothing without a transaction
    // True when changes written in transaction `serial` still stand: committed, still open,
    // or written outside any transaction (serial 0).
    bool stillWritten(quint64 serial) const { return !rolledBack_.contains(serial); }
    quint64 transactionSerial() const { return inTransactionSerial_; }

    // Checks a login's password before the connection is used (the suite database keeps its
    // users); throws DbError to refuse. Without a verifier every login is let through.
    using LoginVerifier = std::function<void(const QString &qtConnectionName, const QString &user,
                                             const QString &password)>;
    static void setLoginVerifier(LoginVerifier verifier);

    // For tests: the nth statement of the connection from now on fails (Backend::failStatement);
    // 0 or clearStatementFault switches it off. A new connection starts without it.
    void failStatement(int n) { backend().failStatement(n); }
    void clearStatementFault();
    bool statementFaultPending() const { return backend_ && backend_->statementFaultPending(); }

    // Runs one statement with named values; returns the rows it changed.
    qint64 execute(const QString &oracleSql, const QVariantMap &values = {});

Q_SIGNALS:
    void aboutToClose();

private:
    void login();
    void connectTo(const QString &qtConnectionName, bool borrowed);
    void dropConnection();

    QString name_;
    QStringList params_;
    std::unique_ptr<Backend> backend_;
    QString connectionName_;
    bool borrowed_ = false;
    quint64 inTransactionSerial_ = 0;
    quint64 lastTransactionSerial_ = 0;
    QSet<quint64> rolledBack_;
};

// Runs a multi-statement action in one transaction. `Start` begins one and refuses when one is
// already open; `AdoptOrStart` joins the transaction already open, if any. Whoever begins a
// transaction ends it: the guard commits its own on commit() and rolls it back unless
// committed; an adopted one it neither commits nor rolls back, its opener does.
class TransactionGuard
{
public:
    enum class Mode { Start, AdoptOrStart };

    explicit TransactionGuard(Database &database, Mode mode = Mode::Start);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool ownsTransaction() const { return owns_; }
    // Commits a transaction of its own; for an adopted one, checks that it is still open.
    void commit();

private:
    Database &database_;
    quint64 serial_ = 0;
    bool owns_ = false;
    bool done_ = false;
};

} // namespace korva::db
