/*
 * Drives record windows built on two detail-grid base forms through the change, new, show-only and
 * delete entries against the fixture's item table. ItemForm wraps either base with data-bound
 * edits, a grid and a button that starts disabled, and logs each run of the show handler. The
 * fixture opens an updatable query with its own update, insert and delete statements, and collects
 * every error the UI layer reports. Most tests queue a callback with modal.then that runs while
 * the window is modal and simulates the user, then check questions asked, statements sent, dataset
 * state and stored rows once the entry call returns. Answers must be queued with dialogs.answer
 * before the question is asked.
 */
#include "FormFixture.h"
#include "framework/TF_DetailGrid.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Translation.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace korva;
using framework::TF_DetailGrid2;
using framework::TF_DetailGrid5;

namespace {

// Compared verbatim with the first message the window shows when a changed or new row is being
// left.
const QString saveQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// The first word of each statement the module sent that is not a query (statements run
// inside the suite's functions left out).
QStringList writesIn(const test::StatementLog &log)
{
    QStringList writes;
    for (const QString &statement : log.statements()) {
        // section keeps the text before the first space and toUpper lets lower-case statements
        // match, so "update KORVA_MAN..." yields "UPDATE"; a leading "--" word is dropped with the
        // queries.
        const QString verb = statement.section(u' ', 0, 0).toUpper();
        if (verb != QStringLiteral("SELECT") && verb != QStringLiteral("--"))
            writes << verb;
    }
    // Order is kept, so a test can compare the exact sequence, such as BEGIN, UPDATE, COMMIT for
    // one saved change.
    return writes;
}

// A record window of the fixture's items, built as the screens build theirs: edits bound to
// the list's own query, a detail grid, and a button of its own that starts disabled.
template <typename Base>
class ItemForm : public Base
{
public:
    // The data source is created before the edits because edit() binds each control to it; the
    // base part is default-constructed.
    explicit ItemForm(db::Query &items)
    {
        this->setObjectName(QStringLiteral("F_Item"));
        this->setWindowTitle(QStringLiteral("Item"));
        // Parented to the form, so it lives and dies with the window.
        source = new ui::DataSource(&items, this);
        auto *fields = new QFormLayout;
        Edit_Codigo = edit(QStringLiteral("Edit_Codigo"), QStringLiteral("CODIGO"));
        Edit_Descricao = edit(QStringLiteral("Edit_Descricao"), QStringLiteral("DESCRICAO"));
        Edit_Valor = edit(QStringLiteral("Edit_Valor"), QStringLiteral("VALOR"));
        fields->addRow(QStringLiteral("Código"), Edit_Codigo);
        fields->addRow(QStringLiteral("Descrição"), Edit_Descricao);
        fields->addRow(QStringLiteral("Valor"), Edit_Valor);
        this->contentLayout()->addLayout(fields);
        Grid_Detalhe = new ui::DBGrid(this);
        Grid_Detalhe->setObjectName(QStringLiteral("Grid_Detalhe"));
        this->contentLayout()->addWidget(Grid_Detalhe);
        // Left disabled so the view-only test can prove the lock's undo restores it as disabled
        // rather than enabling every button.
        B_Extra = this->addButton(QStringLiteral("B_Extra"), QStringLiteral("E&xtra"));
        B_Extra->setEnabled(false);
        // Focus goes to the description on opening, not to the code that comes first in the
        // layout; one test checks exactly this.
        this->FirstTabField = Edit_Descricao;
    }

    ui::DBEdit *Edit_Codigo;
    ui::DBEdit *Edit_Descricao;
    ui::DBEdit *Edit_Valor;
    ui::DBGrid *Grid_Detalhe;
    ui::SpeedButton *B_Extra;
    QList<QObject *> shownBy; // the sender of each run of the show handler

protected:
    // The sender is recorded before delegating, so the list keeps the order of runs: nullptr for
    // the first showing, the New button when New starts another row.
    void onShow(QObject *sender) override
    {
        shownBy << sender;
        Base::onShow(sender);
    }

private:
    // Creates an edit owned by the form, named for lookup and bound to one field of the items
    // query.
    ui::DBEdit *edit(const QString &name, const QString &field)
    {
        auto *control = new ui::DBEdit(this);
        control->setObjectName(name);
        control->setDataSource(source);
        control->setDataField(field);
        return control;
    }

