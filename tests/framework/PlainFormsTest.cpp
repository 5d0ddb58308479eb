/*
 * Tests the plain form variants with Qt widget checks and simulated input. Each test builds a
 * form, often through a FormFactory so one table of cases covers all four variants, and shows it
 * with showActive so key events reach a focused child. It then drives keys or clicks with QTest
 * and compares focus, widget state, toolbar order or the modal result. EnterFixture adds a known
 * set of child controls so the focus order is fixed. Modal cases register their actions on a
 * ModalScript before calling ShowModal, which returns only after the form has closed. The look
 * tests grab the form into an image and sample single pixels.
 */
#include "framework/PlainForms.h"

#include "framework/NumEdit.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace korva;
using framework::PlainForm;
using framework::TF_Global_Form;
using framework::TF_Global_Form5;
using framework::TF_Single_Form;
using framework::TF_Single_Form5;

namespace {

using FormFactory = std::function<std::unique_ptr<PlainForm>()>;

// Returns a factory that default-constructs a new T on every call, so each case in a loop gets its
// own form and one case table can hold forms of different types behind a single signature.
template<typename T> FormFactory factory()
{
    return [] {
        return std::make_unique<T>();
    };
}

// Key clicks sent before the window is active may not reach the focused child, so every test waits
// here until the window manager reports the form as active.
void showActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Walks the toolbar's actions in order and keeps the object name of each widget they map to;
// actions without a widget add nothing to the list.
QStringList toolBarOrder(const QToolBar *toolBar)
{
    QStringList names;
    for (QAction *action : toolBar->actions()) {
        if (QWidget *widget = toolBar->widgetForAction(action))
            names.append(widget->objectName());
    }
    return names;
}

// Compares the structure of each variant. The Single variants (single true) get key preview, a
// sizeable border, a minimize button and B_Sair with its popup item. The 5 variants (glyphAbove
// true) get the separator frame and put button text under the icon.
TEST(PlainForms, ComponentsAndTexts)
{
    struct Case
    {
        const char *form;
        FormFactory make;
        // True for the variants expected to own B_Sair, PopupMenu3 and Sair1; it also stands for
        // key preview, sizing and the minimize button.
        bool single;
        QString hint;
        QString itemCaption;
        // True where the Panel_Separator frame exists and B_Sair's text sits under its icon
        // instead of beside it.
        bool glyphAbove;
    };
    const std::vector<Case> cases = {
        {"TF_Global_Form", factory<TF_Global_Form>(), false, {}, {}, false},
        {"TF_Single_Form", factory<TF_Single_Form>(), true, "Cerra la pantalla", "&Salir", false},
        {"TF_Global_Form5", factory<TF_Global_Form5>(), false, {}, {}, true},
        {"TF_Single_Form5", factory<TF_Single_Form5>(), true, "Fechar a tela", "&Sair", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const std::unique_ptr<PlainForm> form = c.make();
        EXPECT_EQ(form->windowTitle(), "<Inserir um Título>");
        // These four containers are expected on every variant, whatever the flags.
        for (const char *name : {"Panel_ToolBar", "Bevel_Panel", "Panel_TopToolBar", "ToolBar1"})
            EXPECT_NE(form->findChild<QWidget *>(name), nullptr) << name;
        EXPECT_EQ(form->findChild<QFrame *>("Panel_Separator") != nullptr, c.glyphAbove);
        EXPECT_EQ(form->keyPreview(), c.single);
        EXPECT_EQ(form->isSizeable(), c.single);
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.single);

        auto *sair = form->findChild<ui::SpeedButton *>("B_Sair");
        auto *menu = form->findChild<QMenu *>("PopupMenu3");
        auto *item = form->findChild<QAction *>("Sair1");
        // Asserted rather than expected, because sair is dereferenced below whenever single is
        // true.
        ASSERT_EQ(sair != nullptr, c.single);
        // A form without the exit button must not have its menu or item either, and none of the
        // following checks apply to it.
        if (!c.single) {
            EXPECT_EQ(menu, nullptr);
            EXPECT_EQ(item, nullptr);
            continue;
        }
        EXPECT_EQ(sair->text(), "&Sair");
        EXPECT_EQ(sair->toolTip(), c.hint);
        EXPECT_FALSE(sair->icon().isNull());
        EXPECT_EQ(sair->toolButtonStyle(),
                  c.glyphAbove ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(menu->actions().contains(item));
        EXPECT_EQ(item->text(), c.itemCaption);
        // Escape as the item's shortcut is the route by which Esc closes the Single forms in
        // EscAndSairClose.
        EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_Escape));
    }
}

