#pragma once

#include <QStringList>

namespace korva::db {

// The statements that write a dataset's cached changes. Their parameters name columns of the
// dataset (the value as it is now) or OLD_ plus a column (the value as it was read).
struct UpdateSql
{
    QStringList modifySql;
    QStringList insertSql;
    QStringList deleteSql;
};

} // namespace korva::db
