// Deleting or approving a requisition from the list when the site asks for a second user's
// password (UTILIZA_REQUISICAO 1): the confirmation window comes after the question, and only
// a confirmed pair lets the requisition go or opens the approval.
#include "database/Passwords.h"
#include "module/TF_Login_Confirmacao.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalResult.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "ScratchDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <functional>

namespace korva::test {
namespace {

using module::TF_Login_Confirmacao;
using requisitions::TF_Requisicao_Novo;

const QString question = QStringLiteral("Deseja excluir o registro?");
const QString refused = QStringLiteral("Senha e usuário não combinam !");

class RequisitionDeleteTest : public RequisitionFixture,
                              public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionDeleteTest()
        : RequisitionFixture(GetParam())
        , costBefore_(suite::setPasswordHashCostForTests({1, 8192}))
    {}
    ~RequisitionDeleteTest() override { suite::setPasswordHashCostForTests(costBefore_); }

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
        // DEMO may delete any open requisition; 2026/500 is dated today, inside the list's
        // period on either backend's clock.
        execute(QStringLiteral(
            "UPDATE KORVA_RH.FUNCIONARIO SET EXCLUIR_REQUISICAO = 1 WHERE USERNAME = 'DEMO'"));
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET DATA = TRUNC(SYSDATE) WHERE "
                               "ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500"));
        createConfirmingUser();
    }

    // A user of this test only, who confirms with a password: a row of the file's user table,
    // or a login role of the server (made by its administrator; roles are the cluster's).
    void createConfirmingUser()
    {
        if (GetParam() == BackendKind::Sqlite) {
            suite::setPassword(host.hostDatabase(), confirmer, secret);
            return;
        }
        PostgresConnection admin(QUrl(PostgresServer::get().url).path().mid(1), {},
                                 QStringLiteral("RoleAdmin"));
        suite::setPassword(admin.database(), confirmer, secret);
    }

    // The list shown, searched, and on 2026/500.
    static void standOn500(TF_Requisicao_Novo &list)
    {
        list.FormShow();
        list.B_PesquisaClick();
        ASSERT_TRUE(list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
    }

    bool stored()
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO WHERE "
                                    "ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500"))
                   .toInt() == 1;
    }

    const QString confirmer =
        QStringLiteral("APROV") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    const QString secret =
        QStringLiteral("senha") + QUuid::createUuid().toString(QUuid::Id128).left(12);

private:
    suite::PasswordHashCost costBefore_;
};

// "&Exclui" on requisition 2026/500 with the configuration switch on and off, the confirmation
// window driven as each case says (its Usuario holds the session's user when it opens).
TEST_P(RequisitionDeleteTest, DeletingWaitsForTheConfirmationTheSiteAsksFor)
{
    using Drive = std::function<void(TF_Login_Confirmacao &)>;
    const auto typePair = [this](TF_Login_Confirmacao &w, const QString &password) {
        w.Usuario->setFocus();
        w.Usuario->selectAll();
        QTest::keyClicks(w.Usuario, confirmer);
        w.Senha->setFocus();
        QTest::keyClicks(w.Senha, password);
        QTest::keyClick(w.Senha, Qt::Key_Return);
    };
    const struct
    {
        const char *what;
        int utilizaRequisicao;
        Drive drive; // none: no window may open
        QStringList messages;
        bool kept;
    } cases[] = {
        {"not asked for", 0, nullptr, {question}, false},
        {"cancelled",
         1,
         [](TF_Login_Confirmacao &w) { QTest::keyClick(w.Senha, Qt::Key_Escape); },
         {question},
         true},
        {"a wrong password, then cancelled",
         1,
         [&](TF_Login_Confirmacao &w) {
             typePair(w, QStringLiteral("errada"));
             w.B_Cancela->click();
         },
         {question, refused},
         true},
        {"confirmed by another user",
         1,
         [&](TF_Login_Confirmacao &w) { typePair(w, secret); },
         {question},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_REQUISICAO = %1")
                    .arg(c.utilizaRequisicao));
        ASSERT_TRUE(stored());
        TF_Requisicao_Novo list;
        ASSERT_NO_FATAL_FAILURE(standOn500(list));
        ASSERT_TRUE(list.B_Exclui->isEnabled());

        dialogs.clear();
        dialogs.answer({ui::mrYes});
        bool confirmed = false;
        if (c.drive) {
            modal.then([&](QDialog &window) {
                auto *confirmation = qobject_cast<TF_Login_Confirmacao *>(&window);
                ASSERT_TRUE(confirmation);
                activate(*confirmation);
                c.drive(*confirmation);
                confirmed = confirmation->conectou;
            });
        }
        const QStringList shownBefore = modal.shown();
        list.B_Exclui->click();

        EXPECT_EQ(modal.shown().size() - shownBefore.size(), c.drive ? 1 : 0);
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(stored(), c.kept);
        EXPECT_EQ(confirmed, c.drive && !c.kept);
        EXPECT_EQ(module::F_Login_Confirmacao(), nullptr) << "released when the action ends";
        if (!c.kept) {
            // Put back for the next case.
            execute(QStringLiteral(
                "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
                "SOLICITANTE, CODIGO_EMPRESA, CODIGO_TIPO_MOVIMENTACAO, TIPO_REQUISICAO) VALUES "
                "(2026, 500, TRUNC(SYSDATE), 'ANA PAULA SOUZA', 1, 20, 'A')"));
        }
    }
}

// "A&provar" on DEMO's own 2026/500: the approval window opens only once a pair is confirmed.
TEST_P(RequisitionDeleteTest, ApprovingWaitsForTheConfirmation)
{
    execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_REQUISICAO = 1"));
    execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SOLICITANTE = 'DEMO' WHERE "
                           "ANO_REQUISICAO = 2026 AND NUMERO_REQUISICAO = 500"));
    const QString confirmation = QStringLiteral("F_Login_Confirmacao");
    const struct
    {
        const char *what;
        QString password; // empty: cancelled at once
        QStringList windows;
        QStringList messages;
    } cases[] = {
        {"cancelled", {}, {confirmation}, {}},
        {"a wrong password, then cancelled", QStringLiteral("errada"), {confirmation}, {refused}},
        {"confirmed", secret, {confirmation, QStringLiteral("F_Aprovar_Requisicao_Novo")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TF_Requisicao_Novo list;
        ASSERT_NO_FATAL_FAILURE(standOn500(list));
        ASSERT_TRUE(list.sbAprovar->isEnabled());

        dialogs.clear();
        modal.then([&](QDialog &window) {
            auto *w = qobject_cast<TF_Login_Confirmacao *>(&window);
            ASSERT_TRUE(w);
            activate(*w);
            if (!c.password.isEmpty()) {
                w->Usuario->setFocus();
                w->Usuario->selectAll();
                QTest::keyClicks(w->Usuario, confirmer);
                w->Senha->setFocus();
                QTest::keyClicks(w->Senha, c.password);
                QTest::keyClick(w->Senha, Qt::Key_Return);
            }
            if (!w->conectou)
                w->B_Cancela->click();
        });
        const qsizetype before = modal.shown().size();
        list.sbAprovar->click();

        EXPECT_EQ(modal.shown().mid(before), c.windows);
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(errors, QStringList());
        EXPECT_EQ(module::F_Login_Confirmacao(), nullptr) << "released when the action ends";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionDeleteTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
