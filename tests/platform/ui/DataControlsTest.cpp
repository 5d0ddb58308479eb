/*
 * Tests the data-aware controls, each bound through the fixture's shared data source to a field of
 * its equipment dataset, by driving them with QTest keys, clicks and focus changes. The tests then
 * check both what the controls show and the dataset's fields and state. Typed text starts an edit
 * on the first keystroke but reaches the field only when focus leaves the control, or when post or
 * commit runs. Check boxes, radio groups and lookup combos store on the click or key. Exit
 * handlers, the exception hook and abortAction decide whether focus may leave, and refused input
 * is reported through the fixture's dialogs.
 */
#include "platform/ui/DataControls.h"

#include "platform/db/DbError.h"
#include "platform/ui/Guard.h"
#include "UiFixture.h"

using namespace korva;
using db::DatasetState;
using ui::DataSource;

namespace {

class DataControlsTest : public test::UiFixture
{
protected:
    // Creates the control on the fixture's window, names it "ed" plus the field (the exception
    // hook later sees "edTAG"), binds it to the shared source and field, and puts it in the
    // window's layout.
    template<typename Control> Control *add(const char *field)
    {
        auto *control = new Control(&window);
        control->setObjectName(QStringLiteral("ed") + QString::fromUtf8(field));
        control->setDataSource(&source);
        control->setDataField(QString::fromUtf8(field));
        layout->addWidget(control);
        return control;
    }

    ui::DBCheckBox *addActiveBox()
    {
        auto *active = add<ui::DBCheckBox>("ATIVO");
        // ATIVO stores "S" for checked and "N" for unchecked.
        active->setValueChecked(QStringLiteral("S"));
        active->setValueUnchecked(QStringLiteral("N"));
        return active;
    }

    ui::DBRadioGroup *addKindGroup()
    {
        auto *kind = add<ui::DBRadioGroup>("TIPO");
        kind->setItems({QStringLiteral("Própria"), QStringLiteral("Terceiro")});
        // Values pair with items by position: "P" selects index 0, "T" index 1.
        kind->setValues({QStringLiteral("P"), QStringLiteral("T")});
        return kind;
    }

    // Gives a control the focus and types at the end of its text, as a user does.
    static void typeInto(QWidget *control, const QString &text)
    {
        control->setFocus(Qt::TabFocusReason);
        // End keeps the stored text, so typing "-B" after "BOMBA-01" gives "BOMBA-01-B".
        QTest::keyClick(control, Qt::Key_End);
        QTest::keyClicks(control, text);
    }