// A Global form, once shown, is held at the size it had: its minimum and maximum both equal
// 500x300. The Single form is sizeable and accepts a resize after it is shown.
TEST(PlainForms, SingleBorderKeepsItsSize)
{
    TF_Global_Form fixed;
    fixed.resize(500, 300);
    showActive(fixed);
    EXPECT_EQ(fixed.minimumSize(), QSize(500, 300));
    EXPECT_EQ(fixed.maximumSize(), QSize(500, 300));

    TF_Single_Form sizeable;
    showActive(sizeable);
    sizeable.resize(700, 500);
    EXPECT_EQ(sizeable.size(), QSize(700, 500));
}

// Building a form runs no event loop: what was posted before waits for the caller's.
TEST(PlainForms, CreationRunsNoPendingMessages)
{
    bool ran = false;
    // Queued on the application object, the lambda runs only when some event loop processes posted
    // events.
    QMetaObject::invokeMethod(
        qApp, [&] { ran = true; }, Qt::QueuedConnection);
    {
        TF_Global_Form5 form;
        // Still false here: constructing the form did not process the queued call.
        EXPECT_FALSE(ran);
    }
    // The caller's own event processing runs it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// A screen as the module's screens derive one: its own button and its own content.
class TF_Consulta : public TF_Single_Form5
{
public:
    // Extends the base as a derived screen would: its button goes through addButton, which the
    // test expects to place ahead of B_Sair, and its edit goes into clientArea through
    // contentLayout.
    TF_Consulta()
    {
        setObjectName("F_Consulta");
        B_Atualizar = addButton("B_Atualizar", "&Atualizar", "Atualiza a consulta");
        // Counts clicks, so the test can see that the handler ran exactly once per click.
        ui::onClick(B_Atualizar, [this] { ++refreshed; });
        edCodigo = new QLineEdit(clientArea());
        edCodigo->setObjectName("edCodigo");
        contentLayout()->addWidget(edCodigo);
    }

    ui::SpeedButton *B_Atualizar;
    QLineEdit *edCodigo;
    int refreshed = 0;
};

// The added button must use B_Sair's button style, so a screen's own buttons follow the variant's
// text placement.
TEST(PlainForms, DerivedScreenAddsButtonsAheadOfSair)
{
    TF_Consulta form;
    EXPECT_EQ(toolBarOrder(form.toolBar()), QStringList({"B_Atualizar", "B_Sair"}));
    EXPECT_EQ(form.B_Atualizar->toolButtonStyle(), form.B_Sair->toolButtonStyle());
    EXPECT_TRUE(form.clientArea()->isAncestorOf(form.edCodigo));

    showActive(form);
    QTest::mouseClick(form.B_Atualizar, Qt::LeftButton);
    EXPECT_EQ(form.refreshed, 1);
    // Clicking a button other than B_Sair must leave the form open.
    EXPECT_TRUE(form.isVisible());
}

// A form with a line edit, a memo, a numeric edit and a last line edit, in that tab order.
struct EnterFixture
{
    // Creates the four children in clientArea and adds them to the layout in creation order. That
    // order also gives the default tab order edA, memo, edValor, edB, on which the Enter cases
    // depend.
    explicit EnterFixture(std::unique_ptr<PlainForm> f)
        : form(std::move(f))
    {
        edA = new QLineEdit(form->clientArea());
        edA->setObjectName("edA");
        memo = new QPlainTextEdit(form->clientArea());
        memo->setObjectName("memo");
        edValor = new framework::TNumEdit(form->clientArea());
        edValor->setObjectName("edValor");
        edB = new QLineEdit(form->clientArea());
        edB->setObjectName("edB");
        // The casts give the initializer list a single element type, QWidget *.
        for (QWidget *w : {static_cast<QWidget *>(edA), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(edValor), static_cast<QWidget *>(edB)})
            form->contentLayout()->addWidget(w);
    }

    // Owns the form; the four child pointers belong to the form's widget tree and are destroyed
    // with it.
    std::unique_ptr<PlainForm> form;
    QLineEdit *edA;
    QPlainTextEdit *memo;
    framework::TNumEdit *edValor;
    QLineEdit *edB;
};

// Each case focuses a named control, types x first when that control is the memo, presses Return
// or keypad Enter, and then checks the focused control and the memo text. For example, in the memo
// of TF_Single_Form, Enter moves to edValor and the memo keeps just x; in TF_Single_Form5 focus
// stays and the memo holds x followed by a newline.
TEST(PlainForms, EnterMovesToTheNextControl)
{
    struct Case
    {
        const char *name;
        FormFactory make;
        const char *from;
        Qt::Key key;
        const char *to;
        QString memoText;
    };
    const std::vector<Case> cases = {
        {"edit, single form", factory<TF_Single_Form>(), "edA", Qt::Key_Return, "memo", ""},
        {"keypad Enter", factory<TF_Single_Form>(), "edA", Qt::Key_Enter, "memo", ""},
        {"memo, single form moves on", factory<TF_Single_Form>(), "memo", Qt::Key_Return, "edValor",
         "x"},
        {"memo, single form 5 stays", factory<TF_Single_Form5>(), "memo", Qt::Key_Return, "memo",
         "x\n"},
        {"numeric edit, single form 5", factory<TF_Single_Form5>(), "edValor", Qt::Key_Return,
         "edB", ""},
        {"last control wraps", factory<TF_Single_Form5>(), "edB", Qt::Key_Return, "edA", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnterFixture f(c.make());
        showActive(*f.form);
        auto *from = f.form->findChild<QWidget *>(c.from);
        from->setFocus();
        // Typing x first makes the memo's text show whether Enter was taken by the form or
        // inserted as a line break.
        if (from == f.memo)
            QTest::keyClick(f.memo, Qt::Key_X);

        QTest::keyClick(from, c.key);

        // Asserted so the name comparison below never dereferences null if focus left the
        // application.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.to);
        EXPECT_EQ(f.memo->toPlainText(), c.memoText);
    }
}

// Alt+Return must not act as a move between controls: focus stays on edA.
TEST(PlainForms, ModifiedEnterIsLeftToTheControls)
{
    EnterFixture f(std::make_unique<TF_Single_Form>());
    showActive(*f.form);
    f.edA->setFocus();
    QTest::keyClick(f.edA, Qt::Key_Return, Qt::AltModifier); // the record forms' change key
    EXPECT_TRUE(f.edA->hasFocus());
}

// Column 2 is hidden. Starting at row 1, column 0, Enter goes to column 1, skips 2 to reach 3,
// then wraps to 0, and the row stays 1 throughout.
TEST(PlainForms, EnterInGridMovesToTheNextVisibleColumnAndWraps)
{
    TF_Single_Form form;
    auto *grid = new QTableView(form.clientArea());
    grid->setObjectName("grdDados");
    QStandardItemModel model(2, 4);
    grid->setModel(&model);
    grid->setColumnHidden(2, true);
    form.contentLayout()->addWidget(grid);
    showActive(form);
    grid->setFocus();
    // Set after focus, so the moves begin from a known cell.
    grid->setCurrentIndex(model.index(1, 0));

    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(grid, Qt::Key_Return);
        visited.push_back(grid->currentIndex().column());
        EXPECT_EQ(grid->currentIndex().row(), 1);
    }
    EXPECT_EQ(visited, std::vector<int>({1, 3, 0}));
    EXPECT_TRUE(grid->hasFocus());

    // Enter inside an open cell editor stores the cell and moves on.
    grid->edit(grid->currentIndex());
    // edit() opens a cell editor that takes focus, so the focus widget is the editor and not the
    // grid.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid);
    QTest::keyClicks(editor, "abc");
    // Enter commits abc to row 1, column 0, advances the current column to 1 and returns focus to
    // the grid.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(model.index(1, 0).data().toString(), "abc");
    EXPECT_EQ(grid->currentIndex().column(), 1);
    EXPECT_TRUE(grid->hasFocus());
}

// Each case acts from inside the modal script once the form is active, then checks the value
// ShowModal returned and that the form closed.
TEST(PlainForms, EscAndSairClose)
{
    struct Case
    {
        const char *name;
        FormFactory make;
        std::function<void(EnterFixture &)> act;
        int result;
    };
    const auto esc = [](EnterFixture &f) {
        f.edValor->setFocus();
        QTest::keyClick(f.edValor, Qt::Key_Escape);
    };
    const auto escInMemo = [](EnterFixture &f) {
        f.memo->setFocus();
        QTest::keyClick(f.memo, Qt::Key_Escape);
    };
    const auto click = [](EnterFixture &f) {
        QTest::mouseClick(f.form->findChild<ui::SpeedButton *>("B_Sair"), Qt::LeftButton);
    };
    const auto escWithSairDisabled = [](EnterFixture &f) {
        f.form->findChild<ui::SpeedButton *>("B_Sair")->setEnabled(false);
        f.edA->setFocus();
        QTest::keyClick(f.edA, Qt::Key_Escape);
        EXPECT_TRUE(f.form->isVisible()); // Sair1 presses the button, which refuses
        // The form cannot close itself in this case, so the script ends the loop with mrNo.
        // Receiving mrNo instead of mrCancel shows that Esc did not close the form.
        f.form->setModalResult(ui::mrNo);
    };
    const std::vector<Case> cases = {
        {"Esc in a numeric edit", factory<TF_Single_Form>(), esc, ui::mrCancel},
        {"Esc in a memo", factory<TF_Single_Form5>(), escInMemo, ui::mrCancel},
        {"B_Sair", factory<TF_Single_Form5>(), click, ui::mrCancel},
        {"Esc with B_Sair disabled", factory<TF_Single_Form>(), escWithSairDisabled, ui::mrNo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnterFixture f(c.make());
        // Created before ShowModal, so its callback is in place when the modal loop starts; the
        // callback captures f and c by reference, and both live until the iteration ends.
        test::ModalScript script;
        script.then([&](QDialog &dialog) {
            showActive(dialog);
            c.act(f);
        });
        EXPECT_EQ(f.form->ShowModal(), c.result);
        EXPECT_FALSE(f.form->isVisible());
    }
}

// Instead of a script, a timer drives a real modal loop. Every 10 ms it checks that the form is
// the active modal widget, then sends Esc to the focused child, or to the form itself when no
// child has focus.
TEST(PlainForms, EscClosesARealModalLoop)
{
    TF_Single_Form5 form;
    auto *edit = new QLineEdit(form.clientArea());
    form.contentLayout()->addWidget(edit);

    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != &form)
            return;
        // After 300 ticks, about three seconds, the loop is ended with mrNo, so a failure shows up
        // as a wrong result instead of a hang.
        if (++ticks > 300) {
            form.setModalResult(ui::mrNo); // never reached when Esc works
            return;
        }
        QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Escape);
    });
    timer.start();
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    EXPECT_FALSE(form.isVisible());
}

} // namespace

