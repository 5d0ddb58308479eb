#pragma once

// The row version of a stored order (KORVA_MAN.ORDEM_SERVICO.VERSAO_REGISTRO): the database
// sets it one higher at every update of the row, and the list's update and delete compare it
// as read, so that nobody's save is written over a change stored since the row was read. After
// its own write, a row must carry the version that write got, or the same user's next save of
// it would be refused as stale.

#include <QVariant>

namespace korva::db {
class Query;
}

namespace korva::service_orders {

// Writes the cached changes of a dataset of orders (with the key and VERSAO_REGISTRO among its
// columns) in one transaction, adopting an open one; then the current row carries the version
// the database gave it. A refused write throws and leaves the changes cached.
void writeOrders(db::Query &orders);

// The version the database gave the current order in this transaction's write; null when the
// current row has no change written. Read inside the write's transaction, it is that write's
// and no later one's.
QVariant writtenVersion(db::Query &orders);

// Puts a version read so into the current row (in browse state) as if read with it; a null one
// leaves the row as it is.
void keepVersion(db::Query &orders, const QVariant &version);

} // namespace korva::service_orders
