#pragma once

#include <QStringList>

struct sqlite3;

namespace korva::test {

// Records the statements the database runs on one SQLite connection.
class StatementLog
{
public:
    explicit StatementLog(const QString &qtConnectionName);
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    QStringList statements() const { return statements_; }
    bool ran(const QString &fragment) const; // any statement containing it, ignoring case

private:
    static int trace(unsigned type, void *context, void *statement, void *);
    sqlite3 *db_;
    QStringList statements_;
};

} // namespace korva::test