    ui::DataSource *source;
};

class RecordFormsTest : public test::FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // Update and delete find the row by :OLD_CODIGO, the key as it was read, while the insert
        // takes the row's current values.
        update.modifySql = {QStringLiteral("UPDATE KORVA_MAN.ITEM_TESTE SET DESCRICAO = "
                                           ":DESCRICAO, VALOR = :VALOR WHERE CODIGO = :OLD_CODIGO")};
        update.insertSql = {QStringLiteral("INSERT INTO KORVA_MAN.ITEM_TESTE (CODIGO, DESCRICAO, "
                                           "VALOR) VALUES (:CODIGO, :DESCRICAO, :VALOR)")};
        update.deleteSql = {
            QStringLiteral("DELETE FROM KORVA_MAN.ITEM_TESTE WHERE CODIGO = :OLD_CODIGO")};
        // Ordered by code, so the fixture's stored rows and the list line up: item 2 is at index
        // 1, item 4 at index 3.
        items.setSql(itemSql() + QStringLiteral(" ORDER BY CODIGO"));
        items.setUpdateObject(&update);
        items.Open();
        // Cleared after the open so each test starts counting errors from zero.
        errors.clear();
        // Every exception the UI layer reports becomes its text in errors, so tests assert the
        // count and message instead of stopping on it.
        ui::setExceptionHook(
            [this](QObject *, const std::exception &error) { errors << ui::errorText(error); });
    }

    // The hook captures this, so it is removed before the fixture goes away.
    void TearDown() override { ui::clearExceptionHook(); }

    // The window's keyboard, as the user's click on it would give it.
    static void activate(QWidget &window)
    {
        window.activateWindow();
        // Keys sent before the window is active would not reach its widgets.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Plain letters: the key simulation knows no accented ones.
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        // Selecting first makes the typed text replace the field's content rather than append to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static void press(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the focused widget when there is one, as a real key press would, and
        // otherwise to the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key(key), modifiers);
    }

    db::UpdateSql update;
    db::Query items;
    QStringList errors;
};

// ---------------------------------------------------------------------------------------

