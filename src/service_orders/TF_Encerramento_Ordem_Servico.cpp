/*
 * Closes a service order, or cancels a closing, for the current row of the list's order query. The
 * window shows the order's number and request, a closing date, the two sector stop times and the
 * closing notes. Two tabs list the order's asset transfers and failure analyses, each edited
 * through its own sub-dialog on a detail query keyed by the order. `formShow` puts the order row
 * into edit, picks the mode from DATA_ENCERRAMENTO and locks the editable panels of a closed
 * order. `B_OKClick` then either stores the closing fields or clears the date, and the window
 * closes after a successful store.
 */
#include "service_orders/TF_Encerramento_Ordem_Servico.h"

#include "module/U_KORVA.h"
#include "module/WorkstationClock.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Messages.h"
#include "service_orders/OrdemServicoTexts.h"
#include "service_orders/ScreenParts.h"
#include "service_orders/TF_Encerramento_Ordem_ServicoStatements.h"
#include "service_orders/TF_EncerramentoOrdemServicoAnalise.h"
#include "service_orders/TF_EncerramentoOrdemServicoTransferenciaAtivo.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korva::service_orders {

namespace sql = encerramento_sql;

namespace {

// One format serves both the mask edit and parsing, so the two must keep the same layout.
const QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");

bool hasDigit(const QString &text)
{
    // Mask blanks ("_") and separators are not digits, so any edit holding only its mask counts as
    // empty.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The order number, eleven digits as the list shows it; read-only on the information colour.
class OrderNumberEdit : public ui::DBEdit
{
public:
    using DBEdit::DBEdit;

protected:
    // Only the shown text is formatted; the field's value is left as the query holds it.
    void showValue(const QVariant &value) override { setText(orderNumberText(value)); }
};

// A stop time typed over the mask "hh:mm" with blanks left as "_": the field receives the text
// as shown ("1_:3_"), none when no digit was typed. No class of its own for Qt: the common
// routines lock it as the data-aware edit it is (read-only).
class StopTimeEdit : public ui::DBEdit
{
public:
    explicit StopTimeEdit(QWidget *parent)
        : DBEdit(parent)
    {
        // The ";_" part makes untyped positions show as "_", which `controlValue` passes on
        // unchanged.
        setInputMask(QStringLiteral("00:00;_"));
    }

protected:
    QVariant controlValue() const override
    {
        const QString shown = displayText();
        // A mask with no digit typed gives a null value, so clearing the edit clears the field
        // instead of storing "__:__".
        return hasDigit(shown) ? QVariant(shown) : QVariant();
    }
};

} // namespace

// ---- the closing date ---------------------------------------------------------------------

DateTimeMaskEdit::DateTimeMaskEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Day, month, year, hour and minute are all required positions, with "_" shown for blanks.
    setInputMask(QStringLiteral("00/00/0000 00:00;_"));
}

bool DateTimeMaskEdit::isEmpty() const
{
    // The edit is empty while no digit has been typed, even though the mask's separators are
    // present.
    return !hasDigit(text());
}

QDateTime DateTimeMaskEdit::dateTime() const
{
    if (isEmpty())
        return {};
    // A partly typed or impossible value does not match the format, so `fromString` returns an
    // invalid date time. `closeOrder` reports that case as an invalid date.
    return QDateTime::fromString(displayText(), dateTimeFormat);
}

void DateTimeMaskEdit::setDateTime(const QDateTime &value)
{
    // An invalid value empties the edit, which `isEmpty` then reports.
    setText(value.isValid() ? value.toString(dateTimeFormat) : QString());
    // Moves the cursor back so the start of the date is what shows and what typing overwrites.
    setCursorPosition(0);
}

// ---- construction -------------------------------------------------------------------------

