// Errors no handler caught, from a button of a window to the error window.

#include "framework/PlainForms.h"
#include "HostFixture.h"
#include "module/DataModule_Library.h"
#include "module/Session.h"
#include "module/TF_Erro.h"
#include "module/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Screen.h"
#include "PdfFiles.h"
#include "PrintCapture.h"
#include "ScriptedDialogs.h"
#include "StatementLog.h"
#include "TempDir.h"
#include "WindowShot.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korva;
using module::globals;

namespace {

// Runs once per backend. Each test gets a fresh fixture host, and SetUp creates the module session
// and syncs it against that host's connection before the test body runs.
class ErrorWindowTest : public ::testing::TestWithParam<test::BackendKind>
{
protected:
    void SetUp() override
    {
        module::createSession();
        module::syncSession(host.connectionName());
    }
    void TearDown() override
    {
        // The hook is cleared before the session is freed, so a hook one test installed cannot
        // catch errors in the next test or during teardown.
        ui::clearExceptionHook();
        module::freeSession();
    }

    // A window whose button runs the statement, as a screen's handler would.
    void clickButtonRunning(const QString &sql)
    {
        // The form is local, so it is destroyed when this returns. The handler, and any error
        // window raised from it, runs inside mouseClick, before the form goes out of scope.
        framework::TF_Single_Form form;
        ui::SpeedButton *button =
            form.addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        ui::onClick(button, [sql] {
            // The statement runs on the module's database name, not on the fixture's host
            // connection, so its error takes the same path as a screen's.
            db::Query query(db::DataBaseName);
            query.setSql(sql);
            query.ExecSQL();
        });
        form.Show();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void registerInconsistency(int empresa, const QString &documento)
    {
        // Writes straight to the host database. The document number is used twice: prefixed as
        // 'NF-' || documento (for example NF-1001) and alone.
        host.hostDatabase().execute(
            QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA(:empresa, "
                           "SYSDATE, 'NF-' || :documento, 'NFE', :documento, "
                           "'Conta contábil não encontrada para o centro de custo'); END;"),
            {{QStringLiteral("empresa"), empresa}, {QStringLiteral("documento"), documento}});
    }

    int inconsistencyRows()
    {
        // Counts every row in the table, whatever the company, so a result of 0 means the error
        // handling cleared all of them.
        return host.host()
            .value(QStringLiteral("SELECT COUNT(*) N FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt();
    }

    // Built from GetParam, so each instantiation talks to the backend it was instantiated with.
    test::HostFixture host{GetParam()};
};

// The statements a window runs are watched on SQLite.
class ErrorWindowOnFileTest : public ErrorWindowTest
{
};

INSTANTIATE_TEST_SUITE_P(Backends, ErrorWindowTest, ::testing::ValuesIn(test::allBackends()),
                         test::BackendName());
// Only the SQLite backend, because the statement log below watches the statements a window runs on
// the file.
INSTANTIATE_TEST_SUITE_P(File, ErrorWindowOnFileTest, ::testing::Values(test::BackendKind::Sqlite),
                         test::BackendName());

TEST_P(ErrorWindowTest, DatabaseErrorInAButtonIsTranslatedAndItsDetailsCopied)
{
    test::ModalScript windows;
    QString memo;
    // The script runs while the dialog is modal. It reads the memo and copies the technical
    // details before Return closes the window, because after closing the clipboard and memo are
    // read back from outside.
    windows.then([&](QDialog &dialog) {
        auto *erro = qobject_cast<module::TF_Erro *>(&dialog);
        ASSERT_NE(erro, nullptr);
        memo = erro->Memo1->toPlainText();
        EXPECT_FALSE(test::saveWindowShot(*erro, QStringLiteral("F_Erro")).isEmpty());
        // Copying writes the layout checked at the end of the test to the clipboard.
        erro->Copiarinformaestcnicas1->trigger();
        QTest::keyClick(erro, Qt::Key_Return); // "Fechar"
        EXPECT_FALSE(erro->isVisible());
        EXPECT_EQ(erro->modalResult(), ui::mrOk);
    });

    // A NULL RAZAO_SOCIAL makes the insert fail inside the button's handler. The error window must
    // then show the translated sentence, not the database's text.
    clickButtonRunning(QStringLiteral(
        "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, NULL)"));

    EXPECT_EQ(windows.shown(), QStringList{QStringLiteral("F_Erro")});
    const QString translated =
        QStringLiteral("O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido.");
    EXPECT_EQ(memo, translated);
    // The raw database message is kept apart from the shown text. It must name the column and
    // differ from the translation.
    const QString raw = globals().F_Erro->sMensagemTecnica;
    EXPECT_TRUE(raw.contains(QStringLiteral("RAZAO_SOCIAL"), Qt::CaseInsensitive) &&
                raw != translated)
        << "the database's own message: " << raw.toStdString();
    // Five lines, the last being the raw message (several lines of its own on a server).
    const QString expected =
        QStringList{QStringLiteral("****** Mensagem Exibida ******"), translated, QString(),
                    QStringLiteral("****** Mensagem Técnica ******"), raw}
            .join(u'\n');
    EXPECT_EQ(ui::clipboardText().toStdString(), expected.toStdString());
}

TEST_P(ErrorWindowTest, RealModalLoopEndsWithTheOkButton)
{
    QString memo;
    // A zero timer fires only once the event loop runs, which happens inside the real modal loop
    // that handleException opens. Clicking SpeedButton1 ends that loop.
    QTimer::singleShot(0, [&] {
        auto *erro = qobject_cast<module::TF_Erro *>(QApplication::activeModalWidget());
        ASSERT_NE(erro, nullptr);
        memo = erro->Memo1->toPlainText();
        erro->SpeedButton1->click();
    });
    // The shown text drops the "ORA-20001: " prefix, as the expected memo shows.
    ui::handleException(nullptr, std::runtime_error("ORA-20001: Ordem de serviço já encerrada."));
    EXPECT_EQ(memo, QStringLiteral("Ordem de serviço já encerrada."));
    EXPECT_FALSE(globals().F_Erro->isVisible());
}

TEST_P(ErrorWindowTest, RawMessageIsShownWhenTheTranslationFails)
{
    // No connection and no login values: the translating statement cannot run.
    globals().DataModule_Library->Database1.attach(QString());
    globals().DataModule_Library->Database1.setParams({});
    test::ModalScript windows;
    QString memo;
    windows.then([&](QDialog &dialog) {
        memo = qobject_cast<module::TF_Erro *>(&dialog)->Memo1->toPlainText();
        dialog.done(ui::mrOk);
    });
    ui::handleException(nullptr, std::runtime_error("ORA-20001: Falha do teste."));
    EXPECT_EQ(memo, QStringLiteral("ORA-20001: Falha do teste."));
}

TEST_P(ErrorWindowTest, SilentAbortNeverReachesTheWindow)
{
    test::ModalScript windows;
    // abortAction inside guarded must end the action with no window shown at all.
    ui::guarded(nullptr, [] { ui::abortAction(); });
    EXPECT_TRUE(windows.shown().isEmpty());
}

TEST_P(ErrorWindowTest, AccountingErrorListsTheInconsistenciesThenClearsThem)
{
    // Two inconsistencies for company 1, documents 1001 and 1002. The list must show both and then
    // clear the table.
    registerInconsistency(1, QStringLiteral("1001"));
    registerInconsistency(1, QStringLiteral("1002"));
    test::ModalScript windows;
    test::TempDir folder;
    // Printing goes to files in the temporary folder. asked() records whether a print dialog was
    // offered for each job.
    test::PrintCapture printed(folder.file(QString()));
    QString company;
    QString period;
    QString footer;
    int rows = -1;
    windows.then([&](QDialog &dialog) {
        auto *list = qobject_cast<module::TF_ProcessarContabilizacaoInconsistencia *>(&dialog);
        ASSERT_NE(list, nullptr);
        // The count and footer are read while the list is open, because the table is emptied once
        // the error handling finishes.
        rows = list->Q_Inconsistencia.recordCount();
        footer = list->footerText();
        EXPECT_FALSE(
            test::saveWindowShot(*list, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"))
                .isEmpty());
        // "&Imprime" sends the report straight to the printer.
        EXPECT_TRUE(list->B_Imprime->isEnabled());
        company = list->sEmpresaContabil;
        period = list->sPeriodoContabil;
        list->B_Imprime->click();
        dialog.done(ui::mrOk);
    });

    // A message containing CTB_ONLINE opens the inconsistency list instead of the error window.
    ui::handleException(nullptr,
                        std::runtime_error("ORA-20999: CTB_ONLINE - lançamento não contabilizado"));

    EXPECT_EQ(windows.shown(),
              QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(footer, QStringLiteral("Total:2"));
    EXPECT_EQ(inconsistencyRows(), 0);

    ASSERT_EQ(printed.files().size(), 1);
    EXPECT_EQ(printed.asked(), QList<bool>{false});
    const QString text = test::pdfText(printed.files().front());
    EXPECT_FALSE(company.isEmpty());
    // Each search starts where the last fragment was found, so the fragments must appear in the
    // listed order. std::max keeps the position from moving back when a fragment is missing (found
    // is -1). For example, if "Empresa:" is found at 40, the search for the company starts at 40.
    qsizetype at = 0;
    for (const QString &fragment :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          company, QStringLiteral("Período:"), period, QStringLiteral("Empresa"),
          QStringLiteral("Descrição"), QStringLiteral("NF-1001"),
          QStringLiteral("Conta contábil não encontrada para o centro de custo"),
          QStringLiteral("Korva - Sistemas Corporativos - RB"),
          QStringLiteral("Emissão:"), QStringLiteral("Pag.:")}) {
        const qsizetype found = text.indexOf(fragment, at);
        EXPECT_GE(found, 0) << fragment.toStdString() << " in\n" << text.toStdString();
        at = std::max(at, found);
    }
    // NF-1002 is checked apart from the ordered fragments, so it may appear anywhere in the text.
    EXPECT_TRUE(text.contains(QStringLiteral("NF-1002"))) << text.toStdString();
}

TEST_P(ErrorWindowOnFileTest, AccountingErrorWithoutInconsistenciesShowsNothingButRunsBothBlocks)
{
    test::ModalScript windows;
    test::ScriptedDialogs dialogs;
    test::StatementLog log(host.connectionName());

    // CTB_ONLINE in the middle of the message still takes the accounting path. With no
    // inconsistencies, nothing is shown, yet the recording block, the clearing block and the
    // delete must all run, as the statement log records them on SQLite.
    ui::handleException(nullptr, std::runtime_error("erro CTB_ONLINE no meio da mensagem"));

    EXPECT_TRUE(windows.shown().isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(log.ran(QStringLiteral("PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA")));
    EXPECT_TRUE(log.ran(QStringLiteral("PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA")));
    EXPECT_TRUE(log.ran(QStringLiteral("DELETE FROM KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO")));
    EXPECT_EQ(inconsistencyRows(), 0);
}

} // namespace
