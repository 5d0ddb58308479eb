/*
 * Loads the module's shared library with dlopen and resolves its three exported entry points in
 * the constructor, so a library lacking any of them throws std::runtime_error at once rather than
 * at the first call. The wrapper methods then only forward to the stored function pointers.
 */
#include "ModuleLibrary.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#include <stdexcept>

namespace korva::host {

namespace {

// A null address from dlsym is treated as an absent export and thrown, with the symbol's name in
// the message.
void *symbol(void *handle, const char *name)
{
    void *address = dlsym(handle, name);
    if (!address)
        throw std::runtime_error(std::string("A biblioteca do módulo não exporta ") + name + ".");
    return address;
}

} // namespace

ModuleLibrary::ModuleLibrary(const QString &path)
{
    // RTLD_NOW resolves all of the library's undefined symbols during dlopen, so a library that
    // cannot link fails here. RTLD_LOCAL keeps its symbols out of lookups made for libraries
    // loaded later.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error("Não foi possível carregar o módulo: " + std::string(dlerror()));
    // The addresses are cast to the signatures declared in the header, and nothing checks that the
    // library's functions really have them.
    dbSync_ = reinterpret_cast<DBSyncFunction>(symbol(handle_, "DBSync"));
    show_ = reinterpret_cast<ShowFunction>(symbol(handle_, "Ex_F_Ordem_Servico"));
    exit_ = reinterpret_cast<ExitFunction>(symbol(handle_, "LibExit"));
}

QString ModuleLibrary::besideHost()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libkorva_os.so");
}

// The copy in the build folder wins when it exists. Otherwise the path is built from the
// compile-time relative folder without checking that the file is there.
QString ModuleLibrary::defaultPath()
{
    const QString beside = besideHost();
    if (QFile::exists(beside))
        return beside;
    // Relative to the host, so that an installed tree works wherever it was unpacked.
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/" KORVA_MODULE_DIR_FROM_HOST "/libkorva_os.so");
}

void ModuleLibrary::DBSync(const QString &connectionName) const
{
    // The first and third arguments are always null, and the name is passed as a UTF-8 C string
    // that lives only until the call returns.
    dbSync_(nullptr, connectionName.toUtf8().constData(), nullptr);
}

void ModuleLibrary::Ex_F_Ordem_Servico(bool modal) const
{
    show_(nullptr, modal);
}

void ModuleLibrary::LibExit() const
{
    exit_();
}

} // namespace korva::host
