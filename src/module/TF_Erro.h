#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <exception>

class QMenu;
class QPlainTextEdit;

namespace korva::module {

// The module's message window for errors no screen caught: the database turns the raw
// message into the user's text; the raw one stays available for support.
class TF_Erro : public ui::Form
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The application's handler of unhandled exceptions.
    void Translate(QObject *Sender, const std::exception &E);

    QPlainTextEdit *Memo1;
    ui::SpeedButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;
    QString sMensagemTecnica;

    void Copiarinformaestcnicas1Click();
    void SpeedButton1Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createMemo();
    void createCommands();
    void layOut();
    QString translatedMessage(const QString &raw);
    void processAccountingInconsistencies();
};

} // namespace korva::module
