#pragma once

#include <QString>

#include <stdexcept>

namespace korva::db {

// Every failure of the database layer: a client or server error keeps the server's own
// message text untouched, so that the error window can have it translated by the database.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &statement = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , statement_(statement)
    {}

    const QString &message() const { return message_; }
    // The backend statement that failed, for technical details; empty when none ran.
    const QString &statement() const { return statement_; }

private:
    QString message_;
    QString statement_;
};

} // namespace korva::db
