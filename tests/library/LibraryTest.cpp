// The module as the host sees it: the exported functions on a real database file.

#include "library/Library.h"

#include "database/Passwords.h"
#include "framework/PlainForms.h"
#include "framework/TF_PesquisaGlobal.h"
#include "HostFixture.h"
#include "module/DataModule_Library.h"
#include "module/Session.h"
#include "module/TF_Erro.h"
#include "module/U_KORVA.h"
#include "module/WorkstationClock.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/Guard.h"
#include "ScriptedDialogs.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QApplication>
#include <QUuid>

#include <gtest/gtest.h>

using namespace korva;
using module::globals;

namespace {

// The module on the host's connection, on both backends.
class LibraryTest : public ::testing::TestWithParam<test::BackendKind>
{
protected:
    void SetUp() override { library::loadLibrary(); }

    // Runs after every test. LibExit frees the module's globals so the next test's loadLibrary
    // starts from nothing. The workstation clock override is cleared so that a clock one test sets
    // does not leak into the next.
    void TearDown() override
    {
        LibExit();
        module::setWorkstationClock(nullptr);
    }

    // Hands the module the host's connection by its name, as the host does through DBSync. Every
    // test in this file calls it before it uses the module's database.
    void sync() { DBSync(nullptr, host.connectionName().toUtf8().constData(), nullptr); }

    // The database object lives in the module's data module global, so it can be reached only
    // between loadLibrary and LibExit.
    db::Database &moduleDatabase() { return globals().DataModule_Library->Database1; }
    int language() { return globals().DataModule_Library->language(); }

    // Built from GetParam when the fixture is constructed, which is before SetUp runs, so each
    // test instance gets its own host database on its backend.
    test::HostFixture host{GetParam()};
};

// What needs the server's clock to stand still or a file's own users: SQLite only.
class LibraryOnFileTest : public LibraryTest
{
};

// LibraryTest runs on every backend that allBackends lists. LibraryOnFileTest runs on SQLite
// alone.
INSTANTIATE_TEST_SUITE_P(Backends, LibraryTest, ::testing::ValuesIn(test::allBackends()),
                         test::BackendName());
INSTANTIATE_TEST_SUITE_P(File, LibraryOnFileTest, ::testing::Values(test::BackendKind::Sqlite),
                         test::BackendName());

TEST_P(LibraryTest, DBSyncAdoptsTheHostsParametersOnceAndKeepsTheHostsSession)
{
    // Rows whose key starts with "*BDE*" are the ones DBSync consumes. The "OUTRO*BDE*" row has
    // the marker in the middle, not at the start, so it must survive.
    host.writeSessionRow(QStringLiteral("*BDE*SERVER NAME"), host.serverName(), 1);
    host.writeSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("DEMO"), 2);
    host.writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 3);
    host.writeSessionRow(QStringLiteral("OUTRO*BDE*"), QStringLiteral("fica"), 4);
    // Sets company 1 in the host's session, so the EmpresaAtual check below can show that the
    // module shares that session.
    host.hostDatabase().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));

    sync();

    // The parameters keep the rows' order with the "*BDE*" prefix stripped, so "*BDE*USER NAME"
    // becomes "USER NAME=DEMO".
    EXPECT_EQ(moduleDatabase().params(),
              QStringList({QStringLiteral("SERVER NAME=") + host.serverName(),
                           QStringLiteral("USER NAME=DEMO"), QStringLiteral("LANGUAGE=2")}));
    EXPECT_EQ(language(), 2);
    EXPECT_TRUE(moduleDatabase().isBorrowed());
    // Only the row without the prefix is left, so DBSync deletes each row it reads.
    EXPECT_EQ(host.sessionRows(), QStringList{QStringLiteral("OUTRO*BDE*=fica")});
    // The module works in the host's session: its user and its company.
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("DEMO"));
    EXPECT_EQ(EmpresaAtual().toInt(), 1);
    EXPECT_TRUE(ui::hasExceptionHook());

    // The rows were read once: a second call finds none.
    sync();
    // With no rows left, the parameters come back empty and the language falls back to 1. The user
    // is still DEMO because the module still works on the host's connection.
    EXPECT_TRUE(moduleDatabase().params().isEmpty());
    EXPECT_EQ(language(), 1);
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("DEMO"));
}

