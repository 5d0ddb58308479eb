// The second-user password confirmation: a real second login for the typed pair on both
// backends, the message of every refusal, the keys, and that the password is kept nowhere.

#include "database/Passwords.h"
#include "database/PostgresSuite.h"
#include "database/SuiteDatabase.h"
#include "module/Session.h"
#include "module/TF_Login_Confirmacao.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresBackend.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "ScratchDatabase.h"
#include "ScriptedDialogs.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTest>
#include <QUuid>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace korva;
using module::TF_Login_Confirmacao;

namespace {

const QString refused = QStringLiteral("Senha e usuário não combinam !");

// Every message Qt logs while it lives.
class MessageLog
{
public:
    MessageLog()
    {
        messages().clear();
        previous_ = qInstallMessageHandler(&MessageLog::record);
    }
    ~MessageLog() { qInstallMessageHandler(previous_); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    static QStringList &messages()
    {
        static QStringList all;
        return all;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

// What the second connection was when it was about to close.
struct SecondSession
{
    bool connected = false;
    QString user;         // USER as that connection sees it
    int serverLogins = 0; // PostgreSQL: the server's sessions logged in as the user
};

class LoginConfirmationTest : public ::testing::TestWithParam<test::BackendKind>
{
protected:
    LoginConfirmationTest()
        : costBefore_(suite::setPasswordHashCostForTests({1, 8192}))
    {}
    ~LoginConfirmationTest() override { suite::setPasswordHashCostForTests(costBefore_); }

    void SetUp() override
    {
        suite::registerSqliteSuite();
        suite::registerPostgresSuite();
        {
            const auto owner = scratch.connect({}, QStringLiteral("LoginOwner"));
            suite::installSchema(owner->database());
            owner->database().execute(
                QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                               "VALUES (1, 'Fundição Vale Verde S.A.')"));
            // The file's user table, or login roles of the server.
            suite::setPassword(owner->database(), user, secret);
            suite::setPassword(owner->database(), other, otherSecret);
        }
        // The host's connection as that user; DBSync hands the module no parameters, so the
        // main connection's list names neither the file nor the server.
        host = scratch.connect(user, QStringLiteral("Host"));
        module::createSession();
        module::syncSession(host->qtConnectionName());
    }

    void TearDown() override
    {
        ui::clearExceptionHook();
        module::freeSession();
    }

    bool onPostgres() const { return GetParam() == test::BackendKind::Postgres; }

    // Written by the database's owner, who may write every table.
    void asOwner(const QString &sql)
    {
        scratch.connect({}, QStringLiteral("LoginOwner"))->database().execute(sql);
    }

    static void activate(QWidget &window)
    {
        for (int i = 0; i < 10 && QApplication::activeWindow() != &window; ++i) {
            window.activateWindow();
            (void)QTest::qWaitForWindowActive(&window, 200);
            QApplication::processEvents();
        }
        ASSERT_EQ(QApplication::activeWindow(), &window);
    }

    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The window shown modally as a caller shows it; `drive` acts on it once it is active.
    // Returns the modal result.
    int confirm(TF_Login_Confirmacao &form,
                const std::function<void(TF_Login_Confirmacao &)> &drive)
    {
        modal.then([&](QDialog &) {
            activate(form);
            drive(form);
        });
        return form.ShowModal();
    }

    // Records the second connection as it is about to close.
    void watchSecondSession(TF_Login_Confirmacao &form)
    {
        QObject::connect(&form.Database_Login, &db::Database::aboutToClose, &form, [this, &form] {
            if (!form.Database_Login.isConnected())
                return;
            second.connected = true;
            db::Query who(form.Database_Login.name());
            who.setSql(QStringLiteral("SELECT USER U FROM DUAL"));
            who.Open();
            second.user = who.fieldByName(QStringLiteral("U")).asString();
            if (onPostgres())
                second.serverLogins = serverLogins();
        });
    }

    // The server's sessions whose login is the user (the main connection logged in as the
    // administrator and only then took the user's identity).
    int serverLogins()
    {
        return host
            ->value(QStringLiteral("SELECT COUNT(*) N FROM pg_stat_activity WHERE usename = :u"),
                    {{QStringLiteral("u"), user.toLower()}})
            .toInt();
    }

    // The Qt connections the module opened for a check and left behind.
    static QStringList secondConnections()
    {
        QStringList left;
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.contains(QLatin1String("Database_Senha"), Qt::CaseInsensitive))
                left << name;
        }
        return left;
    }