// The look: each form as a screen fills it, and the numeric edit idle, focused and disabled.
// Set KORVA_UI_SHOTS to a folder to keep the pictures.
class PlainFormsLook : public ::testing::Test
{
protected:
    // Grabs the widget's rendering into a PNG, in the folder named by the environment variable
    // when it is set and otherwise in the fixture's temporary directory, and returns the path so
    // the test can reload the image.
    QString shot(QWidget &widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("KORVA_UI_SHOTS");
        const QString file =
            folder.isEmpty() ? temp.file(name + ".png") : folder + '/' + name + ".png";
        const QImage image = widget.grab().toImage();
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        return file;
    }

    // Lives as long as the fixture, so the files written there exist for the whole test.
    test::TempDir temp;
};

// Adds two buttons, a numeric edit row and a grid, so the strip and the client area carry real
// content, then samples three pixels of the saved shot.
TEST_F(PlainFormsLook, ToolBarStripIsWhiteWithALineBelow)
{
    const std::vector<std::pair<const char *, FormFactory>> forms = {
        {"TF_Global_Form", factory<TF_Global_Form>()},
        {"TF_Single_Form", factory<TF_Single_Form>()},
        {"TF_Global_Form5", factory<TF_Global_Form5>()},
        {"TF_Single_Form5", factory<TF_Single_Form5>()},
    };
    for (const auto &[name, make] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<PlainForm> form = make();
        QStyle *style = form->style();
        form->addButton("B_Atualizar", "&Atualizar", "Atualiza a consulta",
                        style->standardIcon(QStyle::SP_BrowserReload));
        form->addButton("B_Imprimir", "&Imprimir", "Imprime a consulta",
                        style->standardIcon(QStyle::SP_FileDialogDetailedView));
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel("Valor:", form->clientArea()));
        auto *value = new framework::TNumEdit(form->clientArea());
        value->setValue(1234.5);
        row->addWidget(value);
        row->addStretch();
        form->contentLayout()->addLayout(row);
        auto *grid = new QTableView(form->clientArea());
        auto *model = new QStandardItemModel(3, 3, grid);
        model->setHorizontalHeaderLabels({"Código", "Descrição", "Quantidade"});
        grid->setModel(model);
        form->contentLayout()->addWidget(grid);
        showActive(*form);
        const QImage image = QImage(shot(*form, name));

        // Right of the last button the strip is blank, and white.
        const QToolBar *bar = form->toolBar();
        // A point 4 pixels inside the toolbar's right end, at half its height, mapped into form
        // coordinates because the image shows the whole form; with only two buttons this point
        // lies past the last one.
        const QPoint blank = bar->mapTo(form.get(), QPoint(bar->width() - 4, bar->height() / 2));
        EXPECT_EQ(image.pixelColor(blank), QColor(Qt::white));
        // The top row of Bevel_Panel is the line under the strip; a lightness under 230 means it
        // is visibly darker than the white above.
        const QPoint line = form->Bevel_Panel->mapTo(form.get(), QPoint(10, 0));
        EXPECT_LT(image.pixelColor(line).lightness(), 230);
        // Two pixels inside the client area must show the plain window color, so the white stops
        // at the strip.
        const QPoint below = form->clientArea()->mapTo(form.get(), QPoint(2, 2));
        EXPECT_EQ(image.pixelColor(below), form->palette().color(QPalette::Window));
    }
}

