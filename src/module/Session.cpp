#include "module/Session.h"

#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Relatorio.h"
#include "module/DataModule_Library.h"
#include "module/TF_Erro.h"
#include "module/U_KORVA.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"

namespace korva::module {

namespace {

template<typename T> void freeObject(QPointer<T> &reference)
{
    // The reference is cleared before the object goes, so nothing reaches a freed window.
    T *object = reference.data();
    reference.clear();
    delete object;
}

int languageOf(const db::Database &database)
{
    bool ok = false;
    const int language = database.param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    return ok ? language : ui::Portuguese; // the dispatcher takes anything outside 1-3 as 1
}

} // namespace

SessionObjects &globals()
{
    static SessionObjects objects;
    return objects;
}

bool sessionCreated()
{
    return globals().DataModule_Library != nullptr;
}

void createSession()
{
    if (sessionCreated())
        return;
    // The suite's session objects on the module's own connections, as on the host's.
    suite::registerSqliteSuite();
    suite::registerPostgresSuite();
    SessionObjects &g = globals();
    // The grid toolkit needs no start-up of its own inside a library.
    g.F_PesquisaGlobal = new framework::TF_PesquisaGlobal;
    g.F_PesquisaGlobal2 = new framework::TF_PesquisaGlobal2;
    g.F_PesquisaGlobal5 = new framework::TF_PesquisaGlobal5;
    g.F_Erro = new TF_Erro;
    g.DataModule_Library = new TDataModule_Library;
    // The report templates print the current company's logo.
    framework::setCompanyLogoSource([] { return LogotipoEmpresa(); });
    // The short date format dd/mm/yyyy is the one of the module's value texts (ValueText.h),
    // whatever the workstation's.
}

void syncSession(const QString &hostConnectionName)
{
    SessionObjects &g = globals();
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

void freeSession()
{
    SessionObjects &g = globals();
    freeObject(g.F_PesquisaGlobal);
    freeObject(g.F_PesquisaGlobal2);
    freeObject(g.F_PesquisaGlobal5);
    freeObject(g.F_Erro);
    freeObject(g.DataModule_Library);
    framework::setCompanyLogoSource({});
    // The grid toolkit has nothing to finalise.
}

} // namespace korva::module