TEST_F(RecordFormsTest, EscOnAChangedRowAsksAndTheAnswerDecides)
{
    // Each answer to the save question paired with the description stored afterwards and whether
    // the window stays open.
    struct Case
    {
        int answer;
        QString stored; // the description of item 2 afterwards
        bool stillOpen; // after the answer
    };
    const Case cases[] = {
        {ui::mrNo, QStringLiteral("Válvula gaveta"), false},
        {ui::mrCancel, QStringLiteral("Válvula gaveta"), true},
        {ui::mrYes, QStringLiteral("Valvula esfera"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh window per case, so no state carries from one answer to the next.
        ItemForm<TF_DetailGrid2> form(items);
        ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 2, 0));
        // Cleared so front() is this case's first question.
        dialogs.clear();
        dialogs.answer({c.answer});
        bool openAfterAnswer = false;
        modal.then([&](QDialog &window) {
            activate(window);
            // Still in the edit, not left yet: what was typed is a change all the same.
            typeInto(form.Edit_Descricao, QStringLiteral("Valvula esfera"));
            press(window, Qt::Key_Escape);
            // Cancel keeps the window open; a No queued and a second Escape then close it, or the
            // entry call would never return.
            openAfterAnswer = window.isVisible();
            if (openAfterAnswer) {
                dialogs.answer({ui::mrNo});
                press(window, Qt::Key_Escape);
            }
        });
        test::StatementLog log(qtConnectionName());
        form.AlteraRegistro(&items);

        // At least one: the Cancel case is asked twice.
        ASSERT_GE(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text, saveQuestion);
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Confirmation);
        EXPECT_EQ(dialogs.messages().front().buttons,
                  ui::MsgDlgButton::Yes | ui::MsgDlgButton::No | ui::MsgDlgButton::Cancel);
        EXPECT_EQ(openAfterAnswer, c.stillOpen);
        // Rows read as code|description|value; with No, item 2 stays "2|Válvula gaveta|80".
        EXPECT_EQ(storedItems().at(1), QStringLiteral("2|%1|80").arg(c.stored));
        EXPECT_EQ(items.fieldByName(QStringLiteral("DESCRICAO")).asString(), c.stored);
        EXPECT_EQ(items.state(), db::DatasetState::Browse);
        EXPECT_FALSE(items.updatesPending());
        // Only Yes sends statements, so only then is the write sequence checked.
        if (c.answer == ui::mrYes) {
            // One transaction around the one change.
            const QStringList expected{QStringLiteral("BEGIN"), QStringLiteral("UPDATE"),
                                       QStringLiteral("COMMIT")};
            EXPECT_EQ(writesIn(log), expected);
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

TEST_F(RecordFormsTest, FailingSaveStoresNothingAndGivesTheRowBackToTheUser)
{
    ItemForm<TF_DetailGrid2> form(items);
    ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 4, 0));
    modal.then([&](QDialog &window) {
        activate(window);
        typeInto(form.Edit_Descricao, QStringLiteral("Motor trifasico"));
        typeInto(form.Edit_Valor, QStringLiteral("-1")); // the table refuses a negative value
        // The refused value fails inside the save; the failure reaches the exception hook and the
        // window stays open with the row still in edit.
        form.B_Grava->click();

        EXPECT_TRUE(window.isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(items.state(), db::DatasetState::Edit);
        EXPECT_EQ(items.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                  QStringLiteral("Motor trifasico"));
        EXPECT_EQ(items.fieldByName(QStringLiteral("VALOR")).asFloat(), -1.0);
        // The save's own transaction does not stay open after the failure.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_EQ(storedItems(), itemRows());

        // Corrected, the same row saves.
        typeInto(form.Edit_Valor, QStringLiteral("3300"));
        // The same row, now valid, saves and closes the window.
        form.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    form.AlteraRegistro(&items);
    // Index 3 is item 4, as the list is ordered by code.
    EXPECT_EQ(storedItems().at(3), QStringLiteral("4|Motor trifasico|3300"));
    EXPECT_FALSE(items.updatesPending());
}

TEST_F(RecordFormsTest, FailingExitCheckStopsTheSaveBeforeAnyStatement)
{
    ItemForm<TF_DetailGrid2> form(items);
    int checks = 0;
    // The exit check aborts by warning and then calling abortAction, which must not count as an
    // error.
    form.Edit_Descricao->onExit = [&] {
        ++checks;
        if (items.fieldByName(QStringLiteral("DESCRICAO")).asString().startsWith(u'X')) {
            ui::MessageDlg(QStringLiteral("Descrição inválida!"), ui::MsgDlgType::Warning,
                           ui::MsgDlgButton::Ok);
            ui::abortAction();
        }
    };
    test::StatementLog log(qtConnectionName());
    modal.then([&](QDialog &window) {
        activate(window);
        typeInto(form.Edit_Descricao, QStringLiteral("X-99"));
        form.B_Grava->click();
        EXPECT_TRUE(window.isVisible());
        // After the abort, focus is back in the edit that failed its check.
        EXPECT_EQ(QApplication::focusWidget(), form.Edit_Descricao);
        EXPECT_EQ(checks, 1) << "the check runs once, not again when the edit loses the focus";
        // No is queued before Sair1 so the save question on leaving closes the window without
        // storing the X value.
        dialogs.answer({ui::mrNo});
        form.Sair1->trigger();
    });
    form.AlteraRegistro(&items);

    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Descrição inválida!")));
    EXPECT_TRUE(writesIn(log).isEmpty()) << writesIn(log).join(u' ').toStdString();
    EXPECT_EQ(storedItems(), itemRows());
    EXPECT_TRUE(errors.isEmpty()) << "Abort is silent";
}

TEST_F(RecordFormsTest, DeleteAsksFirstAndRollsBackAFailure)
{
    // The base form alone: deleting opens no window, so no ItemForm or modal callback is needed.
    TF_DetailGrid2 form;
    ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 5, 0));
    {
        // Scoped so the log covers only the refused delete, which must send nothing at all.
        test::StatementLog log(qtConnectionName());
        dialogs.answer({ui::mrNo});
        form.ExcluiRegistro(&items);
        EXPECT_TRUE(log.statements().isEmpty()) << log.statements().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(dialogs.messages().back().buttons,
                  ui::MsgDlgButton::Yes | ui::MsgDlgButton::No);
    }

    // The save hook runs inside the transaction; refusing there undoes the delete.
    form.OnCommit = [](bool deleted) {
        if (deleted)
            throw std::runtime_error("recusado");
    };
    dialogs.answer({ui::mrYes});
    EXPECT_THROW(form.ExcluiRegistro(&items), std::runtime_error);
    EXPECT_EQ(storedItems(), itemRows());
    // The rolled-back row is restored to the list, still five rows.
    EXPECT_EQ(items.recordCount(), 5) << "the deleted row is back in the list";
    EXPECT_FALSE(items.updatesPending());
    EXPECT_FALSE(db().inTransaction());

    form.OnCommit = nullptr;
    // Item 5 is located again before the real delete, since the restore may have moved the cursor.
    ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 5, 0));
    dialogs.answer({ui::mrYes});
    form.ExcluiRegistro(&items);
    // Item 5 is the last row, so the first four remain.
    EXPECT_EQ(storedItems(), itemRows().mid(0, 4));
    EXPECT_EQ(items.recordCount(), 4);
    EXPECT_FALSE(items.updatesPending());
}