// Sets the Brazilian Portuguese default locale while the edits are built and shown, so the value
// is formatted with a comma, and restores the previous default afterwards.
TEST_F(PlainFormsLook, NumEditIdleFocusedAndDisabled)
{
    // A default-constructed QLocale copies the current default, kept here so it can be restored.
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *idle = new framework::TNumEdit(&window);
    auto *focused = new framework::TNumEdit(&window);
    auto *disabled = new framework::TNumEdit(&window);
    auto *left = new framework::TNumEdit(&window);
    // All four show the same negative value at a width of at least 260, so their ink can be
    // compared column by column.
    for (framework::TNumEdit *edit : {idle, focused, disabled, left}) {
        edit->setValue(-1234567.5);
        edit->setMinimumWidth(260);
        layout->addWidget(edit);
    }
    disabled->setEnabled(false);
    left->setAlignment(Qt::AlignLeft);
    showActive(window);
    focused->setFocus();
    shot(window, "TNumEdit");
    QLocale::setDefault(previous);

    // The darkest pixel of an edit's text, and the columns where text is drawn.
    struct Ink
    {
        int darkest = 255;
        int first = -1;
        int last = -1;
    };
    // Scans inside a 3-pixel margin that skips the frame. Any column with a pixel darker than
    // lightness 200 counts as text, and darkest records the lowest lightness found anywhere in the
    // scanned area.
    const auto ink = [](QWidget *edit) {
        const QImage image = edit->grab().toImage();
        Ink found;
        for (int x = 3; x < image.width() - 3; ++x) {
            for (int y = 3; y < image.height() - 3; ++y) {
                const int lightness = image.pixelColor(x, y).lightness();
                if (lightness < 200) {
                    found.first = found.first < 0 ? x : found.first;
                    found.last = x;
                }
                found.darkest = std::min(found.darkest, lightness);
            }
        }
        return found;
    };
    const Ink right = ink(idle);
    ASSERT_GE(right.last, 0);
    // Text that starts past the middle shows right alignment; the left-aligned edit's text must
    // end before its middle.
    EXPECT_GT(right.first, idle->width() / 2); // right aligned
    EXPECT_LE(right.last, idle->width() - 4);  // clear of the frame
    EXPECT_LT(ink(left).last, left->width() / 2);
    // The disabled edit's darkest pixel must be at least 40 lightness lighter than the enabled
    // edit's.
    EXPECT_GT(ink(disabled).darkest, right.darkest + 40); // grey
    // The focused edit has its whole text selected: two decimals, a comma as decimal separator and
    // no grouping separators.
    EXPECT_EQ(focused->selectedText(), "-1234567,50");
}
