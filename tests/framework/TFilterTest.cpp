// The small dialog base: its two commands close it with their results through a real modal
// loop, and Enter moves on everywhere but in a memo.
#include "framework/TFilter.h"

#include "platform/ui/ModalResult.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korva;
using framework::TFilter;

namespace {

// Each case builds a fresh TFilter, checks its fixed title, key preview and button captions, then
// clicks one button from inside the form's own modal loop and expects ShowModal to return that
// button's result with the form hidden afterwards.
TEST(TFilter, OkAndCancelaCloseARealModalLoopWithTheirResults)
{
    const struct
    {
        const char *button;
        int result;
    } cases[] = {{"B_OK", ui::mrOk}, {"B_Cancela", ui::mrCancel}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        TFilter form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Filter"));
        EXPECT_TRUE(form.keyPreview());
        EXPECT_EQ(form.B_OK->text(), QStringLiteral("&OK"));
        EXPECT_EQ(form.B_Cancela->text(), QStringLiteral("&Cancela"));
        auto *button = form.findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_TRUE(button);

        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The timer starts before ShowModal, so its first ticks can come while no modal is up;
            // those return without counting.
            if (QApplication::activeModalWidget() != &form)
                return;
            // Only ticks spent inside the modal count: 300 of them at 10 ms is about three
            // seconds, after which mrNo ends the loop, so a dead button fails the result check
            // instead of hanging the test.
            if (++ticks > 300) {
                form.setModalResult(ui::mrNo); // never reached when the button works
                return;
            }
            QTest::mouseClick(button, Qt::LeftButton);
        });
        timer.start();
        EXPECT_EQ(form.ShowModal(), c.result);
        EXPECT_FALSE(form.isVisible());
    }
}

// The controls go into the layout as edA, memo, edB, the order Enter walks: from edA focus lands
// on the memo, in the memo it stays and a newline is typed, and from edB it wraps back to edA.
TEST(TFilter, EnterMovesToTheNextControlButStaysInAMemo)
{
    const struct
    {
        const char *from;
        const char *to;
        QString memoText;
    } cases[] = {
        {"edA", "memo", QString()},
        {"memo", "memo", QStringLiteral("\n")},
        {"edB", "edA", QString()}, // the last control wraps
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        TFilter form;
        auto *edA = new QLineEdit(form.clientArea());
        edA->setObjectName(QStringLiteral("edA"));
        auto *memo = new QPlainTextEdit(form.clientArea());
        memo->setObjectName(QStringLiteral("memo"));
        auto *edB = new QLineEdit(form.clientArea());
        edB->setObjectName(QStringLiteral("edB"));
        for (QWidget *w : {static_cast<QWidget *>(edA), static_cast<QWidget *>(memo),
                           static_cast<QWidget *>(edB)})
            form.contentLayout()->addWidget(w);
        form.show();
        form.activateWindow();
        // Focus moves only inside the active window, so nothing is checked until the form is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        auto *from = form.findChild<QWidget *>(QLatin1String(c.from));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);

        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.to);
        // The memo holds exactly one newline in the memo case and stays empty in the others, so
        // Enter pressed elsewhere never reaches it.
        EXPECT_EQ(memo->toPlainText().toStdString(), c.memoText.toStdString());
        EXPECT_TRUE(form.isVisible()) << "Enter does not close the dialog";
    }
}

} // namespace
