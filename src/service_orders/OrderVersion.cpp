/*
 * Writes cached order changes and carries the database's new row version into the current row.
 * writeOrders applies the updates inside a transaction and reads the version with writtenVersion
 * before committing. It then commits the cache and puts the version in with keepVersion.
 */
#include "service_orders/OrderVersion.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"

#include <vector>

namespace korva::service_orders {

namespace {

const QString versionField = QStringLiteral("VERSAO_REGISTRO");
const QString keyField = QStringLiteral("SEQUENCIAL_ORDEM_SERVICO");

} // namespace

void writeOrders(db::Query &orders)
{
    QVariant version;
    {
        db::TransactionGuard transaction(db::Database::byName(orders.databaseName()),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        orders.applyUpdates();
        version = writtenVersion(orders);
        transaction.commit();
    }
    // The cache is committed only after the transaction commits; an exception earlier leaves the
    // block and skips this and keepVersion.
    orders.commitUpdates();
    keepVersion(orders, version);
}

QVariant writtenVersion(db::Query &orders)
{
    const db::UpdateStatus status = orders.updateStatus();
    if (status != db::UpdateStatus::Modified && status != db::UpdateStatus::Inserted)
        return {};
    // The update does not write the key: a stored row is found by the key it was read with.
    const db::Field key = orders.fieldByName(keyField);
    db::Query read(orders.databaseName());
    read.setSql(ordem_servico_sql::orderVersion());
    read.paramByName(QStringLiteral("OS"))
        .setValue(status == db::UpdateStatus::Inserted ? key.value() : key.oldValue());
    read.Open();
    return read.isEmpty() ? QVariant() : read.field(0).value();
}

void keepVersion(db::Query &orders, const QVariant &version)
{
    if (version.isNull() || orders.state() != db::DatasetState::Browse || orders.isEmpty())
        return;
    const int column = orders.fieldIndex(versionField);
    if (column < 0)
        return;
    std::vector<QVariant> values;
    // Every column keeps its present value except the version, so the refresh changes nothing else
    // in the row.
    for (int i = 0; i < orders.fieldCount(); ++i)
        values.push_back(i == column ? version : orders.field(i).value());
    orders.refreshCurrentRow(values);
}

} // namespace korva::service_orders
