#pragma once

#include <QPointer>
#include <QString>

namespace korva::framework {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
} // namespace korva::framework

namespace korva::service_orders {
class TF_Ordem_Servico;
}

namespace korva::module {

class TDataModule_Library;
class TF_Erro;

// The module's global objects, alive from the library's load to LibExit.
struct LibraryGlobals
{
    QPointer<framework::TF_PesquisaGlobal> F_PesquisaGlobal;
    QPointer<framework::TF_PesquisaGlobal2> F_PesquisaGlobal2;
    QPointer<framework::TF_PesquisaGlobal5> F_PesquisaGlobal5;
    QPointer<TF_Erro> F_Erro;
    QPointer<TDataModule_Library> DataModule_Library;
    // The last service-order list created; modeless ones live until LibExit.
    QPointer<service_orders::TF_Ordem_Servico> F_Ordem_Servico;
};
LibraryGlobals &globals();

// The start-up block of the library: needs the application object. Does nothing when the
// globals exist already.
void loadLibrary();
bool libraryLoaded();

// The bodies of the exported functions. They may throw; the exports do not.
void syncDatabase(const QString &hostConnectionName);
void showServiceOrders(bool modal);
void unloadLibrary();

} // namespace korva::module

// The library's interface to the host (C linkage, the only exported symbols).
extern "C" {
__attribute__((visibility("default"))) void Ex_F_Ordem_Servico(void *reserved, bool modal);
__attribute__((visibility("default"))) void DBSync(void *reserved, const char *connectionName,
                                                   void *reserved2);
__attribute__((visibility("default"))) void LibExit(void);
}
