/*
 * Tests for the standard-procedure browse window, its detail window and its step window, driven
 * through the real widgets against the fixture's database. SetUp opens the browse and keeps
 * non-owning pointers to its detail and step windows. Each test queues a handler on `modal` and
 * then clicks the button that opens the modal window; the click returns only after that handler
 * has closed the window, so values captured inside the handler are checked afterwards. Stored rows
 * are read back with `rows`, and errors raised on screen are collected in `errors` for a final
 * check.
 */
#include "service_orders/TF_Procedimento_Padrao.h"
#include "ServiceOrderFixture.h"
#include "WindowShot.h"

#include <QApplication>
#include <QTest>

using namespace korva;
using namespace korva::service_orders;

namespace {

class ProceduresTest : public test::ServiceOrderFixture
{
protected:
    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        // Errors are captured before the browse is created, so anything raised while it opens also
        // reaches `errors`.
        captureErrors();
        browse = std::make_unique<TF_Procedimento_Padrao>();
        browse->show();
        activate(*browse);
        // An ASSERT in SetUp skips the test body when the procedure query did not open.
        ASSERT_TRUE(browse->Q_Procedimento->isOpen());
        // Both pointers are owned by `browse` and stay valid only until TearDown resets it.
        record = browse->F_Procedimento_Padrao_Detalhe;
        item = record->F_Procedimento_Padrao_Detalhe_Item;
    }

    void TearDown() override
    {
        // The browse and its child windows are destroyed before the base fixture tears down.
        browse.reset();
        ServiceOrderFixture::TearDown();
    }

    // The stored steps as "procedure|order|description", by key.
    QStringList storedSteps()
    {
        // Ordering by the item key lets the tests take `last()` as the step inserted most
        // recently, as their expectations assume.
        return rows(QStringLiteral("SELECT SEQUENCIAL_PROCEDIMENTO_PADRAO, ORDEM, DESCRICAO "
                                   "FROM KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM "
                                   "ORDER BY SEQUENCIAL_PROC_PADRAO_ITEM"));
    }

    // The handler is queued before the click because B_Altera shows the detail window modally and
    // returns only after the handler has closed it.
    void openProcedure(int key, const test::ModalScript::Handler &handler)
    {
        // An ASSERT here returns only from this helper, so on failure the caller goes on without a
        // window having been opened.
        ASSERT_TRUE(browse->Q_Procedimento->Locate(QStringLiteral("SEQUENCIAL_PROCEDIMENTO_PADRAO"),
                                                   key, 0));
        modal.then(handler);
        browse->B_Altera->click();
    }

    std::unique_ptr<TF_Procedimento_Padrao> browse;
    TF_Procedimento_Padrao_Detalhe *record = nullptr;
    TF_Procedimento_Padrao_Detalhe_Item *item = nullptr;
};

// ---------------------------------------------------------------------------------------

