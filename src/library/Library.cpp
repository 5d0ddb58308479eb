#include "library/Library.h"

#include "module/Session.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QApplication>

#include <memory>

namespace korva::library {

namespace {

// Modeless lists still open, closed by LibExit.
QList<QPointer<service_orders::TF_Ordem_Servico>> &modelessLists()
{
    static QList<QPointer<service_orders::TF_Ordem_Servico>> lists;
    return lists;
}

// The application object the module made for a host that had none; freed by LibExit.
std::unique_ptr<QApplication> &ownApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

// Windows need a QApplication: a host that calls in before creating its own gets one made
// here. A host running a non-GUI application object cannot have one (there is only ever one
// application object), so the module refuses to start rather than abort the process.
bool ensureApplication()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (qobject_cast<QApplication *>(application))
        return true;
    if (application) {
        qCritical("Módulo de ordens de serviço: o programa hospedeiro criou uma aplicação sem "
                  "janelas (QCoreApplication); as janelas do módulo precisam de QApplication.");
        return false;
    }
    static int argc = 1;
    static char name[] = "korva-os";
    static char *argv[] = {name, nullptr};
    ownApplication() = std::make_unique<QApplication>(argc, argv);
    return true;
}

// Runs an exported function's body: nothing may cross the C boundary; errors reach the
// application's exception hook (the error window after DBSync).
void exported(const std::function<void()> &body)
{
    if (!ensureApplication())
        return;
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

QPointer<service_orders::TF_Ordem_Servico> &F_Ordem_Servico()
{
    static QPointer<service_orders::TF_Ordem_Servico> list;
    return list;
}

void loadLibrary()
{
    module::createSession();
}

void showServiceOrders(bool modal)
{
    auto *form = new service_orders::TF_Ordem_Servico;
    F_Ordem_Servico() = form;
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
    module::freeSession();
    // Last, the application object the module made itself, once none of its windows is left.
    ownApplication().reset();
}

} // namespace korva::library

extern "C" {

void Ex_F_Ordem_Servico(void *, bool modal)
{
    korva::library::exported([modal] { korva::library::showServiceOrders(modal); });
}

void DBSync(void *, const char *connectionName, void *)
{
    const QString name = QString::fromUtf8(connectionName ? connectionName : "");
    korva::library::exported([&name] { korva::module::syncSession(name); });
}

void LibExit(void)
{
    try {
        korva::library::unloadLibrary();
    } catch (const std::exception &error) {
        korva::ui::handleException(nullptr, error);
    }
}
}
