#pragma once

// The statements of the service-order list (TF_Ordem_Servico), in the suite's Oracle dialect.

#include <QString>
#include <QStringList>

namespace korva::service_orders::ordem_servico_sql {

// The sequence of the orders' keys and numbers.
QString orderSequence();

// The marker that the field condition of Localizar replaces.
QString filterMarker();

// The list as the form opens it: every company, no field condition. Parameters Data_Inicial
// and Data_Final; the situations listed are those under key 1 of KORVA.CLAUSULA_IN.
QString initialList();
// The list of every Localizar: besides those, EMPRESA (0 for any) and the filter marker.
QString locateList();

// Whether the outer select computes the column: the field condition cannot name it.
bool isOuterColumn(const QString &field);

// The stored-row statements of the list's dataset. The modify and the delete compare the row
// version (VERSAO_REGISTRO) as read.
QStringList modifyOrder();
QStringList insertOrder();
QStringList deleteOrder();
// The row version of the order OS as the database holds it.
QString orderVersion();

// How many other orders have the number: parameters NUMERO and, for a stored order,
// SEQUENCIAL (its own key, left out).
QStringList countOrdersWithNumber(bool storedOrder);

// The situation the database reports for the order OS (pre-closing, closing and their
// cancellations show it).
QString orderSituation();

// The companies of the filter, "< Todas >" (key 0) among them.
QString companies();

} // namespace korva::service_orders::ordem_servico_sql