TEST_F(ProceduresTest, ChangeAndDeleteStepButtonsFollowTheSteps)
{
    struct Case
    {
        int procedure;
        int steps;
    };
    // Procedure 1 is opened again after procedure 2, which has no steps, to check that the buttons
    // are enabled once more after having been disabled.
    const Case cases[] = {{1, 2}, {2, 0}, {1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        // -1 is a value the step count cannot take, so a handler that never ran fails the count
        // check.
        int stepsShown = -1;
        bool changeEnabled = false;
        bool deleteEnabled = false;
        openProcedure(c.procedure, [&](QDialog &window) {
            activate(window);
            stepsShown = record->Q_EtapasProcedimento->recordCount();
            changeEnabled = record->btnAlterar->isEnabled();
            deleteEnabled = record->btnExcluir->isEnabled();
            EXPECT_TRUE(record->btnInserir->isEnabled());
            // The shot is taken only when there are steps, so the image shows a filled grid.
            if (c.steps > 0)
                test::saveWindowShot(window, QStringLiteral("procedimento_padrao_detalhe"));
            record->B_Sair->click();
        });
        EXPECT_EQ(stepsShown, c.steps);
        EXPECT_EQ(changeEnabled, c.steps > 0);
        EXPECT_EQ(deleteEnabled, c.steps > 0);
    }
    test::saveWindowShot(*browse, QStringLiteral("procedimento_padrao"));

    // Deleting the last step of a procedure disables them again.
    execute(QStringLiteral("DELETE FROM KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM "
                           "WHERE ORDEM = '2'"));
    bool enabledAfterDelete = true;
    openProcedure(1, [&](QDialog &window) {
        activate(window);
        ASSERT_TRUE(record->btnExcluir->isEnabled());
        // Queues the Yes for the confirmation that btnExcluir asks.
        dialogs.answer({ui::mrYes});
        record->btnExcluir->click();
        // Read while the window is still open; the result is false only if both buttons are
        // disabled.
        enabledAfterDelete = record->btnAlterar->isEnabled() || record->btnExcluir->isEnabled();
        record->B_Sair->click();
    });
    EXPECT_FALSE(enabledAfterDelete);
    EXPECT_TRUE(storedSteps().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ProceduresTest, FirstStepOfANewProcedureSavesTheProcedureFirst)
{
    QStringList proceduresWhileStepShown;
    QString codeShown;
    bool changeEnabledAfterStep = false;
    modal.then([&](QDialog &window) {
        activate(window);
        codeShown = record->Codigo_Procedimento_Padrao->text();
        EXPECT_EQ(QApplication::focusWidget(), record->Codigo_Procedimento_Padrao);
        typeInto(record->DBEdit2, QStringLiteral("LIMPEZA DO FILTRO"));
        // A new procedure has no steps yet, so changing a step is not offered.
        EXPECT_FALSE(record->btnAlterar->isEnabled());

        modal.then([&](QDialog &stepWindow) {
            activate(stepWindow);
            // This read runs while the step window is shown, so the expected row "3|3|LIMPEZA DO
            // FILTRO" shows that the procedure was stored before the step window opened.
            proceduresWhileStepShown =
                rows(QStringLiteral("SELECT SEQUENCIAL_PROCEDIMENTO_PADRAO, "
                                    "CODIGO_PROCEDIMENTO_PADRAO, DESCRICAO "
                                    "FROM KORVA_MAN.PROCEDIMENTO_PADRAO "
                                    "WHERE SEQUENCIAL_PROCEDIMENTO_PADRAO = 3"));
            EXPECT_EQ(QApplication::focusWidget(), item->edtOrdem);
            EXPECT_EQ(item->edtCodigo->text(), QStringLiteral("3")); // after the fixture's two
            typeInto(item->edtOrdem, QStringLiteral("01"));
            typeInto(item->edtDescricao, QStringLiteral("DESLIGAR O MOTOR"));
            test::saveWindowShot(stepWindow, QStringLiteral("procedimento_padrao_etapa"));
            item->B_Grava->click();
            // A successful save closes the step window, which lets btnInserir return.
            EXPECT_FALSE(stepWindow.isVisible());
        });
        record->btnInserir->click();

        EXPECT_EQ(record->Q_EtapasProcedimento->recordCount(), 1);
        changeEnabledAfterStep = record->btnAlterar->isEnabled();
        // The procedure went back to edit: its description can still change.
        EXPECT_EQ(browse->Q_Procedimento->state(), db::DatasetState::Edit);
        typeInto(record->DBEdit2, QStringLiteral("LIMPEZA DO FILTRO DE AR"));
        record->B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    // B_Novo shows the detail window modally; the handler queued above drives it.
    browse->B_Novo->click();

    EXPECT_EQ(codeShown, QStringLiteral("3"));
    EXPECT_EQ(proceduresWhileStepShown, QStringList{QStringLiteral("3|3|LIMPEZA DO FILTRO")});
    EXPECT_TRUE(changeEnabledAfterStep);
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAN.PROCEDIMENTO_PADRAO "
                                  "WHERE SEQUENCIAL_PROCEDIMENTO_PADRAO = 3")),
              QStringList{QStringLiteral("LIMPEZA DO FILTRO DE AR")});
    EXPECT_EQ(storedSteps().last(), QStringLiteral("3|01|DESLIGAR O MOTOR"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ProceduresTest, StepWithoutOrderOrDescriptionIsRefused)
{
    struct Case
    {
        QString ordem;
        QString descricao;
        QString message;
    };
    // The first case leaves the order empty and the second leaves the description empty; "3a"
    // shows that a non-numeric order passes the check.
    const Case cases[] = {
        {QString(), QStringLiteral("LUBRIFICAR"),
         QStringLiteral("ATENÇÃO! O Campo Ordem é obrigatório. Por favor verifique.")},
        {QStringLiteral("3a"), QString(),
         QStringLiteral("ATENÇÃO! O Campo Descrição é obrigatório. Por favor verifique.")},
    };
    // Each case finally saves one step, so the total must grow by exactly two.
    const qsizetype fixtureSteps = storedSteps().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const QStringList before = storedSteps();
        openProcedure(2, [&](QDialog &window) {
            activate(window);
            modal.then([&](QDialog &stepWindow) {
                activate(stepWindow);
                typeInto(item->edtOrdem, c.ordem);
                typeInto(item->edtDescricao, c.descricao);
                // The message log is cleared so that it holds only the refusal raised by this
                // save.
                dialogs.clear();
                item->B_Grava->click();

                EXPECT_TRUE(stepWindow.isVisible());
                EXPECT_EQ(dialogs.texts(), QStringList{c.message});
                ASSERT_FALSE(dialogs.messages().empty());
                EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
                // A refused save writes nothing.
                EXPECT_EQ(storedSteps(), before);

                // Completed, the step saves; any text is an order.
                typeInto(item->edtOrdem, QStringLiteral("3a"));
                typeInto(item->edtDescricao, QStringLiteral("LUBRIFICAR"));
                item->B_Grava->click();
                EXPECT_FALSE(stepWindow.isVisible());
            });
            record->btnInserir->click();
            record->B_Sair->click();
        });
        EXPECT_EQ(storedSteps().last(), QStringLiteral("2|3a|LUBRIFICAR"));
    }
    EXPECT_EQ(storedSteps().size(), fixtureSteps + 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ProceduresTest, ViewingOnlyKeepsTheStepCommandsLockedWhileMovingInTheSteps)
{
    // The rights are changed in the database before the procedure is opened.
    execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 1, 0); END;"));
    QList<bool> enabled;
    openProcedure(1, [&](QDialog &window) {
        activate(window);
        // Moving to another step must not enable the step commands.
        record->Q_EtapasProcedimento->next();
        for (ui::SpeedButton *button : {record->btnInserir, record->btnAlterar, record->btnExcluir})
            enabled << button->isEnabled();
        record->B_Sair->click();
    });
    EXPECT_EQ(enabled, (QList<bool>{false, false, false}));
    // Nothing was written: only the fixture's two steps remain.
    EXPECT_EQ(storedSteps().size(), 2);
}

} // namespace
