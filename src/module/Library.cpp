#include "Library.h"

#include "DataModule_Library.h"
#include "Guard.h"
#include "Messages.h"
#include "PostgresSuite.h"
#include "SuiteDatabase.h"
#include "TF_Erro.h"
#include "TF_Ordem_Servico.h"
#include "TF_PesquisaGlobal.h"
#include "U_KORVA.h"

#include <memory>

namespace korva::module {

namespace {

// Modeless lists still open, closed by LibExit.
QList<QPointer<service_orders::TF_Ordem_Servico>> &modelessLists()
{
    static QList<QPointer<service_orders::TF_Ordem_Servico>> lists;
    return lists;
}

template<typename T> void freeGlobal(QPointer<T> &global)
{
    // The reference is cleared before the object goes, so nothing reaches a freed window.
    T *object = global.data();
    global.clear();
    delete object;
}

int languageOf(const db::Database &database)
{
    bool ok = false;
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : ui::Portuguese; // the dispatcher takes anything outside 1-3 as 1
}

// Runs an exported function's body: nothing may cross the C boundary; errors reach the
// application's exception hook (the error window after DBSync).
void exported(const std::function<void()> &body)
{
    try {
        loadLibrary();
        body();
    } catch (const std::exception &error) {
        ui::handleException(nullptr, error);
    } catch (...) {
        ui::MessageDlg(QStringLiteral("Erro inesperado no módulo de ordens de serviço."),
                       ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
    }
}

} // namespace

LibraryGlobals &globals()
{
    static LibraryGlobals objects;
    return objects;
}

bool libraryLoaded()
{
    return globals().DataModule_Library != nullptr;
}

void loadLibrary()
{
    if (libraryLoaded())
        return;
    // The suite's session objects on the module's own connections, as on the host's.
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    LibraryGlobals &g = globals();
    // The grid toolkit needs no start-up of its own inside a library.
    g.F_PesquisaGlobal = new framework::TF_PesquisaGlobal;
    g.F_PesquisaGlobal2 = new framework::TF_PesquisaGlobal2;
    g.F_PesquisaGlobal5 = new framework::TF_PesquisaGlobal5;
    g.F_Erro = new TF_Erro;
    g.DataModule_Library = new TDataModule_Library;
    // The short date format dd/mm/yyyy is the one of the module's value texts (ValueText.h),
    // whatever the workstation's.
}

void syncDatabase(const QString &hostConnectionName)
{
    LibraryGlobals &g = globals();
    // The application object and its window exist: the host made them before loading us.
    ui::setExceptionHook([](QObject *sender, const std::exception &error) {
        if (TF_Erro *window = globals().F_Erro)
            window->Translate(sender, error);
        else
            ui::MessageDlg(ui::errorText(error), ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
    });
    db::Database &database = g.DataModule_Library->Database1;
    database.close();
    database.attach(hostConnectionName);
    const QString lines = LeParametrosSessao();
    database.attach(QString());
    database.setParams(lines.isEmpty() ? QStringList() : lines.split(u'\n'));
    database.attach(hostConnectionName);
    g.DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageOf(database));
}

void showServiceOrders(bool modal)
{
    LibraryGlobals &g = globals();
    auto *form = new service_orders::TF_Ordem_Servico;
    g.F_Ordem_Servico = form;
    if (!modal) {
        modelessLists().append(form);
        form->ExibeJanela(false);
        return;
    }
    std::unique_ptr<service_orders::TF_Ordem_Servico> owner(form);
    form->ExibeJanela(true);
}

void unloadLibrary()
{
    // Windows still open first (a modeless list with whatever it opened), then the hook, so
    // that no error reaches the error window once it is gone.
    for (QPointer<service_orders::TF_Ordem_Servico> &list : modelessLists())
        delete list.data();
    modelessLists().clear();
    ui::clearExceptionHook();

    LibraryGlobals &g = globals();
    freeGlobal(g.F_PesquisaGlobal);
    freeGlobal(g.F_PesquisaGlobal2);
    freeGlobal(g.F_PesquisaGlobal5);
    freeGlobal(g.F_Erro);
    freeGlobal(g.DataModule_Library);
    // The grid toolkit has nothing to finalise.
}

} // namespace korva::module

extern "C" {

void Ex_F_Ordem_Servico(void *, bool modal)
{
    korva::module::exported([modal] { korva::module::showServiceOrders(modal); });
}

void DBSync(void *, const char *connectionName, void *)
{
    const QString name = QString::fromUtf8(connectionName ? connectionName : "");
    korva::module::exported([&name] { korva::module::syncDatabase(name); });
}

void LibExit(void)
{
    try {
        korva::module::unloadLibrary();
    } catch (const std::exception &error) {
        korva::ui::handleException(nullptr, error);
    }
}
}