TF_Encerramento_Ordem_Servico::TF_Encerramento_Ordem_Servico(TF_Ordem_Servico &list,
                                                             QWidget *parent)
    : PlainForm(Family::WithSeparator, parent)
    , MainTable(list.Q_Ordem_Servico)
    , list_(list)
{
    // Key preview lets the form see keys before the focused control, which the Escape item below
    // and the sub-dialogs' F3 handling rely on.
    setObjectName(QStringLiteral("F_Encerramento_Ordem_Servico"));
    setWindowTitle(QStringLiteral("Encerramento Ordem Serviço"));
    setSizeable(true);
    setKeyPreview(true);

    B_OK =
        addButton(QStringLiteral("B_OK"), QStringLiteral("&Encerra Ordem Serviço"),
                  QStringLiteral("Encerrar / Cancelar Encerramento"), QStyle::SP_DialogApplyButton);
    B_Sair = addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a tela"), QStyle::SP_DialogCloseButton);
    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    // Escape presses the exit button through this menu item.
    Sair1 = addPressingItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                            QKeySequence(Qt::Key_Escape), B_Sair);

    // The order's data source is created before the builders, since they bind their controls to
    // it.
    DS_Ordem_Servico = new ui::DataSource(MainTable, this);
    DS_Ordem_Servico->setObjectName(QStringLiteral("DS_Ordem_Servico"));
    // The detail queries and their sources must exist before `buildPages` binds grids to them and
    // before the sub-dialogs below are given them.
    buildQueries();
    buildOrder();
    buildClosing();
    buildPages();
    buildNotes();
    connectHandlers();

    // The sub-dialogs are created last because each needs its data source and the order query. The
    // button lambdas in `connectHandlers` only reach them when clicked, so connecting first is
    // harmless.
    F_TransferenciaAtivo =
        new TF_EncerramentoOrdemServicoTransferenciaAtivo(*DS_TransferenciaAtivo, order(), this);
    F_Analise = new TF_EncerramentoOrdemServicoAnalise(*DS_AnaliseFalha, order(), this);

    resize(760, 600);
}

TF_Encerramento_Ordem_Servico::~TF_Encerramento_Ordem_Servico() = default;

void TF_Encerramento_Ordem_Servico::buildQueries()
{
    // Both detail queries use the same database as the order query.
    const QString database = order().databaseName();
    Q_TransferenciaAtivo = new db::Query(database, this);
    Q_TransferenciaAtivo->setObjectName(QStringLiteral("Q_TransferenciaAtivo"));
    // The update statements are members of this form and so live as long as the queries that point
    // at them.
    prepareTransferenciaAtivo(*Q_TransferenciaAtivo, uptTransferenciaAtivo);
    DS_TransferenciaAtivo = new ui::DataSource(Q_TransferenciaAtivo, this);
    DS_TransferenciaAtivo->setObjectName(QStringLiteral("DS_TransferenciaAtivo"));

    Q_AnaliseFalha = new db::Query(database, this);
    Q_AnaliseFalha->setObjectName(QStringLiteral("Q_AnaliseFalha"));
    prepareAnaliseFalha(*Q_AnaliseFalha, updAnaliseFalha);
    DS_AnaliseFalha = new ui::DataSource(Q_AnaliseFalha, this);
    DS_AnaliseFalha->setObjectName(QStringLiteral("DS_AnaliseFalha"));
}

