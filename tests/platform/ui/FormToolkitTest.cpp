// The toolkit's forms, guard, dialogs and translations, driven offscreen.

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Translation.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::ui;

namespace {

// A form that records its events and may refuse to close.
class EventForm : public Form
{
public:
    // Both edits are parented to the form, so the form owns and deletes them. Tests send keys to
    // edit1 and expect selectNext to move the focus from edit1 to edit2, in layout order.
    EventForm()
    {
        setObjectName(QStringLiteral("F_Eventos"));
        edit1 = new QLineEdit(this);
        edit1->setObjectName(QStringLiteral("ed1"));
        edit2 = new QLineEdit(this);
        edit2->setObjectName(QStringLiteral("ed2"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit1);
        layout->addWidget(edit2);
    }

    // Hook names in the order the Form base calls them. Tests compare the whole list, so
    // duplicates count: a refused close logs closeQuery twice.
    QStringList events;
    // The answer formCloseQuery gives. When it is false, a request to close leaves the form
    // visible and formClose is not logged.
    bool allowClose = true;
    QLineEdit *edit1;
    QLineEdit *edit2;

protected:
    void formShow() override { events << QStringLiteral("show"); }
    // Logs every close query, including the ones it refuses, then answers with allowClose.
    bool formCloseQuery() override
    {
        events << QStringLiteral("closeQuery");
        return allowClose;
    }
    void formClose() override { events << QStringLiteral("close"); }
    // Claims only F5 by returning true, which keeps it away from the control. Every other key
    // returns false and goes on to the focused control, which is how 'a' reaches edit1 in the
    // preview test.
    bool formKeyPress(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_F5) {
            events << QStringLiteral("F5");
            return true;
        }
        return false;
    }
};

// The steps passed to then run while ShowModal is in progress. Setting mrOk while allowClose is
// false only adds a closeQuery. Setting mrYes with allowClose true closes the form, so ShowModal
// returns mrYes and the log reads show, closeQuery, closeQuery, close.
TEST(FormTest, ModalResultClosesUnlessTheFormRefuses)
{
    test::ModalScript windows;
    EventForm form;
    windows.then([&](QDialog &) {
        form.allowClose = false;
        form.setModalResult(mrOk);
        EXPECT_TRUE(form.isVisible()) << "a refused close keeps the form up";
        form.allowClose = true;
        form.setModalResult(mrYes);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(form.events, QStringList({QStringLiteral("show"), QStringLiteral("closeQuery"),
                                        QStringLiteral("closeQuery"), QStringLiteral("close")}));
}

TEST(FormTest, EscDoesNotCloseAndTheWindowsCloseButtonGivesCancel)
{
    test::ModalScript windows;
    EventForm form;
    windows.then([&](QDialog &) {
        // Escape goes to a control inside the form and must not end the modal run.
        QTest::keyClick(form.edit1, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        // Closing the window without a result set makes ShowModal return mrCancel.
        form.close(); // the title bar's close button
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

// With no script, ShowModal runs a real modal loop. The zero-delay timer only fires from inside
// that loop, while the form is the active modal widget, and setting mrNo there ends the loop.
TEST(FormTest, RealModalLoopEndsWithTheResultSetFromATimer)
{
    EventForm form;
    QTimer::singleShot(0, &form, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &form);
        form.setModalResult(mrNo);
    });
    EXPECT_EQ(form.ShowModal(), mrNo);
}

TEST(FormTest, KeyPreviewSeesKeysBeforeTheControls)
{
    EventForm form;
    form.Show();
    form.edit1->setFocus();
    // With preview off, F5 is not logged, so formKeyPress is not consulted before the control.
    QTest::keyClick(form.edit1, Qt::Key_F5);
    EXPECT_TRUE(form.events.filter(QStringLiteral("F5")).isEmpty()) << "preview is off";
    // With preview on, the form sees F5 first and consumes it, while A is passed on and appears in
    // edit1 as "a".
    form.setKeyPreview(true);
    QTest::keyClick(form.edit1, Qt::Key_F5);
    QTest::keyClick(form.edit1, Qt::Key_A);
    EXPECT_EQ(form.events.filter(QStringLiteral("F5")).size(), 1);
    EXPECT_EQ(form.edit1->text(), QStringLiteral("a")) << "keys the form leaves reach the control";
    form.selectNext();
    EXPECT_EQ(form.activeControl(), form.edit2);
}

// A screen as screens are written: handlers on its children's and the application's signals
// that read its own members. Its destructor only notes that destruction has begun.
class ScreenForm : public Form
{
public:
    // handler builds one slot per signal name. Each slot captures this and reads names_, but it
    // records into *late only once *destroyed is set. Any entry in late therefore means a handler
    // ran after ~ScreenForm had started.
    ScreenForm(bool *destroyed, QStringList *late)
        : destroyed_(destroyed)
        , names_{QStringLiteral("F_Tela").toLower()}
    {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit1"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        // Once destruction has begun, reading names_ is a use after free.
        const auto handler = [this, destroyed, late](const QString &signal) {
            return [this, destroyed, late, signal] {
                if (*destroyed)
                    *late << signal + u' ' + names_.join(u',');
            };
        };
        // Both connections use the form as their context object. The focusChanged one listens to
        // the whole application, so it can fire while the form's children are being torn down.
        connect(edit, &QLineEdit::editingFinished, this, handler(QStringLiteral("editingFinished")));
        connect(qApp, &QApplication::focusChanged, this, handler(QStringLiteral("focusChanged")));
    }
    // The body runs before any member or base is destroyed, so the flag is already set when
    // base-class teardown could still trigger the handlers.
    ~ScreenForm() override { *destroyed_ = true; }

    QLineEdit *edit;

private:
    // Points to the test's own flag, which outlives the form.
    bool *destroyed_;
    QStringList names_;
};

// The form must be the active window with text typed into a focused edit. Deleting it then makes
// that edit lose focus during teardown, which can emit editingFinished and focusChanged. The test
// expects neither to reach a handler.
TEST(FormTest, NoHandlerRunsOnceTheFormIsBeingDestroyed)
{
    bool destroyed = false;
    QStringList late;
    auto *form = new ScreenForm(&destroyed, &late);
    form->Show();
    // Activation is retried up to ten times, each wait lasting up to 200 ms. After that the form
    // is required to be the active window.
    for (int i = 0; i < 10 && QApplication::activeWindow() != form; ++i) {
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form, 200);
    }
    ASSERT_EQ(QApplication::activeWindow(), form);
    form->edit->setFocus();
    QTest::keyClicks(form->edit, QStringLiteral("12"));
    ASSERT_EQ(QApplication::focusWidget(), form->edit);

    // The focused edit loses its focus while the window goes.
    delete form;
    // Runs anything the deletion queued, so late handlers get their chance before late is checked.
    QApplication::processEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(late.isEmpty()) << late.join(u'|').toStdString();
}

// The first click calls abortAction, which must end the handler without reaching the hook. If it
// did not, the runtime_error after it would be reported twice. The second click throws, and the
// hook receives it as "B_Grava: Falhou ação", built from the sender's object name and errorText.
TEST(GuardTest, AbortIsSilentAndOtherErrorsReachTheHook)
{
    QStringList reached;
    setExceptionHook([&](QObject *sender, const std::exception &error) {
        reached << sender->objectName() + QStringLiteral(": ") + errorText(error);
    });
    QPushButton button;
    button.setObjectName(QStringLiteral("B_Grava"));
    int clicks = 0;
    onClick(&button, [&] {
        if (++clicks == 1)
            abortAction();
        throw std::runtime_error("Falhou ação");
    });
    button.click();
    button.click();
    clearExceptionHook();
    EXPECT_EQ(reached, QStringList{QStringLiteral("B_Grava: Falhou ação")});

    // Without a hook the error still shows, as an error message.
    test::ScriptedDialogs dialogs;
    button.click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Falhou ação"));
    EXPECT_EQ(dialogs.messages().front().type, MsgDlgType::Error);
}

// MessageDlg blocks in its own loop, so a repeating 10 ms timer polls for the active modal widget.
// When that widget is a QMessageBox, the timer records the title, the text and the sorted button
// captions, then clicks No, so MessageDlg returns mrNo. Sorting makes the check independent of
// button order. The expected entry shows the Confirmation title and two captions with their &
// accelerators.
TEST(MessageTest, MessageBoxesAreRealQMessageBoxesWithThePortugueseButtons)
{
    QStringList seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        buttons.sort();
        seen << box->windowTitle() + QStringLiteral(": ") + box->text() + QStringLiteral(" [") +
                    buttons.join(u',') + u']';
        box->button(QMessageBox::No)->click();
    });
    driver.start(10);
    const int result = MessageDlg(QStringLiteral("Deseja excluir registro?"),
                                  MsgDlgType::Confirmation, MsgDlgButton::Yes | MsgDlgButton::No);
    EXPECT_EQ(result, mrNo);
    EXPECT_EQ(seen,
              QStringList{QStringLiteral("Confirmação: Deseja excluir registro? [&Não,&Sim]")});
}

// Each text list is read by language, with the first entry used under Portuguese and the third
// under English. Switching the dispatcher retranslates existing translations at once. string()
// gives the active language's entry, or an empty QString for an unknown id. A translation created
// after a switch applies the current language as soon as a property is added. Setting language 7
// is expected to leave Portuguese active and to retranslate to it.
TEST(TranslationTest, FormsFollowTheDispatcherLive)
{
    LangDispatcher dispatcher;
    QPushButton before;
    FormTranslation early(&before);
    early.addProperty(&before, "text",
                      {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    early.addString(QStringLiteral("IDS_0"), {QStringLiteral("Listagem "),
                                              QStringLiteral("Listado"), QStringLiteral("Report")});
    EXPECT_EQ(before.text(), QStringLiteral("&Sair"));

    dispatcher.setActiveLanguage(English);
    EXPECT_EQ(before.text(), QStringLiteral("E&xit"));
    EXPECT_EQ(early.string(QStringLiteral("IDS_0")), QStringLiteral("Report"));
    EXPECT_EQ(early.string(QStringLiteral("IDS_9")), QString());

    QPushButton later;
    FormTranslation late(&later);
    late.addProperty(&later, "text",
                     {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
    EXPECT_EQ(later.text(), QStringLiteral("&New")) << "a form created later starts in English";

    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), Portuguese);
    EXPECT_EQ(later.text(), QStringLiteral("&Novo"));
}

TEST(TranslationTest, GridTextsComeFromTheFileLanguageByIndex)
{
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("traducaodevexpress.ini"));
    // Opening with WriteOnly truncates the file, so each call replaces the whole file. The QFile
    // closes when it leaves scope, before the localizer reads it.
    const auto write = [&](const QByteArray &text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    };
    write("[English]\nscxGridNoDataInfoText=<No data to display>\n"
          "[Portuguese (Brazil)]\nscxGridNoDataInfoText=<Nenhum dado>\n"
          "[Spanish]\nscxGridNoDataInfoText=<Sin datos>\n");
    GridLocalizer localizer;
    // Before any file is loaded, text returns the fallback it is given.
    EXPECT_EQ(localizer.text(QStringLiteral("scxGridNoDataInfoText"), QStringLiteral("padrão")),
              QStringLiteral("padrão"));
    ASSERT_TRUE(localizer.loadFromFile(file));
    // The index counts sections in file order, so 1 selects the second section. Keys that are not
    // in the file still give the fallback.
    localizer.selectLanguage(1);
    localizer.setActive(true);
    EXPECT_EQ(localizer.text(QStringLiteral("scxGridNoDataInfoText"), {}),
              QStringLiteral("<Nenhum dado>"));
    EXPECT_EQ(localizer.text(QStringLiteral("outro"), QStringLiteral("padrão")),
              QStringLiteral("padrão"));

    write("[English]\nscxGridNoDataInfoText=<No data to display>\n");
    ASSERT_TRUE(localizer.loadFromFile(file));
    // The reloaded file has a single section, and index 1 is expected to give that last section.
    localizer.selectLanguage(1);
    EXPECT_EQ(localizer.text(QStringLiteral("scxGridNoDataInfoText"), {}),
              QStringLiteral("<No data to display>"))
        << "a file with fewer languages gives its last one";
    EXPECT_FALSE(localizer.loadFromFile(dir.file(QStringLiteral("nenhum.ini"))));
}

} // namespace
