#pragma once

#include <QString>

namespace korva::host {

// The module's shared library, loaded with dlopen, and its three exported functions.
class ModuleLibrary
{
public:
    explicit ModuleLibrary(const QString &path); // throws when it does not load
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    static QString besideHost(); // libkorva_os.so in the host's folder
    // The one beside the host (a build folder), else the one installed with the host.
    static QString defaultPath();

    void DBSync(const QString &connectionName) const;
    void Ex_F_Ordem_Servico(bool modal) const;
    void LibExit() const;

private:
    using DBSyncFunction = void (*)(void *, const char *, void *);
    using ShowFunction = void (*)(void *, bool);
    using ExitFunction = void (*)();

    void *handle_ = nullptr;
    DBSyncFunction dbSync_ = nullptr;
    ShowFunction show_ = nullptr;
    ExitFunction exit_ = nullptr;
};

} // namespace korva::host