// The order being closed: its number and request, shown only.
void TF_Encerramento_Ordem_Servico::buildOrder()
{
    Panel_Ordem = new QWidget(clientArea());
    Panel_Ordem->setObjectName(QStringLiteral("Panel_Ordem"));
    auto *line = new QHBoxLayout(Panel_Ordem);
    line->setContentsMargins(0, 0, 0, 0);

    // The number is shown only: read-only, outside the tab chain and formatted by
    // `OrderNumberEdit`.
    DBEdit1 = new OrderNumberEdit(Panel_Ordem);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(DS_Ordem_Servico);
    DBEdit1->setDataField(QStringLiteral("NUMERO_ORDEM_SERVICO"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    // Eleven digit widths plus a margin, matching the eleven digits the number is shown with.
    DBEdit1->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 16);
    showAsInformation(DBEdit1);
    lblNumero = fieldLabel(Panel_Ordem, QStringLiteral("lblNumero"),
                           QStringLiteral("Ordem Serviço"), DBEdit1);

    DBText1 = boundEdit(Panel_Ordem, QStringLiteral("DBText1"), *DS_Ordem_Servico,
                        QStringLiteral("DESCRICAO_ORDEM_SERVICO"));
    // The request is displayed only and is never edited here.
    makeDisplayOnly(DBText1);

    line->addWidget(lblNumero);
    line->addWidget(DBEdit1);
    line->addWidget(DBText1, 1);
    contentLayout()->addWidget(Panel_Ordem);
}

// The closing date (top panel) and the sector stop times beside it.
void TF_Encerramento_Ordem_Servico::buildClosing()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);

    Panel_Topo = new QWidget(clientArea());
    Panel_Topo->setObjectName(QStringLiteral("Panel_Topo"));
    auto *top = new QHBoxLayout(Panel_Topo);
    top->setContentsMargins(0, 0, 0, 0);
    deDataEncerramento = new DateTimeMaskEdit(Panel_Topo);
    deDataEncerramento->setObjectName(QStringLiteral("deDataEncerramento"));
    // Sized to the mask text plus a margin.
    deDataEncerramento->setFixedWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 20);
    lblEncerramento = fieldLabel(Panel_Topo, QStringLiteral("lblEncerramento"),
                                 QStringLiteral("Encerramento"), deDataEncerramento);
    top->addWidget(lblEncerramento);
    top->addWidget(deDataEncerramento);

    gbInterrupcao = new QGroupBox(QStringLiteral("Interrupção Setor"), clientArea());
    gbInterrupcao->setObjectName(QStringLiteral("gbInterrupcao"));
    auto *stops = new QHBoxLayout(gbInterrupcao);
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 20;
    // Builds one stop time: its edit bound to the order's field, a fixed width, and a label stored
    // through `labelMember`. The lambda returns the edit for the caller's member.
    const auto stopTime = [&](const QString &name, const QString &field, const QString &label,
                              const QString &caption, QLabel *&labelMember) {
        auto *edit = new StopTimeEdit(gbInterrupcao);
        edit->setObjectName(name);
        edit->setDataSource(DS_Ordem_Servico);
        edit->setDataField(field);
        edit->setFixedWidth(timeWidth);
        labelMember = fieldLabel(gbInterrupcao, label, caption, edit);
        stops->addWidget(labelMember);
        stops->addWidget(edit);
        stops->addSpacing(12);
        return edit;
    };
    // The edit is bound to the DESC_ field, which holds the typed text; `convertStopTime` derives
    // the numeric field from it.
    edtParadaTotal =
        stopTime(QStringLiteral("edtParadaTotal"), QStringLiteral("DESC_HORARIO_PARADA_TOTAL"),
                 QStringLiteral("lblParadaTotal"), QStringLiteral("Parada Total"), lblParadaTotal);
    edtParadaParcial = stopTime(
        QStringLiteral("edtParadaParcial"), QStringLiteral("DESC_HORARIO_PARADA_PARCIAL"),
        QStringLiteral("lblParadaParcial"), QStringLiteral("Parada Parcial"), lblParadaParcial);
    stops->addStretch();

    row->addWidget(Panel_Topo, 0, Qt::AlignBottom);
    row->addWidget(gbInterrupcao, 1);
    contentLayout()->addLayout(row);
}

void TF_Encerramento_Ordem_Servico::buildPages()
{
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    tsTransferencia =
        addPage(QStringLiteral("tsTransferencia"), QStringLiteral("Transferência Ativo"),
                QStringLiteral("Transferencia"), DS_TransferenciaAtivo, grdTransferencia,
                Panel_BotoesTransferencia, btnAdicionaTransferencia, btnAlteraTransferencia,
                btnExcluiTransferencia);
    // The bands group each equipment's code and description under one header.
    const int retirado = grdTransferencia->addBand(QStringLiteral("Equipamento Retirado"));
    const int instalado = grdTransferencia->addBand(QStringLiteral("Equipamento Instalado"));
    const struct
    {
        const char *field;
        int band;
        int width;
    } transferColumns[] = {
        {"CODIGO_EQUIPAMENTO_RET", retirado, 70},
        {"DESCRICAO_RETIRADA", retirado, 210},
        {"CODIGO_EQUIPAMENTO_INST", instalado, 70},
        {"DESCRICAO_INSTALADO", instalado, 210},
    };
    for (const auto &c : transferColumns) {
        // The caption follows the field's prefix: fields starting with "CODIGO" get "Código", the
        // others "Descrição".
        const bool code = QByteArray(c.field).startsWith("CODIGO");
        grdTransferencia
            ->addColumn(QString::fromLatin1(c.field),
                        code ? QStringLiteral("Código") : QStringLiteral("Descrição"), c.width)
            .setBand(c.band);
    }

    tsAnalise = addPage(QStringLiteral("tsAnalise"), QStringLiteral("Análise Falha"),
                        QStringLiteral("Analise"), DS_AnaliseFalha, grdAnalise, Panel_BotoesAnalise,
                        btnAdicionaAnalise, btnAlteraAnalise, btnExcluiAnalise);
    const struct
    {
        const char *band;
        const char *code;
        const char *description;
    } analysisBands[] = {
        {"Falha", "ID_FALHAS", "DESCRICAO_FALHAS"},
        {"Local Falha", "ID_LOCAL_FALHAS", "DESCRICAO_LOCAL"},
        {"Causa Falha", "ID_CAUSA_FALHAS", "DESCRICAO_CAUSA"},
    };
    for (const auto &b : analysisBands) {
        const int band = grdAnalise->addBand(QString::fromUtf8(b.band));
        // Each band holds a code and its description, in the same order as the analysis dialog's
        // lines.
        grdAnalise->addColumn(QString::fromLatin1(b.code), QStringLiteral("Código"), 55)
            .setBand(band);
        grdAnalise->addColumn(QString::fromLatin1(b.description), QStringLiteral("Descrição"), 130)
            .setBand(band);
    }

    // The failure page first.
    PageControl1->setCurrentWidget(tsAnalise);
    // The tabs take all the height left over by the fixed panels.
    contentLayout()->addWidget(PageControl1, 1);
}

