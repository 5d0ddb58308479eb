// The password window korva-host shows when started from a desktop menu (no terminal).

#include "PasswordWindow.h"
#include "WindowShot.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Seen
{
    QString label;
    bool hidesTyping = false;
    QString shot;
};

// Answers the window once it shows: types `typed`, then presses OK or Cancel.
void answer(Seen &seen, const QString &typed, bool ok)
{
    QTimer::singleShot(0, [&seen, typed, ok] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no window asks";
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("E_Senha"));
        if (!edit) {
            ADD_FAILURE() << "the window has no password edit";
            dialog->reject();
            return;
        }
        seen.label = dialog->findChild<QLabel *>()->text();
        seen.hidesTyping = edit->echoMode() == QLineEdit::Password;
        QTest::keyClicks(edit, typed);
        seen.shot = korva::test::saveWindowShot(*dialog, QStringLiteral("password-window"));
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == (ok ? QStringLiteral("&OK") : QStringLiteral("&Cancelar")))
                button->click();
        }
    });
}

TEST(PasswordWindow, GivesWhatWasTypedUnseenAndNothingWhenCancelled)
{
    const QString prompt = QStringLiteral("Senha do usuário DEMO do banco de demonstração: ");
    Seen seen;
    answer(seen, QStringLiteral("s3nha secreta"), true);
    EXPECT_EQ(korva::host::askPasswordInWindow(prompt), QStringLiteral("s3nha secreta"));
    EXPECT_EQ(seen.label, prompt.trimmed());
    EXPECT_TRUE(seen.hidesTyping);
    EXPECT_FALSE(seen.shot.isEmpty());

    Seen cancelled;
    answer(cancelled, QStringLiteral("digitada"), false);
    EXPECT_EQ(korva::host::askPasswordInWindow(prompt), QString());

    // Drawn offscreen: never the windows' platform, so the host asks at the terminal or fails.
    EXPECT_FALSE(korva::host::asksInWindows());
}

} // namespace
