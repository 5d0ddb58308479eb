#pragma once

#include <QPointer>
#include <QString>

namespace korva::framework {
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
} // namespace korva::framework

namespace korva::module {

class TDataModule_Library;
class TF_Erro;

// What every screen of the session shares: the three search dialogs, the error window and
// the data module with the connection. Alive from the library's load to LibExit; screens
// reach them here, never through the library's entry point.
struct SessionObjects
{
    QPointer<framework::TF_PesquisaGlobal> F_PesquisaGlobal;
    QPointer<framework::TF_PesquisaGlobal2> F_PesquisaGlobal2;
    QPointer<framework::TF_PesquisaGlobal5> F_PesquisaGlobal5;
    QPointer<TF_Erro> F_Erro;
    QPointer<TDataModule_Library> DataModule_Library;
};
SessionObjects &globals();

// The start-up block: creates the objects in their order. Needs the application object;
// does nothing when they exist already.
void createSession();
bool sessionCreated();

// Adopts the host's connection, its parameters and its language, and sends every unhandled
// error to the error window.
void syncSession(const QString &hostConnectionName);

// Frees the objects in their order, each reference cleared before its object goes.
void freeSession();

} // namespace korva::module