QWidget *TF_Encerramento_Ordem_Servico::addPage(const QString &name, const QString &caption,
                                                const QString &subject, ui::DataSource *source,
                                                ui::GridTableView *&grid, QWidget *&buttons,
                                                ui::SpeedButton *&add, ui::SpeedButton *&change,
                                                ui::SpeedButton *&remove)
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(name);
    auto *layout = new QHBoxLayout(page);

    // The grids are read-only; rows are added and changed only through the sub-dialogs.
    grid = new ui::GridTableView(page);
    grid->setObjectName(QStringLiteral("grd") + subject);
    grid->setDataSource(source);
    grid->setReadOnly(true);
    grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid, 1);

    // The side buttons sit in one panel, so `lockableParts` can lock them together by locking the
    // panel.
    buttons = new QWidget(page);
    buttons->setObjectName(QStringLiteral("Panel_Botoes") + subject);
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    add = sideButton(buttons, QStringLiteral("btnAdiciona") + subject, QStringLiteral("&Adiciona"),
                     QStringLiteral("Adiciona um registro"), QStyle::SP_FileIcon);
    change = sideButton(buttons, QStringLiteral("btnAltera") + subject, QStringLiteral("&Modifica"),
                        QStringLiteral("Modifica o registro"), QStyle::SP_FileDialogDetailedView);
    remove = sideButton(buttons, QStringLiteral("btnExclui") + subject, QStringLiteral("E&xclui"),
                        QStringLiteral("Exclui o registro"), QStyle::SP_TrashIcon);
    column->addWidget(add);
    column->addWidget(change);
    column->addWidget(remove);
    column->addStretch();
    layout->addWidget(buttons);

    // A double click changes the row, unless the button is locked.
    grid->onDblClick = [change] {
        change->click();
    };
    PageControl1->addTab(page, caption);
    return page;
}

// The order's final notes (bottom panel).
void TF_Encerramento_Ordem_Servico::buildNotes()
{
    Panel_Rodape = new QWidget(clientArea());
    Panel_Rodape->setObjectName(QStringLiteral("Panel_Rodape"));
    auto *notes = new QVBoxLayout(Panel_Rodape);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(2);
    DBMemo1 = new ui::DBMemo(Panel_Rodape);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(DS_Ordem_Servico);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    // Room for about four lines of text plus padding.
    DBMemo1->setFixedHeight(fontMetrics().lineSpacing() * 4 + 12);
    lblObservacao = fieldLabel(Panel_Rodape, QStringLiteral("lblObservacao"),
                               QStringLiteral("Observações"), DBMemo1);
    notes->addWidget(lblObservacao);
    notes->addWidget(DBMemo1);
    contentLayout()->addWidget(Panel_Rodape);
}

void TF_Encerramento_Ordem_Servico::connectHandlers()
{
    ui::onClick(B_OK, [this] { B_OKClick(); });
    ui::onClick(B_Sair, [this] { B_SairClick(); });
    edtParadaTotal->onExit = [this] {
        edtParadaTotalExit();
    };
    edtParadaParcial->onExit = [this] {
        edtParadaParcialExit();
    };

    ui::onClick(btnAdicionaTransferencia,
                [this] { F_TransferenciaAtivo->NovoRegistro(Q_TransferenciaAtivo); });
    ui::onClick(btnAlteraTransferencia,
                [this] { F_TransferenciaAtivo->AlteraRegistro(Q_TransferenciaAtivo); });
    // A delete on an empty list is skipped before the sub-dialog is called.
    ui::onClick(btnExcluiTransferencia, [this] {
        if (!Q_TransferenciaAtivo->isEmpty())
            F_TransferenciaAtivo->ExcluiRegistro(Q_TransferenciaAtivo, true, ui::mrYes);
    });
    ui::onClick(btnAdicionaAnalise, [this] { F_Analise->NovoRegistro(Q_AnaliseFalha); });
    ui::onClick(btnAlteraAnalise, [this] { F_Analise->AlteraRegistro(Q_AnaliseFalha); });
    ui::onClick(btnExcluiAnalise, [this] {
        if (!Q_AnaliseFalha->isEmpty())
            F_Analise->ExcluiRegistro(Q_AnaliseFalha, true, ui::mrYes);
    });
}