TEST_P(LibraryTest, LanguageParameterFallsBackToPortuguese)
{
    const struct
    {
        const char *value; // nullptr: no LANGUAGE row
        int language;
    } cases[] = {{nullptr, 1}, {"3", 3}, {"2", 2}, {"1", 1},
                 {"abc", 1},   {"0", 1}, {"4", 1}, {"", 1}};
    // Each sync consumes the row it reads, so a case starts with no LANGUAGE row unless it writes
    // one. The first case, with nullptr, therefore sees none. Only "1", "2" and "3" are kept; "0",
    // "4", "abc" and "" all give 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        if (c.value)
            host.writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QString::fromUtf8(c.value), 1);
        sync();
        EXPECT_EQ(language(), c.language);
    }
}

TEST_P(LibraryTest, LanguageThreeSwitchesOpenAndLaterWindowsToEnglish)
{
    sync();
    Ex_F_Ordem_Servico(nullptr, false);
    QPointer<service_orders::TF_Ordem_Servico> first = library::F_Ordem_Servico();
    ASSERT_TRUE(first && first->isVisible());
    EXPECT_EQ(first->B_Sair->text(), QStringLiteral("&Sair"));

    // A window that is already open is relabelled when the language changes, without being
    // reopened.
    host.writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    sync();
    EXPECT_EQ(first->B_Sair->text(), QStringLiteral("E&xit"));

    // Windows opened after the switch also come up in English: both the exit button and the exit
    // menu item.
    Ex_F_Ordem_Servico(nullptr, false);
    EXPECT_EQ(library::F_Ordem_Servico()->B_Sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(library::F_Ordem_Servico()->Sair1->text(), QStringLiteral("E&xit"));
}

TEST_P(LibraryOnFileTest, ModalListChecksTheClocksThreeHoursEitherWay)
{
    const QString warning =
        QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
    // A frozen server clock makes each offset below exact.
    const QDateTime server(QDate(2026, 12, 16), QTime(12, 0));
    host.freezeServerClock(server);
    sync();
    const struct
    {
        qint64 workstationOffsetSeconds;
        bool opens;
    } cases[] = {{0, true},
                 {3 * 3600, true},
                 {-3 * 3600, true},
                 {3 * 3600 + 1, false},
                 {-3 * 3600 - 1, false},
                 {26 * 3600, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.workstationOffsetSeconds);
        // The lambda captures c by reference. This is valid only because the modal call finishes
        // inside the same loop pass.
        module::setWorkstationClock([&] { return server.addSecs(c.workstationOffsetSeconds); });
        test::ScriptedDialogs dialogs;
        test::ModalScript windows;
        QPointer<service_orders::TF_Ordem_Servico> shown;
        // The script closes the modal list with Cancel as soon as it is shown, and records which
        // window it was.
        windows.then([&](QDialog &dialog) {
            shown = qobject_cast<service_orders::TF_Ordem_Servico *>(&dialog);
            dialog.done(ui::mrCancel);
        });
        Ex_F_Ordem_Servico(nullptr, true);
        // shown is a QPointer, so it turns null once the closed dialog is deleted.
        EXPECT_EQ(bool(shown), false) << "a modal list is freed when it closes";
        EXPECT_EQ(windows.shown(),
                  c.opens ? QStringList{QStringLiteral("F_Ordem_Servico")} : QStringList());
        EXPECT_EQ(dialogs.texts(), c.opens ? QStringList() : QStringList{warning});
        // A refused list shows a single warning with only an OK button.
        if (!c.opens) {
            EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Warning);
            EXPECT_EQ(dialogs.messages().front().buttons, ui::MsgDlgButtons(ui::MsgDlgButton::Ok));
        }
        EXPECT_EQ(library::F_Ordem_Servico(), nullptr);
    }
}