    // Clicks a check box or radio button on its indicator.
    static void clickIndicator(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    void leaveTo(QWidget *next)
    {
        next->setFocus(Qt::TabFocusReason);
        // settle lets the focus change and its exit handling finish before the test checks the
        // outcome.
        settle();
    }
};

TEST_F(DataControlsTest, ControlsShowTheCurrentRowAndFollowTheDataset)
{
    auto *tag = add<ui::DBEdit>("TAG");
    auto *description = add<ui::DBMemo>("DESCRICAO");
    auto *cost = add<ui::DBEdit>("CUSTO");
    auto *installed = add<ui::DBDateEdit>("INSTALACAO");
    auto *active = addActiveBox();
    auto *kind = addKindGroup();

    const auto shown = [&] {
        return QStringList{tag->text(),
                           description->toPlainText(),
                           cost->text(),
                           installed->displayText(),
                           active->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
                           QString::number(kind->itemIndex())};
    };
    // The expected cost uses the locale's decimal point, so the check holds on any workstation.
    const QString decimal = QLocale().decimalPoint();
    EXPECT_EQ(shown(), (QStringList{"BOMBA-01", "Bomba centrífuga", "1250" + decimal + "5",
                                    "05/03/2021", "on", "0"}));
    equipment.next();
    // A null CUSTO shows an empty edit.
    EXPECT_EQ(shown(), (QStringList{"MOTOR-02", "Motor da esteira", "", "30/11/2022", "off", "1"}));
    equipment.last();
    // A null date shows the empty mask.
    EXPECT_EQ(shown(), (QStringList{"VALV-03", "", "80", "__/__/____", "on", "0"}));

    // A value set by code shows at once; a cancel brings the stored one back.
    equipment.edit();
    equipment.fieldByName(QStringLiteral("TAG")).setValue(QStringLiteral("VALV-99"));
    equipment.fieldByName(QStringLiteral("TIPO")).setValue(QStringLiteral("T"));
    EXPECT_EQ(tag->text(), "VALV-99");
    EXPECT_EQ(kind->itemIndex(), 1);
    equipment.cancel();
    EXPECT_EQ(tag->text(), "VALV-03");
    EXPECT_EQ(kind->itemIndex(), 0);

    // Closed: every control is empty; reopened: the first row again.
    equipment.close();
    // Closed, the radio group has no item selected (-1) and the date shows its mask.
    EXPECT_EQ(shown(), (QStringList{"", "", "", "__/__/____", "off", "-1"}));
    equipment.Open();
    EXPECT_EQ(tag->text(), "BOMBA-01");

    // Another dataset through the same source.
    db::Query other;
    other.setSql(QStringLiteral("SELECT 'OUTRO' AS TAG FROM DUAL"));
    other.Open();
    // Same source, new dataset: the controls reload at once, and DESCRICAO, which the new query
    // lacks, shows empty.
    source.setDataset(&other);
    EXPECT_EQ(tag->text(), "OUTRO");
    EXPECT_EQ(description->toPlainText(), "");
}

TEST_F(DataControlsTest, TypingEditsTheDatasetAndLeavingWritesTheField)
{
    auto *tag = add<ui::DBEdit>("TAG");
    auto *installed = add<ui::DBDateEdit>("INSTALACAO");
    auto *cost = add<ui::DBEdit>("CUSTO");
    auto *notes = add<ui::DBMemo>("DESCRICAO");
    QStringList exits;
    tag->onExit = [&] {
        exits << QStringLiteral("TAG");
    };
    installed->onExit = [&] {
        exits << QStringLiteral("INSTALACAO");
    };
    showWindow();

    tag->setFocus(Qt::TabFocusReason);
    // selectAll makes the first key replace the whole text.
    tag->selectAll();
    QTest::keyClicks(tag, QStringLiteral("X"));
    // The first keystroke puts the dataset in edit; the field waits for the exit.
    EXPECT_EQ(equipment.state(), DatasetState::Edit);
    EXPECT_EQ(fieldText("TAG"), "BOMBA-01");
    QTest::keyClicks(tag, QStringLiteral("-10"));
    leaveTo(installed);
    EXPECT_EQ(fieldText("TAG"), "X-10");
    // Only TAG has been left so far.
    EXPECT_EQ(exits, QStringList{"TAG"});

    // Only the date is typed: the stored time of day stays.
    equipment.fieldByName(QStringLiteral("INSTALACAO"))
        .setValue(QDateTime(QDate(2021, 3, 5), QTime(14, 30)));
    installed->selectAll();
    // The digits fill the day, month and year of the mask, giving 01/02/2024.
    QTest::keyClicks(installed, QStringLiteral("01022024"));
    leaveTo(cost);
    EXPECT_EQ(equipment.fieldByName(QStringLiteral("INSTALACAO")).asDateTime(),
              QDateTime(QDate(2024, 2, 1), QTime(14, 30)));
    EXPECT_EQ(exits, (QStringList{"TAG", "INSTALACAO"}));

    // Numbers are read with the workstation's separator; an emptied edit stores null.
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("75"));
    leaveTo(notes);
    EXPECT_DOUBLE_EQ(equipment.fieldByName(QStringLiteral("CUSTO")).asFloat(), 12.75);
    notes->selectAll();
    QTest::keyClick(notes, Qt::Key_Delete);
    leaveTo(other);
    // Leaving an emptied memo stores null, not an empty string.
    EXPECT_TRUE(equipment.fieldByName(QStringLiteral("DESCRICAO")).isNull());

