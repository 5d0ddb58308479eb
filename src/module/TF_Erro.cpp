/*
 * A frameless modal window that receives errors no screen caught, through Translate, and shows the
 * database's translation of the raw text while keeping the raw text for copying. The constructor
 * builds the memo, then the button and popup menu, then the layout, and that order matters because
 * each step uses widgets made by the one before. Translate sends any text carrying the accounting
 * marker to processAccountingInconsistencies instead of showing it. The OK button, the menu's
 * Fechar, and the Enter, Return and Escape keys all reach SpeedButton1Click, which ends the modal
 * loop with mrOk.
 */
#include "module/TF_Erro.h"

#include "module/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <memory>

namespace korva::module {

namespace {

// Any error text containing this marker is handled as an accounting posting failure and is never
// shown in the memo.
const QString accountingMarker = QStringLiteral("CTB_ONLINE");

// The lines are joined with no separator, so each line carries its own spacing: "BEGIN", "  X;"
// and "END;" become "BEGIN  X;END;". Exceptions from ExecSQL reach the caller.
void runBlock(const QStringList &lines)
{
    db::Query query(db::DataBaseName);
    query.setSql(lines.join(QString()));
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    resize(480, 230);

    // createCommands connects to Memo1's context-menu signal and layOut places Memo1 and
    // SpeedButton1, so the three calls must keep this order.
    createMemo();
    createCommands();
    layOut();
}

void TF_Erro::createMemo()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // With CustomContextMenu the memo emits customContextMenuRequested instead of showing its own
    // edit menu, and createCommands answers that signal with PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont = Memo1->font();
    // Enlarges the inherited font by a tenth, so 9 pt becomes 9.9 pt.
    memoFont.setPointSizeF(memoFont.pointSizeF() * 1.1);
    Memo1->setFont(memoFont);
}

void TF_Erro::createCommands()
{
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->setParent(this);
    SpeedButton1->setMinimumWidth(90);
    SpeedButton1->setAutoRaise(false);
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui::onClick(SpeedButton1, [this] { SpeedButton1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter (and Esc) also close while the menu is shut: see keyPressEvent.
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // With WidgetShortcut, Return fires Fechar1 only while the menu itself has focus.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    ui::onTrigger(Copiarinformaestcnicas1, [this] { Copiarinformaestcnicas1Click(); });
    ui::onTrigger(Fechar1, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
}

void TF_Erro::layOut()
{
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *hint = new QLabel(
        QStringLiteral("Clique com o botão direito para copiar as informações técnicas."), this);
    hint->setObjectName(QStringLiteral("Label_Dica"));
    hint->setStyleSheet(QStringLiteral("color: #707070;"));

    auto *body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(icon);
    body->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(SpeedButton1);
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the caption band painted by paintEvent.
    layout->setContentsMargins(18, 38, 18, 14);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

// All three keys go through Fechar1, so closing takes the same path as the menu item and the OK
// button. Other keys go to the base form.
void TF_Erro::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Fechar1->trigger();
        return;
    default:
        ui::Form::keyPressEvent(event);
    }
}

void TF_Erro::paintEvent(QPaintEvent *event)
{
    ui::Form::paintEvent(event);
    // The background: a title band with the caption, and a frame, since the window has none.
    QPainter painter(this);
    const QRect band(0, 0, width(), 28);
    painter.fillRect(band, QColor(0x2f, 0x55, 0x7f));
    painter.setPen(Qt::white);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(band.adjusted(12, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    painter.setPen(QColor(0x9a, 0xa8, 0xb8));
    // Shrinking by one pixel keeps the right and bottom edges of the one-pixel outline inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The marker check comes first, so an accounting error leaves the memo and sMensagemTecnica as
// they were. Sender is not used.
void TF_Erro::Translate(QObject *, const std::exception &E)
{
    const QString message = ui::errorText(E);
    if (message.contains(accountingMarker)) {
        processAccountingInconsistencies();
        return;
    }
    sMensagemTecnica = message;
    Memo1->setPlainText(translatedMessage(message));
    // While a modal loop is already running, the memo is updated in place and no second loop is
    // started.
    if (isVisible())
        return; // a second error while the window is up: it shows the newest
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SpeedButton1->setFocus();
    ShowModal();
}

// The raw text goes in as bind parameter :1. An empty result, or any std::exception from the
// query, falls back to the raw text.
QString TF_Erro::translatedMessage(const QString &raw)
{
    // A failing translation must not hide the error: the raw text is shown instead.
    try {
        db::Query query(db::DataBaseName);
        query.setSql(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.paramByName(QStringLiteral("1")).setAsString(raw);
        query.Open();
        const QString text = query.fieldByName(QStringLiteral("mensagem")).asString();
        return text.isEmpty() ? raw : text;
    } catch (const std::exception &) {
        return raw;
    }
}

// The accounting rows are recorded first, then listed only when there are any, then reset. An
// exception from the recording block propagates before the window opens and before the reset.
void TF_Erro::processAccountingInconsistencies()
{
    runBlock({QStringLiteral("BEGIN"),
              QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"),
              QStringLiteral("END;")});
    // The reset runs however the list ends, so the table is empty afterwards.
    std::exception_ptr failure;
    try {
        auto form = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        // Closing before Open makes the query run again, so it reads the rows the first block has
        // just written.
        form->Q_Inconsistencia.close();
        form->Q_Inconsistencia.Open();
        if (!form->Q_Inconsistencia.isEmpty())
            form->ShowModal();
    } catch (...) {
        failure = std::current_exception();
    }
    runBlock({QStringLiteral("BEGIN"),
              QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"),
              QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"),
              QStringLiteral("END;")});
    // A failure from the list window reaches the caller only after the reset block has run.
    if (failure)
        std::rethrow_exception(failure);
}

// The clipboard gets two headed sections: the text the user saw, a blank line, then the raw
// message.
void TF_Erro::Copiarinformaestcnicas1Click()
{
    ui::setClipboardText(
        QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(),
                    QString(), QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica}
            .join(u'\n'));
}

void TF_Erro::SpeedButton1Click()
{
    setModalResult(ui::mrOk);
}

} // namespace korva::module
