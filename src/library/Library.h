#pragma once

#include <QPointer>

namespace korva::service_orders {
class TF_Ordem_Servico;
}

namespace korva::library {

// The last service-order list created; modeless ones live until LibExit.
QPointer<service_orders::TF_Ordem_Servico> &F_Ordem_Servico();

// The start-up block, once the host has an application object (or the module made one).
// Does nothing when the session's objects exist already.
void loadLibrary();

// The bodies of the exported functions. They may throw; the exports do not.
void showServiceOrders(bool modal);
void unloadLibrary();

} // namespace korva::library

// The library's interface to the host (C linkage, the only exported symbols).
extern "C" {
__attribute__((visibility("default"))) void Ex_F_Ordem_Servico(void *reserved, bool modal);
__attribute__((visibility("default"))) void DBSync(void *reserved, const char *connectionName,
                                                   void *reserved2);
__attribute__((visibility("default"))) void LibExit(void);
}