    test::ScratchDatabase scratch{GetParam()};
    // Users of this test only (a server's roles are shared by the tests running at once), with
    // passwords in lower case, as the window types them.
    static QString uniqueUser()
    {
        return QStringLiteral("CONF") +
               QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    }
    static QString uniquePassword()
    {
        return QStringLiteral("chave") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    const QString user = uniqueUser();
    const QString secret = uniquePassword();
    const QString other = uniqueUser();
    const QString otherSecret = uniquePassword();
    std::unique_ptr<test::TestConnection> host;
    test::ScriptedDialogs dialogs;
    test::ModalScript modal;
    SecondSession second;

private:
    suite::PasswordHashCost costBefore_;
};

// The user of the session, filled in on activation, confirms with the password: the window
// opens a connection of its own as that user, the database accepts it, and it is closed with
// the window. The main connection keeps its open transaction and what it wrote.
TEST_P(LoginConfirmationTest, TheSessionUsersPasswordConfirmsThroughASecondLogin)
{
    db::Database &main = db::Database::byName(db::DataBaseName);
    main.startTransaction();
    main.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                "VALUES (2, 'Laminação Rio Claro Ltda')"));

    TF_Login_Confirmacao form;
    watchSecondSession(form);
    const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
        EXPECT_EQ(w.Usuario->text(), user);
        EXPECT_EQ(QApplication::focusWidget(), w.Senha) << "the password is what is left to type";
        EXPECT_EQ(w.Senha->echoMode(), QLineEdit::Password);
        QTest::keyClicks(w.Senha, secret);
        EXPECT_FALSE(test::saveWindowShot(w, QStringLiteral("F_Login_Confirmacao")).isEmpty());
        QTest::keyClick(w.Senha, Qt::Key_Return);
    });

    EXPECT_EQ(result, ui::mrOk);
    EXPECT_TRUE(form.conectou);
    EXPECT_EQ(form.current_user, user);
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_TRUE(second.connected) << "a second login happened";
    EXPECT_EQ(second.user, user);
    EXPECT_FALSE(form.Database_Login.isConnected());
    EXPECT_EQ(secondConnections(), QStringList());
    if (onPostgres()) {
        EXPECT_EQ(second.serverLogins, 1) << "the server saw the user log in";
    }

    EXPECT_TRUE(main.inTransaction());
    EXPECT_EQ(host->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 2);
    main.rollback();
    EXPECT_EQ(host->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);

    if (onPostgres()) {
        // The server ends the session once the connection has gone (read outside the
        // transaction, whose view of the server's activity stays as it first read it).
        for (int i = 0; i < 200 && serverLogins() > 0; ++i)
            QTest::qWait(50);
        EXPECT_EQ(serverLogins(), 0);
    }
}