TEST_P(LibraryOnFileTest, ModelessListNeverChecksTheClock)
{
    host.freezeServerClock(QDateTime(QDate(2026, 12, 16), QTime(12, 0)));
    sync();
    // The workstation is a full day ahead of the server. On the modal path that refuses the list,
    // as the 26-hour case above shows, yet here no warning appears.
    module::setWorkstationClock([] { return QDateTime(QDate(2026, 12, 17), QTime(12, 0)); });
    test::ScriptedDialogs dialogs;
    Ex_F_Ordem_Servico(nullptr, false);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    ASSERT_NE(library::F_Ordem_Servico(), nullptr);
    EXPECT_TRUE(library::F_Ordem_Servico()->isVisible());
    EXPECT_EQ(library::F_Ordem_Servico()->windowTitle(), QStringLiteral("Ordem Serviço"));
    EXPECT_TRUE(library::F_Ordem_Servico()->Q_Ordem_Servico->isOpen());
}

TEST_P(LibraryOnFileTest, OwnLoginRunsTheAfterConnectStatementsWithTheDefaultCompany)
{
    // A fresh password on each run, so only a login that actually uses these parameters can
    // succeed.
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    suite::setPassword(host.hostDatabase(), QStringLiteral("DEMO"), password);
    sync();
    db::Database &database = moduleDatabase();
    const QStringList login = {QStringLiteral("SERVER NAME=") + host.serverName(),
                               QStringLiteral("USER NAME=DEMO"),
                               QStringLiteral("PASSWORD=") + password};
    const struct
    {
        const char *company; // nullptr: no DEFAULT COMPANY
        int expected;
    } cases[] = {{"7", 7}, {"abc", 1}, {nullptr, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.company ? c.company : "(none)");
        // Attaching an empty name lets go of the host's connection, so the parameters set next
        // make the module log in by itself, as the isBorrowed check confirms.
        database.attach(QString());
        database.setParams(c.company ? login + QStringList{QStringLiteral("DEFAULT COMPANY=") +
                                                           QString::fromUtf8(c.company)}
                                     : login);
        EXPECT_EQ(EmpresaAtual().toInt(), c.expected);
        EXPECT_TRUE(database.isConnected());
        EXPECT_FALSE(database.isBorrowed());
    }

    database.attach(QString());
    // With a wrong password, the first call that needs the connection throws DbError, and the
    // database stays disconnected.
    database.setParams({login.at(0), login.at(1), QStringLiteral("PASSWORD=errada")});
    EXPECT_THROW(UsuarioBanco(), db::DbError);
    EXPECT_FALSE(database.isConnected());
}

TEST_P(LibraryTest, LibExitClosesOpenWindowsThenFreesTheGlobalsInOrder)
{
    sync();
    Ex_F_Ordem_Servico(nullptr, false);
    QStringList freed;
    // The name is read when the watch is set up, so the destroyed handler never touches an object
    // that is being torn down.
    const auto watch = [&freed](QObject *object) {
        const QString name = object->objectName();
        QObject::connect(object, &QObject::destroyed, [&freed, name] { freed << name; });
    };
    watch(library::F_Ordem_Servico());
    watch(globals().F_PesquisaGlobal);
    watch(globals().F_PesquisaGlobal2);
    watch(globals().F_PesquisaGlobal5);
    watch(globals().F_Erro);
    watch(globals().DataModule_Library);
    // The hook must not outlive the error window.
    bool hookAliveWhenErrorWindowFreed = true;
    // Records whether the exception hook still exists at the moment the error window is destroyed.
    // False means LibExit removed the hook first.
    QObject::connect(globals().F_Erro, &QObject::destroyed,
                     [&] { hookAliveWhenErrorWindowFreed = ui::hasExceptionHook(); });

    LibExit();

    EXPECT_EQ(freed,
              QStringList({QStringLiteral("F_Ordem_Servico"), QStringLiteral("F_PesquisaGlobal"),
                           QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("F_PesquisaGlobal5"),
                           QStringLiteral("F_Erro"), QStringLiteral("DataModule_Library")}));
    EXPECT_FALSE(hookAliveWhenErrorWindowFreed);
    EXPECT_FALSE(module::sessionCreated());
    // The module's named connection is no longer registered.
    EXPECT_EQ(db::Database::find(db::DataBaseName), nullptr);
    // The host's connection was only borrowed: it still works.
    EXPECT_EQ(host.host().value(QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.EMPRESA")).toInt(),
              1);
}

} // namespace