    equipment.post();
    // The joined dialog texts make a failure readable.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(DataControlsTest, PostTakesWhatIsStillTypedInTheFocusedControl)
{
    auto *tag = add<ui::DBEdit>("TAG");
    auto *installed = add<ui::DBDateEdit>("INSTALACAO");
    showWindow();
    QStringList order;
    equipment.beforePost = [&](db::Query &q) {
        order << QStringLiteral("beforePost: ") + q.fieldByName(QStringLiteral("TAG")).asString();
    };

    // A save (Ctrl+S) while the caret is still in the edit: nothing typed is lost.
    typeInto(tag, QStringLiteral("-B"));
    // post takes "-B" from the focused edit before beforePost runs, so the handler already sees
    // the new value.
    equipment.post();
    EXPECT_EQ(order, QStringList{"beforePost: BOMBA-01-B"});
    EXPECT_EQ(fieldText("TAG"), "BOMBA-01-B");
    EXPECT_EQ(equipment.state(), DatasetState::Browse);

    // What cannot be stored refuses the post and leaves the row in edit for correction.
    installed->setFocus(Qt::TabFocusReason);
    installed->selectAll();
    // There is no 31st day in month 02; post throws InputError before beforePost runs and leaves
    // the row in edit.
    QTest::keyClicks(installed, QStringLiteral("31022024"));
    EXPECT_THROW(equipment.post(), ui::InputError);
    EXPECT_EQ(equipment.state(), DatasetState::Edit);
    EXPECT_EQ(order.size(), 1) << "beforePost did not run";
    // cancel returns to browse for the next part.
    equipment.cancel();

    // A control that is gone no longer takes part.
    delete tag;
    equipment.edit();
    equipment.fieldByName(QStringLiteral("TAG")).setAsString(QStringLiteral("BOMBA-02"));
    installed->reload();
    equipment.post();
    EXPECT_EQ(fieldText("TAG"), "BOMBA-02");
}

TEST_F(DataControlsTest, RefusedExitKeepsTheFocusAndTheValueWritten)
{
    auto *tag = add<ui::DBEdit>("TAG");
    QStringList hooked;
    // The hook gets the sender and the error; recording objectName with errorText shows which
    // control raised which message.
    ui::setExceptionHook([&](QObject *sender, const std::exception &error) {
        hooked << sender->objectName() + u':' + ui::errorText(error);
    });
    int refusals = 1;
    tag->onExit = [&] {
        // The first exit throws a DbError; every later exit calls abortAction.
        if (refusals-- > 0)
            throw db::DbError(QStringLiteral("TAG já cadastrada."));
        ui::abortAction();
    };
    showWindow();
    typeInto(tag, QStringLiteral("2"));
    leaveTo(other);
    EXPECT_EQ(QApplication::focusWidget(), tag);
    // The refused exit still wrote the typed "2" to the field.
    EXPECT_EQ(fieldText("TAG"), "BOMBA-012");
    EXPECT_EQ(hooked, QStringList{"edTAG:TAG já cadastrada."});

    // Abort refuses without a message.
    leaveTo(other);
    EXPECT_EQ(QApplication::focusWidget(), tag);
    // The abortAction refusal reaches no hook.
    EXPECT_EQ(hooked.size(), 1);
    // Cleared so the hook, which captures this test's local list, is not called after the test
    // ends.
    ui::clearExceptionHook();

    tag->onExit = nullptr;
    leaveTo(other);
    // With no handler, nothing refuses and the focus moves on.
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST_F(DataControlsTest, UnreadableDateIsRefusedAndTheFieldKeepsItsValue)
{
    auto *installed = add<ui::DBDateEdit>("INSTALACAO");
    bool exited = false;
    installed->onExit = [&] {
        exited = true;
    };
    showWindow();
    installed->setFocus(Qt::TabFocusReason);
    installed->selectAll();
    QTest::keyClicks(installed, QStringLiteral("31022024"));
    leaveTo(other);
    // The unreadable date brings one dialog, keeps the focus, skips onExit and leaves the field at
    // its stored midnight value.
    EXPECT_EQ(dialogs.texts(), QStringList{"'31/02/2024' não é uma data válida."});
    EXPECT_EQ(QApplication::focusWidget(), installed);
    EXPECT_FALSE(exited);
    EXPECT_EQ(equipment.fieldByName(QStringLiteral("INSTALACAO")).asDateTime(),
              QDate(2021, 3, 5).startOfDay());

    // commit() raises for the form that saves.
    EXPECT_THROW(installed->commit(), ui::InputError);
}

TEST_F(DataControlsTest, DateEditReadsWhatTheKeyboardGives)
{
    const int year = QDate::currentDate().year();
    // A QDate() result means no date was entered; std::nullopt means unreadable. A two-digit year
    // such as 24 reads as 2024 and a missing year takes the current one, while 29/02/2023 (no leap
    // day), month 13 and a missing month are refused.
    const struct
    {
        const char *text;
        std::optional<QDate> date;
    } cases[] = {
        {"05/03/2024", QDate(2024, 3, 5)},
        {"05/03/24__", QDate(2024, 3, 5)},
        {"05/03/____", QDate(year, 3, 5)},
        {"__/__/____", QDate()},
        {"", QDate()},
        {"29/02/2023", std::nullopt},
        {"12/13/2024", std::nullopt},
        {"12/__/2024", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::DateEdit::parse(QString::fromUtf8(c.text)), c.date) << c.text;

    ui::DateEdit edit;
    edit.setDate(QDate(2024, 2, 28));
    QTest::keyClick(&edit, Qt::Key_Up);
    QTest::keyClick(&edit, Qt::Key_Up);
    // Up steps one day: 28, then 29 because 2024 is a leap year, then day 1 of the next month.
    EXPECT_EQ(edit.date(), QDate(2024, 3, 1));
    QTest::keyClick(&edit, Qt::Key_PageDown);
    // PageDown goes back one month.
    EXPECT_EQ(edit.text(), "01/02/2024");
    edit.clearDate();
    EXPECT_TRUE(edit.isEmpty());
    // After clearDate the date is invalid and the edit reads as empty.
    EXPECT_FALSE(edit.date().isValid());
}

TEST_F(DataControlsTest, RefusedEditUndoesTheKeystroke)
{
    auto *tag = add<ui::DBEdit>("TAG");
    auto *readOnly = add<ui::DBEdit>("DESCRICAO");
    readOnly->setReadOnly(true);
    // Every attempt to start an edit is refused, so each first keystroke is undone.
    equipment.beforeEdit = [](db::Query &) {
        throw db::DbError(QStringLiteral("Registro bloqueado por outro usuário."));
    };
    showWindow();
    // Added after showWindow, the memo is still bound and is refused like the edit.
    auto *notes = add<ui::DBMemo>("DESCRICAO");
    typeInto(tag, QStringLiteral("Z"));
    typeInto(notes, QStringLiteral("Z"));
    EXPECT_EQ(tag->text(), "BOMBA-01");
    EXPECT_EQ(notes->toPlainText(), "Bomba centrífuga");
    EXPECT_EQ(equipment.state(), DatasetState::Browse);
    // One dialog per refused control.
    EXPECT_EQ(dialogs.texts(), QStringList(2, "Registro bloqueado por outro usuário."));

    equipment.beforeEdit = nullptr;
    typeInto(readOnly, QStringLiteral("Z"));
    // The read-only edit takes no keys, and commit does not start an edit.
    readOnly->commit();
    EXPECT_EQ(readOnly->text(), "Bomba centrífuga");
    EXPECT_EQ(equipment.state(), DatasetState::Browse);

    // Without auto edit the control waits for code to edit.
    source.setAutoEdit(false);
    // With auto edit off, keys typed in browse are dropped; after edit() they reach the field on
    // commit.
    typeInto(tag, QStringLiteral("Z"));
    EXPECT_EQ(tag->text(), "BOMBA-01");
    equipment.edit();
    typeInto(tag, QStringLiteral("Z"));
    tag->commit();
    EXPECT_EQ(fieldText("TAG"), "BOMBA-01Z");
}

TEST_F(DataControlsTest, ClickControlsStoreAtOnce)
{
    auto *active = addActiveBox();
    auto *kind = addKindGroup();
    QString seenByClick;
    kind->onClick = [&] {
        seenByClick = fieldText("TIPO");
    };
    showWindow();

    clickIndicator(active);
    // The click stores at once and enters edit; the first row was checked, so it stores "N".
    EXPECT_EQ(equipment.state(), DatasetState::Edit);
    EXPECT_EQ(fieldText("ATIVO"), "N");
    // The second button is "Terceiro", stored as "T".
    clickIndicator(kind->findChildren<QAbstractButton *>().at(1));
    EXPECT_EQ(fieldText("TIPO"), "T");
    EXPECT_EQ(seenByClick, "T"); // the click handler sees the stored value
}

TEST_F(DataControlsTest, LookupComboShowsTheListAndStoresTheKey)
{
    db::Query companies;
    companies.setSql(QStringLiteral(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA.EMPRESA ORDER BY CODIGO_EMPRESA"));
    DataSource companySource(&companies);
    auto *company = add<ui::DBLookupComboBox>("CODIGO_EMPRESA");
    company->setListSource(&companySource);
    company->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    company->setListField(QStringLiteral("RAZAO_SOCIAL"));
    // The list stays empty until its query opens; then it holds three rows and shows the entry
    // whose key matches the field.
    EXPECT_EQ(company->count(), 0);
    companies.Open();
    EXPECT_EQ(company->count(), 3);
    EXPECT_EQ(company->currentText(), "Matriz");
    showWindow();

    company->setFocus(Qt::TabFocusReason);
    // Down picks the next list entry and stores its key, 20, at once, putting the dataset in edit.
    QTest::keyClick(company, Qt::Key_Down);
    EXPECT_EQ(company->currentText(), "Filial Sul");
    EXPECT_EQ(equipment.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 20);
    EXPECT_EQ(equipment.state(), DatasetState::Edit);
    equipment.post();

    // A key that the list does not hold shows nothing; Delete empties the field.
    equipment.next();
    equipment.edit();
    equipment.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(99);
    // 99 is not in the list, so no entry is selected.
    EXPECT_EQ(company->currentIndex(), -1);
    equipment.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(30);
    EXPECT_EQ(company->currentText(), "Filial Norte");
    QTest::keyClick(company, Qt::Key_Delete);
    EXPECT_TRUE(equipment.fieldByName(QStringLiteral("CODIGO_EMPRESA")).isNull());
    // Moving back shows the key posted earlier.
    equipment.prior();
    EXPECT_EQ(company->currentText(), "Filial Sul");
}

} // namespace
