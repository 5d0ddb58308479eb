/*
 * Decides whether the host asks for passwords and reports errors in windows, and builds the
 * password dialog and the error box. Both run their own modal loop through exec() and return only
 * once closed, so they need a QApplication to exist first.
 */
#include "PasswordWindow.h"

#include "database/TerminalSecret.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::host {

bool asksInWindows()
{
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms put nothing on a screen anyone sees, so they never ask
    // in windows. Having a terminal also keeps the questions there.
    return platform != u"offscreen" && platform != u"minimal" && !suite::hasTerminal();
}

QString askPasswordInWindow(const QString &prompt)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("F_Senha"));
    dialog.setWindowTitle(QStringLiteral("KORVA Ordens de Serviço"));
    // Every widget takes the stack-allocated dialog as its parent, so all of them are destroyed
    // with it when the function returns.
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt.trimmed(), &dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("E_Senha"));
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The button texts are set explicitly, which gives them the mnemonics Alt+O and Alt+C.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(360);

    QString password;
    // Only an accepted dialog yields text. Cancel, Esc or closing the window leave the string
    // empty, which the caller reads as cancelled.
    if (dialog.exec() == QDialog::Accepted)
        password = edit->text();
    edit->clear();
    return password;
}

void showErrorInWindow(const QString &message)
{
    // The box is critical, with a single OK button, and the call blocks until it is dismissed.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("KORVA Ordens de Serviço"), message,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace korva::host