// ---- show and close -----------------------------------------------------------------------

db::Query &TF_Encerramento_Ordem_Servico::order() const
{
    // Every use of the order goes through here, so a form left without its order query raises a
    // database error instead of dereferencing null.
    if (!MainTable)
        throw db::DbError(QStringLiteral("A janela de encerramento não tem a ordem de serviço."));
    return *MainTable;
}

// The mode follows the closing date as the row holds it, at the show and at the button alike.
bool TF_Encerramento_Ordem_Servico::orderClosed() const
{
    // The date is read from the row itself, so a date typed in the edit but not stored does not
    // count as closed.
    return !order().fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull();
}

std::vector<QWidget *> TF_Encerramento_Ordem_Servico::lockableParts() const
{
    // These are the parts `formShow` locks on a closed order: the date, the notes, both pages'
    // buttons and the stop times.
    return {Panel_Topo, Panel_Rodape, Panel_BotoesTransferencia, Panel_BotoesAnalise,
            gbInterrupcao};
}

void TF_Encerramento_Ordem_Servico::formShow()
{
    // Centres the window on the primary screen's usable area; without a screen the position is
    // kept.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    db::Query &row = order();
    // The row is put into edit at show time so the stop-time and notes controls write straight
    // into it.
    if (!isEditing(&row))
        row.edit();
    const bool closed = orderClosed();
    if (closed) {
        B_OK->setText(QStringLiteral("Cancela &Encerramento"));
        deDataEncerramento->setDateTime(
            row.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).asDateTime());
    } else {
        B_OK->setText(QStringLiteral("&Encerra Ordem Serviço"));
        // An open order starts with the workstation's current time as a suggested closing date.
        deDataEncerramento->setDateTime(module::workstationNow());
    }
    for (QWidget *part : lockableParts())
        HabilitaControles(part, !closed);
    // The stop times are only made read-only: shown on the window's colour, as locked.
    for (QWidget *edit : {edtParadaTotal, edtParadaParcial}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base,
                         QApplication::palette().color(closed ? QPalette::Window : QPalette::Base));
        edit->setPalette(palette);
    }
    // The pages are reloaded on every show, so they always list the detail rows of the order now
    // current.
    openPages();
    if (closed)
        grdAnalise->setFocus(); // the page shown first
    else
        edtParadaTotal->setFocus();
}

void TF_Encerramento_Ordem_Servico::openPages()
{
    // The parameter is set while each query is closed and then the query is reopened. Opening
    // again is what makes the new key take effect.
    const QVariant key = order().fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    for (db::Query *page : {Q_TransferenciaAtivo, Q_AnaliseFalha}) {
        page->close();
        page->paramByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).setValue(key);
        page->Open();
    }
}

// Whatever way the window closes, what was not stored is dropped.
void TF_Encerramento_Ordem_Servico::formClose()
{
    // `MainTable` is checked directly, since `order()` would throw on a null table while the
    // window is closing.
    if (MainTable && isEditing(MainTable))
        MainTable->cancel();
}

void TF_Encerramento_Ordem_Servico::B_SairClick()
{
    Close();
}

// ---- stop times ---------------------------------------------------------------------------

void TF_Encerramento_Ordem_Servico::edtParadaTotalExit()
{
    convertStopTime(QStringLiteral("DESC_HORARIO_PARADA_TOTAL"),
                    QStringLiteral("HORARIO_PARADA_TOTAL"));
}

void TF_Encerramento_Ordem_Servico::edtParadaParcialExit()
{
    convertStopTime(QStringLiteral("DESC_HORARIO_PARADA_PARCIAL"),
                    QStringLiteral("HORARIO_PARADA_PARCIAL"));
}