// Whatever refuses the login, the user reads the same message; the window stays open with the
// caret in Senha, emptied for the next try, which may then succeed.
TEST_P(LoginConfirmationTest, ARefusedPairShowsOneMessageAndKeepsTheWindowForAnotherTry)
{
    const struct
    {
        const char *what;
        std::optional<QString> user; // typed over the session's
        QString password;
    } cases[] = {
        {"wrong password", std::nullopt, QStringLiteral("errada")},
        {"no password", std::nullopt, QString()},
        {"unknown user", QStringLiteral("NINGUEM"), secret},
        {"another user's name", other, secret},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        TF_Login_Confirmacao form;
        const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
            if (c.user)
                typeInto(w.Usuario, *c.user);
            typeInto(w.Senha, c.password);
            w.B_OK->click();

            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.conectou);
            EXPECT_EQ(QApplication::focusWidget(), w.Senha);
            EXPECT_EQ(w.Senha->text(), QString());
            ASSERT_EQ(dialogs.messages().size(), 1U);
            EXPECT_EQ(dialogs.messages()[0].text, refused);
            EXPECT_EQ(dialogs.messages()[0].type, ui::MsgDlgType::Error);
            EXPECT_EQ(dialogs.messages()[0].buttons, ui::MsgDlgButtons(ui::MsgDlgButton::Ok));

            typeInto(w.Usuario, user);
            typeInto(w.Senha, secret);
            QTest::keyClick(w.Senha, Qt::Key_Enter);
        });
        EXPECT_EQ(result, ui::mrOk);
        EXPECT_TRUE(form.conectou);
        EXPECT_EQ(form.current_user, user);
        EXPECT_EQ(dialogs.messages().size(), 1U);
        EXPECT_EQ(secondConnections(), QStringList());
    }
}

// A database that will not have the login reads the same: the file gone from its folder (the
// main connection keeps working on it), or the server's role locked.
TEST_P(LoginConfirmationTest, ADatabaseRefusingTheLoginReadsTheSameMessage)
{
    const QString moved = scratch.name() + QStringLiteral(".movido");
    if (onPostgres()) {
        const auto owner = scratch.connect({}, QStringLiteral("LoginOwner"));
        db::postgresExec(suite::postgresHandle(owner->database()),
                         QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(user.toLower()));
    } else {
        ASSERT_TRUE(QFile::rename(scratch.name(), moved));
    }

    TF_Login_Confirmacao form;
    const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
        typeInto(w.Senha, secret);
        QTest::keyClick(w.Senha, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.Senha);
        w.B_Cancela->click();
    });
    EXPECT_EQ(result, ui::mrCancel);
    EXPECT_FALSE(form.conectou);
    EXPECT_EQ(dialogs.texts(), QStringList{refused});
    EXPECT_EQ(secondConnections(), QStringList());
    EXPECT_EQ(host->value(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 1);
    if (!onPostgres()) {
        EXPECT_TRUE(QFile::rename(moved, scratch.name()));
    }
}

// The password is typed in lower case whatever the keys; the user name shows in upper case.
TEST_P(LoginConfirmationTest, TypedCapitalsReachTheLoginInLowerCase)
{
    TF_Login_Confirmacao form;
    watchSecondSession(form);
    const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
        typeInto(w.Usuario, user.toLower());
        EXPECT_EQ(w.Usuario->text(), user);
        typeInto(w.Senha, secret.toUpper());
        EXPECT_EQ(w.Senha->text(), secret);
        w.B_OK->click();
    });
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_TRUE(form.conectou);
    EXPECT_EQ(second.user, user);
    EXPECT_EQ(dialogs.texts(), QStringList());
}