TEST_F(RecordFormsTest, ViewOnlyLockAndItsUndoRestoreExactlyWhatWasEnabled)
{
    ItemForm<TF_DetailGrid2> form(items);
    // Made editable so the lock's effect on the grid shows in the states.
    form.Grid_Detalhe->setReadOnly(false);
    // Each command as its name plus '+' when enabled or '-' when not, the grid as '+' when
    // editable; sorted so two snapshots compare regardless of child order.
    const auto states = [&] {
        QStringList enabled;
        for (ui::SpeedButton *button : form.findChildren<ui::SpeedButton *>())
            enabled << button->objectName() + (button->isEnabled() ? u'+' : u'-');
        for (QAction *item : form.findChildren<QAction *>()) {
            if (!item->objectName().isEmpty())
                enabled << item->objectName() + (item->isEnabled() ? u'+' : u'-');
        }
        enabled << QStringLiteral("Grid_Detalhe") + (form.Grid_Detalhe->isReadOnly() ? u'-' : u'+');
        enabled.sort();
        return enabled;
    };
    const QStringList before = states();
    // The disabled extra button must come back disabled, not enabled, after the undo.
    ASSERT_TRUE(before.contains(QStringLiteral("B_Extra-")));

    // The same rights a later test calls "may insert, may not update": the change entry opens
    // view-only.
    setRights(false, true, false);
    QStringList locked;
    modal.then([&](QDialog &window) {
        activate(window);
        locked = states();
        EXPECT_TRUE(form.Edit_Descricao->isEnabled()) << "the edits stay editable";
        typeInto(form.Edit_Descricao, QStringLiteral("Sem direito"));
        press(window, Qt::Key_Escape); // asks nothing: nothing can be saved
    });
    form.AlteraRegistro(&items);
    ASSERT_EQ(locked.size(), before.size());
    // Under the lock, only the leave commands B_Sair and Sair1 stay enabled; every other button,
    // action and the grid are off.
    for (const QString &state : locked) {
        const bool leave = state.startsWith(QStringLiteral("B_Sair")) ||
                           state.startsWith(QStringLiteral("Sair1"));
        EXPECT_TRUE(state.endsWith(leave ? u'+' : u'-')) << state.toStdString();
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(items.state(), db::DatasetState::Browse);
    EXPECT_EQ(storedItems(), itemRows());
    // The window was shown once, with no sender.
    EXPECT_TRUE(form.shownBy.size() == 1 && form.shownBy.front() == nullptr);

    // All rights back; the snapshot taken while the next window is modal must match the one before
    // the lock.
    setRights(false, false, false);
    QStringList afterUndo;
    modal.then([&](QDialog &) { afterUndo = states(); });
    form.NovoRegistro(&items);
    EXPECT_EQ(afterUndo, before);
    EXPECT_EQ(form.SavedObjectsCount, 0);
    EXPECT_EQ(items.recordCount(), 5) << "the closed entry dropped its new row";
}

TEST_F(RecordFormsTest, NewRowsNeedTheInsertRight)
{
    ItemForm<TF_DetailGrid2> form(items);
    // Without the insert right, New opens no window and only shows the refusal.
    setRights(true, false, false);
    form.NovoRegistro(&items);
    EXPECT_TRUE(modal.shown().isEmpty());
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Você não tem permissão para incluir registros.")});

    modal.then([&](QDialog &) {
        EXPECT_FALSE(form.B_Novo->isEnabled());
        EXPECT_FALSE(form.Novo1->isEnabled());
        // Triggering the disabled action starts nothing: the change entry's row stays in edit.
        form.Novo1->trigger();
        EXPECT_EQ(items.state(), db::DatasetState::Edit) << "no new row was started";
    });
    form.AlteraRegistro(&items);
    EXPECT_EQ(items.recordCount(), 5);
}

TEST_F(RecordFormsTest, NewSavesTheRowInsertsAnotherAndRunsTheShowHandlerAgain)
{
    ItemForm<TF_DetailGrid2> form(items);
    modal.then([&](QDialog &window) {
        activate(window);
        EXPECT_EQ(QApplication::focusWidget(), form.Edit_Descricao) << "the first field";
        typeInto(form.Edit_Codigo, QStringLiteral("6"));
        typeInto(form.Edit_Descricao, QStringLiteral("Mancal"));
        typeInto(form.Edit_Valor, QStringLiteral("210"));
        // Insert saves the current row and starts another; Ctrl+S then saves it and closes.
        press(window, Qt::Key_Insert);
        EXPECT_EQ(items.state(), db::DatasetState::Insert);
        typeInto(form.Edit_Codigo, QStringLiteral("7"));
        typeInto(form.Edit_Descricao, QStringLiteral("Acoplamento"));
        press(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(window.isVisible());
    });
    form.NovoRegistro(&items);
    // The second row reruns the show handler with the New button as sender.
    const QList<QObject *> senders{nullptr, form.B_Novo};
    EXPECT_EQ(form.shownBy, senders);
    // Item 7's value was never typed, so it is stored empty.
    const QStringList added{QStringLiteral("6|Mancal|210"), QStringLiteral("7|Acoplamento|")};
    EXPECT_EQ(storedItems(), itemRows() + added);
}

TEST_F(RecordFormsTest, ShowingOnlyNeverEditsNorSaves)
{
    ItemForm<TF_DetailGrid2> form(items);
    modal.then([&](QDialog &window) {
        activate(window);
        // Read through the "enabled" property so buttons and actions share one loop.
        for (QObject *command : QList<QObject *>{form.B_Grava, form.B_Novo, form.Grava1, form.Novo1})
            EXPECT_FALSE(command->property("enabled").toBool()) << command->objectName().toStdString();
        typeInto(form.Edit_Descricao, QStringLiteral("Outra"));
        // Typing in show-only mode does not put the query into edit.
        EXPECT_EQ(items.state(), db::DatasetState::Browse);
        press(window, Qt::Key_Escape);
    });
    form.ConsultaRegistro(&items);
    EXPECT_TRUE(dialogs.messages().empty());
    // Closing the show-only window enables the save and new commands again.
    EXPECT_TRUE(form.B_Grava->isEnabled() && form.B_Novo->isEnabled() &&
                form.Grava1->isEnabled() && form.Novo1->isEnabled());
    EXPECT_EQ(storedItems(), itemRows());
}

TEST_F(RecordFormsTest, SecondFormAsksInItsLanguageAndChecksTheEditOnClose)
{
    // With English active, captions come translated while the save button's tooltip stays as it
    // was.
    ui::LangDispatcher language;
    language.setActiveLanguage(ui::English);
    ItemForm<TF_DetailGrid5> form(items);
    EXPECT_EQ(form.B_Novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(form.Sair1->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(form.B_Grava->toolTip(), QStringLiteral("Gravar e fechar a tela"));
    int checks = 0;
    // Leaving the window by Escape runs the value edit's exit check once before the question.
    form.Edit_Valor->onExit = [&] { ++checks; };
    dialogs.answer({ui::mrYes});
    modal.then([&](QDialog &window) {
        activate(window);
        typeInto(form.Edit_Valor, QStringLiteral("99"));
        press(window, Qt::Key_Escape);
    });
    form.AlteraRegistro(&items);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Do you save record?")});
    EXPECT_EQ(storedItems().front(), QStringLiteral("1|Bomba centrífuga|99"));

    // Deleting without asking takes the answer handed in.
    test::StatementLog log(qtConnectionName());
    // With asking off, the answer handed in decides: No sends nothing, Yes deletes item 1.
    form.ExcluiRegistro(&items, false, ui::mrNo);
    EXPECT_TRUE(log.statements().isEmpty());
    form.ExcluiRegistro(&items, false, ui::mrYes);
    EXPECT_EQ(storedItems().size(), 4);
    // Still just the one question from the change, so neither delete asked.
    EXPECT_EQ(dialogs.texts().size(), 1) << "nothing asked";
}

TEST_F(RecordFormsTest, NewRowIsNotDiscardedWithoutAskingWhateverTheUpdateRight)
{
    setRights(false, true, false); // may insert, may not update
    const QString added = QStringLiteral("6|Mancal|");
    // Both answers, each with a fresh window, so the new row is asked about even though updating
    // is not allowed.
    for (const int answer : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(answer);
        ItemForm<TF_DetailGrid2> form(items);
        dialogs.clear();
        dialogs.answer({answer});
        modal.then([&](QDialog &window) {
            activate(window);
            typeInto(form.Edit_Codigo, QStringLiteral("6"));
            typeInto(form.Edit_Descricao, QStringLiteral("Mancal"));
            press(window, Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible());
        });
        form.NovoRegistro(&items);
        EXPECT_EQ(dialogs.texts(), QStringList{saveQuestion});
        // Yes stores item 6 after the five fixture rows; No leaves them untouched.
        EXPECT_EQ(storedItems(), answer == ui::mrYes ? itemRows() << added : itemRows());
        EXPECT_EQ(items.recordCount(), answer == ui::mrYes ? 6 : 5);
        EXPECT_FALSE(items.updatesPending());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RecordFormsTest, ChangeEntryOnAnEmptyListDoesNothing)
{
    // No code is below zero, so the list opens empty.
    items.setSql(itemSql() + QStringLiteral(" WHERE CODIGO < 0"));
    items.Open();
    ItemForm<TF_DetailGrid2> form(items);
    test::StatementLog log(qtConnectionName());
    // With and without the insert right, neither change nor show-only entry on the empty list
    // opens a window, asks, or writes.
    for (const bool insertRight : {true, false}) {
        SCOPED_TRACE(insertRight ? "with the insert right" : "without the insert right");
        setRights(!insertRight, false, false);
        form.AlteraRegistro(&items);
        setRights(!insertRight, true, false); // "Visualiza"
        form.AlteraRegistro(&items);
        form.ConsultaRegistro(&items);
    }
    EXPECT_TRUE(modal.shown().isEmpty()) << modal.shown().join(u',').toStdString();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(items.state(), db::DatasetState::Browse);
    EXPECT_TRUE(writesIn(log).isEmpty()) << writesIn(log).join(u' ').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(RecordFormsTest, MissingQueryIsAClearError)
{
    TF_DetailGrid2 form;
    const QString message = QStringLiteral("A janela 'F_DetailGrid2' não tem tabela principal "
                                           "(MainTable) para incluir, alterar ou excluir.");
    // guarded runs the call and routes its exception to the hook, so each of the three calls adds
    // the same message.
    ui::guarded(&form, [&] { form.NovoRegistro(nullptr); });
    dialogs.answer({ui::mrYes});
    ui::guarded(&form, [&] { form.ExcluiRegistro(nullptr); });
    ui::guarded(&form, [&] { form.AlteraRegistro(nullptr); });
    EXPECT_EQ(errors, (QStringList{message, message, message}));
    EXPECT_TRUE(modal.shown().isEmpty());
}

TEST_F(RecordFormsTest, InsideTheCallersTransactionTheCallerCommits)
{
    ItemForm<TF_DetailGrid2> form(items);
    ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 4, 0));
    // The test's own transaction is open before the entry starts.
    db().startTransaction();
    modal.then([&](QDialog &window) {
        activate(window);
        typeInto(form.Edit_Valor, QStringLiteral("-1")); // the table refuses a negative value
        form.B_Grava->click();
        ASSERT_EQ(errors.size(), 1);
        // The failed save leaves the open transaction as it was.
        EXPECT_TRUE(db().inTransaction()) << "a failure leaves the caller's transaction to it";
        EXPECT_EQ(items.state(), db::DatasetState::Edit);
        typeInto(form.Edit_Valor, QStringLiteral("3300"));
        form.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    form.AlteraRegistro(&items);
    EXPECT_TRUE(db().inTransaction()) << "the save committed the caller's transaction";
    EXPECT_EQ(storedItems().at(3), QStringLiteral("4|Motor elétrico|3300"));

    ASSERT_TRUE(items.Locate(QStringLiteral("CODIGO"), 5, 0));
    dialogs.answer({ui::mrYes});
    form.ExcluiRegistro(&items);
    EXPECT_TRUE(db().inTransaction()) << "the delete committed the caller's transaction";
    EXPECT_EQ(storedItems().size(), 4);

    // Rolling back undoes both the save and the delete, so the window left committing to the
    // caller.
    db().rollback();
    EXPECT_EQ(storedItems(), itemRows());
}

TEST_F(RecordFormsTest, RealModalLoopEndsOnTheLeaveKey)
{
    // A default driver runs the real exec() loop rather than the test callbacks.
    ui::ModalDriver none; // the production path: exec()
    const ui::ModalDriver previous = ui::setModalDriver(none);
    ItemForm<TF_DetailGrid2> form(items);
    form.resize(420, 300);
    // Runs once the modal loop is spinning: saves a picture of the window, then Escape leaves it,
    // unchanged, without a question.
    QTimer::singleShot(0, &form, [&] {
        activate(form);
        test::saveWindowShot(form, QStringLiteral("TF_DetailGrid2"));
        press(form, Qt::Key_Escape);
    });
    form.AlteraRegistro(&items);
    // The test driver is put back so later tests keep their modal callbacks.
    ui::setModalDriver(previous);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(items.state(), db::DatasetState::Browse);
}

} // namespace