void TF_Encerramento_Ordem_Servico::convertStopTime(const QString &typedField,
                                                    const QString &numberField)
{
    // Conversion only happens while the order row is in edit.
    if (!isEditing(MainTable))
        return;
    db::Field typed = order().fieldByName(typedField);
    QString text = typed.asString();
    // With no digit the field is left alone, and the numeric field keeps whatever it held.
    if (!hasDigit(text))
        return;
    // Blanks become zeros, so "1_:3_" becomes "10:30" and that completed text is written back only
    // when it differs.
    text.replace(u'_', u'0');
    if (typed.asString() != text)
        typed.setValue(text);
    const std::optional<double> fraction = dayFraction(text);
    if (!fraction)
        return;
    // Compared to the minute the edit shows, so that a stored value is not rewritten by its
    // own text.
    db::Field stored = order().fieldByName(numberField);
    // Both sides are scaled by 1440, the minutes in a day, and rounded, so a stored value is
    // written only when its minute differs or it is null. For example, 0.4375 scales to 630 on
    // either side, and the stored value stays as it is.
    if (stored.isNull() || std::llround(stored.asFloat() * 1440) != std::llround(*fraction * 1440))
        stored.setAsFloat(*fraction);
}

// What is still typed in a stop time counts, as if the user had left it.
void TF_Encerramento_Ordem_Servico::takeStopTimes()
{
    // `commit` pushes the edit's text into its field first; the exit handlers then convert from
    // the field.
    for (ui::DBEdit *edit : {edtParadaTotal, edtParadaParcial})
        edit->commit();
    edtParadaTotalExit();
    edtParadaParcialExit();
}

// ---- closing and its cancellation ---------------------------------------------------------

void TF_Encerramento_Ordem_Servico::B_OKClick()
{
    // The row is put back into edit in case it left edit mode since `formShow`.
    if (!isEditing(MainTable))
        order().edit();
    // The mode is decided from the row at click time, matching the text `formShow` gave the
    // button.
    if (orderClosed())
        cancelClosing();
    else
        closeOrder();
}

void TF_Encerramento_Ordem_Servico::closeOrder()
{
    // An empty edit and an invalid date are checked separately so the user gets the right message;
    // both return focus to the date.
    if (deDataEncerramento->isEmpty()) {
        warn(QStringLiteral("É obrigatório informar a Data de Encerramento!"));
        deDataEncerramento->setFocus();
        ui::abortAction();
    }
    const QDateTime closing = deDataEncerramento->dateTime();
    if (!closing.isValid()) {
        warn(QStringLiteral("Data de Encerramento inválida!"));
        deDataEncerramento->setFocus();
        ui::abortAction();
    }
    if (ui::MessageDlg(QStringLiteral("Confirma encerramento dessa Ordem Serviço?"),
                       ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Ok | ui::MsgDlgButton::Cancel) != ui::mrOk)
        return;

    // Stop times still being typed are taken in before the store.
    takeStopTimes();
    db::Query &row = order();
    const char *const closingFields[] = {"DATA_ENCERRAMENTO", "USUARIO_ENCERRA", "SITUACAO"};
    // The three closing fields are saved before they change so they can be put back when the store
    // fails.
    std::vector<QVariant> before;
    for (const char *name : closingFields)
        before.push_back(row.fieldByName(QString::fromLatin1(name)).value());
    row.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).setAsDateTime(closing);
    row.fieldByName(QStringLiteral("USUARIO_ENCERRA")).setValue(UsuarioBanco());
    // "E" is written as the order's situation together with the date and the database user.
    row.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("E"));
    try {
        list_.storeAtOnce();
    } catch (...) {
        // The row stays in edit with what the user typed, but not closed: the button must
        // offer the closing again, not its cancellation.
        if (isEditing(&row)) {
            // Restoring is only done while the row is still in edit; otherwise there is nothing to
            // write to. The exception then continues to the caller either way.
            for (size_t i = 0; i < std::size(closingFields); ++i)
                row.fieldByName(QString::fromLatin1(closingFields[i])).setValue(before[i]);
        }
        throw;
    }
    // The window closes only after the store succeeded, since a failure leaves this function
    // through the rethrow.
    Close();
}

void TF_Encerramento_Ordem_Servico::cancelClosing()
{
    if (ui::MessageDlg(QStringLiteral("Ordem Serviço já Encerrada! Deseja Cancelar Encerramento?"),
                       ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) != ui::mrYes)
        return;

    // The list stores the order with the given change applied, which here clears the closing date.
    // The window closes after it returns.
    list_.storeWithSituation(
        [](db::Query &row) { row.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).clear(); });
    Close();
}

} // namespace korva::service_orders
