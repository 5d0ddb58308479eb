#pragma once

#include "framework/TFilter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

class QLabel;
class QLineEdit;

namespace korva::module {

// "Login": confirms a user's name and password by opening a second, short-lived connection
// to the same database as that user; the database accepts or refuses the pair (a file's user
// table, or the server's own login). The main connection and its transaction are left alone.
//
// The caller creates it (it is then the application-wide F_Login_Confirmacao), shows it
// modally, reads conectou and current_user and releases it. The password is typed in lower
// case, used for the login only and then overwritten: it is never logged, kept in a
// parameter list or in current_user.
class TF_Login_Confirmacao : public framework::TFilter
{
    Q_OBJECT

public:
    explicit TF_Login_Confirmacao(QWidget *parent = nullptr);
    ~TF_Login_Confirmacao() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Usuario = nullptr; // shown in upper case
    QLineEdit *Senha = nullptr;   // masked, typed in lower case

    db::Query Query1;            // on Data_Base, only to reach the main connection
    db::Database Database_Login; // "Database_Senha", connected only for the check

    bool conectou = false;
    QString current_user; // the confirmed user name

protected:
    void B_OKClick() override;
    void B_CancelaClick() override;
    void formShow() override;
    void formActivate() override;
    void formClose() override;
    // Enter and Esc act only through the edits' own keys (eventFilter).
    bool formKeyPress(QKeyEvent *) override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens Database_Login as `user`; true when the database accepted the pair. Never throws.
    bool connectAs(const QString &user, const QString &password);
    // Empties Senha and returns what it held, for the caller to overwrite.
    QString takePassword();
    void UsuarioExit();

    bool userFilled_ = false;
};

// The confirmation window alive now (the last one created), or null.
TF_Login_Confirmacao *F_Login_Confirmacao();

// Whether the employee whose user name is typed in F_Login_Confirmacao's Usuario may take a
// client's return on a packing list: false when it may not, when no employee row has that
// user name, and when no confirmation window exists.
bool permiteClienteDevRomaneio();

} // namespace korva::module