// Esc in either edit, and "&Cancela", close the window unconfirmed without logging in, even
// with the right password typed.
TEST_P(LoginConfirmationTest, EscInEitherEditOrCancelaClosesUnconfirmed)
{
    const struct
    {
        const char *what;
        std::function<void(TF_Login_Confirmacao &)> leave;
    } cases[] = {
        {"Esc in Usuario",
         [](TF_Login_Confirmacao &w) {
             w.Usuario->setFocus();
             QTest::keyClick(w.Usuario, Qt::Key_Escape);
         }},
        {"Esc in Senha",
         [](TF_Login_Confirmacao &w) {
             QTest::keyClick(w.Senha, Qt::Key_Escape);
         }},
        {"Cancela",
         [](TF_Login_Confirmacao &w) {
             w.B_Cancela->click();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        second = {};
        TF_Login_Confirmacao form;
        watchSecondSession(form);
        const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
            typeInto(w.Senha, secret);
            c.leave(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_FALSE(form.conectou);
        EXPECT_EQ(form.current_user, QString());
        EXPECT_EQ(form.Senha->text(), QString()) << "the unsent password is not kept either";
        EXPECT_FALSE(second.connected);
        EXPECT_EQ(dialogs.texts(), QStringList());
    }
}

// A wrong try and a right one: neither password is logged, bound in a statement of the main
// connection, left in the edit, the second connection's parameters or the clipboard (copying
// a password edit copies nothing), nor written to the database file.
TEST_P(LoginConfirmationTest, ThePasswordIsKeptNowhere)
{
    const QString wrong = QStringLiteral("tentativa") + QUuid::createUuid().toString(QUuid::Id128);
    const QStringList mainParams = db::Database::byName(db::DataBaseName).params();
    std::optional<test::StatementLog> statements;
    if (!onPostgres())
        statements.emplace(host->qtConnectionName());
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    MessageLog log;

    TF_Login_Confirmacao form;
    const int result = confirm(form, [&](TF_Login_Confirmacao &w) {
        typeInto(w.Senha, wrong);
        QTest::keyClick(w.Senha, Qt::Key_Return);
        typeInto(w.Senha, secret);
        QTest::keyClick(w.Senha, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.Senha, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w.Senha, Qt::Key_Return);
    });
    ASSERT_EQ(result, ui::mrOk);
    EXPECT_EQ(dialogs.texts(), QStringList{refused});

    for (const QString &password : {wrong, secret}) {
        SCOPED_TRACE(password.toStdString());
        for (const QString &message : MessageLog::messages())
            EXPECT_FALSE(message.contains(password)) << message.toStdString();
        if (statements) {
            EXPECT_FALSE(statements->statements().isEmpty()) << "the log records the connection";
            EXPECT_FALSE(statements->ran(password));
        }
        EXPECT_FALSE(form.Senha->text().contains(password));
        EXPECT_FALSE(form.current_user.contains(password));
        EXPECT_FALSE(QApplication::clipboard()->text().contains(password));
        if (!onPostgres()) {
            for (const QString &suffix :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
                QFile file(scratch.name() + suffix);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                EXPECT_FALSE(bytes.contains(password.toUtf8())) << suffix.toStdString();
                const QByteArray utf16(reinterpret_cast<const char *>(password.utf16()),
                                       password.size() * 2);
                EXPECT_FALSE(bytes.contains(utf16)) << suffix.toStdString();
            }
        }
    }
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("antes"));
    EXPECT_EQ(form.Database_Login.params(), QStringList());
    EXPECT_EQ(db::Database::byName(db::DataBaseName).params(), mainParams);
}

// The packing-list return right of the employee whose user name is typed in the window alive:
// false without such a window, without an employee row, and when the right is not given.
TEST_P(LoginConfirmationTest, PermiteClienteDevRomaneioReadsTheTypedUsersEmployee)
{
    asOwner(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                           "CODIGO_EMPRESA, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES "
                           "(10, 'ANA PAULA SOUZA', 'ANA', 1, 1)"));
    asOwner(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                           "CODIGO_EMPRESA, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES "
                           "(11, 'CARLOS MENDES', 'CARLOS', 1, 0)"));
    EXPECT_FALSE(module::permiteClienteDevRomaneio()) << "no confirmation window";

    const struct
    {
        QString typed;
        bool allowed;
    } cases[] = {
        {QStringLiteral("ANA"), true},
        {QStringLiteral("CARLOS"), false},
        {user, false}, // no employee row
    };
    TF_Login_Confirmacao form;
    ASSERT_EQ(module::F_Login_Confirmacao(), &form);
    for (const auto &c : cases) {
        form.Usuario->setText(c.typed);
        EXPECT_EQ(module::permiteClienteDevRomaneio(), c.allowed) << c.typed.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginConfirmationTest, ::testing::ValuesIn(test::allBackends()),
                         test::BackendName());

} // namespace
