/*
 * Maintains requisition headers in a filtered list: Q_Requisicao, with cached updates and
 * UpdateSQL1's insert, modify and delete statements, lists the requisitions of the chosen company,
 * period, movement type, kind and status, and DBGrid1 shows them. The filter panel and the buttons
 * re-read the list through localiza, which picks the material ('A') or employee ('F') statement
 * and binds its parameters through setListParameters. Rows are edited in the
 * TF_Requisicao_Novo_Detalhe form, while Q_Requisicao's callbacks fill new rows, validate posts
 * and veto deletes. enableCommands derives the change and delete rights from the current row, the
 * login name, the delete flag held by Q_Funcionario and a per-call rights query. Approval and
 * consultation open TF_Aprovar_Requisicao_Novo modally. While building_ is set, the status and
 * kind handlers and enableCommands stay idle.
 */
#include "requisitions/TF_Requisicao_Novo.h"

#include "framework/U_KORVA_Controles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "module/TF_Login_Confirmacao.h"
#include "module/U_KORVA.h"
#include "module/WorkstationClock.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Aprovar_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_NovoStatements.h"
#include "requisitions/TF_Requisicao_Novo_DetalheStatements.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QSignalBlocker>

#include <memory>

namespace korva::requisitions {

namespace sql = requisicao_sql;

namespace {

void information(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Information, ui::MsgDlgButton::Ok);
}

void error(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
}

// A box titled "Atenção" with the warning icon; the post stops.
[[noreturn]] void refuse(const QString &text)
{
    ui::MessageDlg(ui::Message{text, ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok,
                               QStringLiteral("Atenção")});
    ui::abortAction();
}

// Like refuse, but with the caller's icon and no "Atenção" title. It also never returns, because
// it ends the action with ui::abortAction.
[[noreturn]] void refuseWith(const QString &text, ui::MsgDlgType type)
{
    ui::MessageDlg(text, type, ui::MsgDlgButton::Ok);
    ui::abortAction();
}

} // namespace

TF_Requisicao_Novo::TF_Requisicao_Novo(QWidget *parent)
    : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Requisicao_Novo"));
    setWindowTitle(QStringLiteral("Manutenção de Requisições"));
    // The order matters. The queries must exist before the panel and grid bind to them, and the
    // check boxes must exist before readAttendedFlag reads them.
    buildQueries();
    buildFilterPanel();
    buildGrid();
    userName_ = UsuarioBanco();

    F_Requisicao_Novo_Detalhe = new TF_Requisicao_Novo_Detalhe(*this, this);
    // formShow performs its one-time setup only while executa_show is 1.
    executa_show = 1;
    MainTable = Q_Requisicao;
    SetMaintableFiltro(Q_Requisicao);
    // Opened once with only the status set: no row until the first re-read.
    setListParameters(readAttendedFlag(), 0, 0);
    Q_Requisicao->Open();
    // Q_Funcionario is keyed by the login name. Its first column is the delete flag that
    // excluirRequisicao reads.
    Q_Funcionario->paramByName(QStringLiteral("USERNAME")).setValue(userName_);
    Q_Funcionario->Open();
    // From here on, the status and kind handlers and enableCommands react to changes.
    building_ = false;
    resize(980, 560);
}

TF_Requisicao_Novo::~TF_Requisicao_Novo()
{
    // The record reaches back into the list when it goes: it goes while the list is whole.
    delete F_Requisicao_Novo_Detalhe;
    F_Requisicao_Novo_Detalhe = nullptr;
    // The callbacks capture this. Q_Requisicao is a child QObject and is destroyed only after this
    // body, so the callbacks are cleared to keep late dataset events from reaching a
    // half-destroyed form.
    Q_Requisicao->onNewRecord = nullptr;
    Q_Requisicao->beforePost = nullptr;
    Q_Requisicao->beforeDelete = nullptr;
    Q_Requisicao->afterScroll = nullptr;
    Q_Requisicao->afterEdit = nullptr;
}

void TF_Requisicao_Novo::buildQueries()
{
    Q_Requisicao = new db::Query(db::DataBaseName, this);
    Q_Requisicao->setObjectName(QStringLiteral("Q_Requisicao"));
    Q_Requisicao->setSql(sql::requisitions('A'));
    // With cached updates, changes stay in the query until applyUpdates runs UpdateSQL1's
    // statements, as B_ExcluiClick does for deletes.
    Q_Requisicao->setCachedUpdates(true);
    UpdateSQL1.insertSql = QStringList{sql::insertRequisition()};
    UpdateSQL1.modifySql = QStringList{sql::modifyRequisition()};
    UpdateSQL1.deleteSql = QStringList{sql::deleteRequisition()};
    Q_Requisicao->setUpdateObject(&UpdateSQL1);
    DSQ_Requisicao = new ui::DataSource(Q_Requisicao, this);
    DSQ_Requisicao->setObjectName(QStringLiteral("DSQ_Requisicao"));

    Q_Requisicao->onNewRecord = [this](db::Query &query) { Q_RequisicaoNewRecord(query); };
    Q_Requisicao->beforePost = [this](db::Query &query) { Q_RequisicaoBeforePost(query); };
    Q_Requisicao->beforeDelete = [this](db::Query &query) { Q_RequisicaoBeforeDelete(query); };
    // Every move to another row re-evaluates the change and delete rights.
    Q_Requisicao->afterScroll = [this](db::Query &) { enableCommands(); };

    Q_Empresa = new db::Query(db::DataBaseName, this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(sql::companies());
    Q_Funcionario = new db::Query(db::DataBaseName, this);
    Q_Funcionario->setObjectName(QStringLiteral("Q_Funcionario"));
    Q_Funcionario->setSql(sql::employeeDeletion());
}

void TF_Requisicao_Novo::buildFilterPanel()
{
    auto *panel = new QWidget(clientArea());
    panel->setObjectName(QStringLiteral("Panel_Filtro"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 6, 6, 6);

    Combo_Empresa = new QComboBox(panel);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setMinimumContentsLength(36);
    auto *companyLabel = new QLabel(QStringLiteral("E&mpresa"), panel);
    companyLabel->setBuddy(Combo_Empresa);

    DataInicialEd = new ui::DateEdit(panel);
    DataInicialEd->setObjectName(QStringLiteral("DataInicialEd"));
    DataFinalEd = new ui::DateEdit(panel);
    DataFinalEd->setObjectName(QStringLiteral("DataFinalEd"));
    auto *periodLabel = new QLabel(QStringLiteral("Período"), panel);
    periodLabel->setBuddy(DataInicialEd);
    auto *period = new QHBoxLayout;
    period->addWidget(DataInicialEd);
    period->addWidget(new QLabel(QStringLiteral("a"), panel));
    period->addWidget(DataFinalEd);
    period->addStretch();

    edtTipoMovimentacao = new QLineEdit(QStringLiteral("0"), panel);
    edtTipoMovimentacao->setObjectName(QStringLiteral("edtTipoMovimentacao"));
    // Only whole numbers from 0 to 999999 are accepted. An emptied field is reset to "0" when it
    // is left.
    edtTipoMovimentacao->setValidator(new QIntValidator(0, 999999, edtTipoMovimentacao));
    // Wide enough for about ten digits of the current font.
    edtTipoMovimentacao->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    b_tipo = new ui::SpeedButton(QStringLiteral("b_tipo"), QStringLiteral("..."),
                                 QStringLiteral("Pesquisa o tipo de movimentação (F3)"), panel);
    ui::onClick(b_tipo, [this] { b_tipoClick(); });
    lbltipomov = new QLabel(QStringLiteral("<Todos>"), panel);
    lbltipomov->setObjectName(QStringLiteral("lbltipomov"));
    auto *typeLabel = new QLabel(QStringLiteral("Tipo Movimentação"), panel);
    typeLabel->setBuddy(edtTipoMovimentacao);
    auto *type = new QHBoxLayout;
    type->addWidget(edtTipoMovimentacao);
    type->addWidget(b_tipo);
    type->addWidget(lbltipomov, 1);
    // editingFinished fires on Return or focus loss, and it refreshes the description label.
    connect(edtTipoMovimentacao, &QLineEdit::editingFinished, this,
            [this] { ui::guarded(this, [this] { edtTipoMovimentacaoExit(); }); });

    rbReqMat = new QRadioButton(QStringLiteral("Materiais"), panel);
    rbReqMat->setObjectName(QStringLiteral("rbReqMat"));
    rbReqMat->setChecked(true);
    rbReqMatFunc = new QRadioButton(QStringLiteral("Funcionários"), panel);
    rbReqMatFunc->setObjectName(QStringLiteral("rbReqMatFunc"));
    kindPanel_ = new QWidget(panel);
    auto *kind = new QHBoxLayout(kindPanel_);
    kind->setContentsMargins(0, 0, 0, 0);
    kind->addWidget(new QLabel(QStringLiteral("Tipo"), kindPanel_));
    kind->addWidget(rbReqMat);
    kind->addWidget(rbReqMatFunc);
    kind->addStretch();
    for (QRadioButton *button : {rbReqMat, rbReqMatFunc})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires both for the button turned off and for the one turned on. Reacting
            // only to "on" re-reads the list once per change, and never while building.
            if (on && !building_)
                ui::guarded(this, [this] { localiza(); });
        });

    CheckNAtendidas = new QCheckBox(QStringLiteral("Não Atendidas"), panel);
    CheckNAtendidas->setObjectName(QStringLiteral("CheckNAtendidas"));
    CheckNAtendidas->setChecked(true);
    CheckAtendidas = new QCheckBox(QStringLiteral("Atendidas"), panel);
    CheckAtendidas->setObjectName(QStringLiteral("CheckAtendidas"));
    CheckCanceladas = new QCheckBox(QStringLiteral("Canceladas"), panel);
    CheckCanceladas->setObjectName(QStringLiteral("CheckCanceladas"));
    CheckExpiradas = new QCheckBox(QStringLiteral("Expiradas"), panel);
    CheckExpiradas->setObjectName(QStringLiteral("CheckExpiradas"));
    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Situação"), panel));
    for (QCheckBox *box : {CheckNAtendidas, CheckAtendidas, CheckCanceladas, CheckExpiradas}) {
        status->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] {
            // building_ keeps formShow's own setChecked calls from starting re-reads.
            if (!building_)
                ui::guarded(this, [this] { statusClick(); });
        });
    }
    status->addStretch();

    grid->addWidget(companyLabel, 0, 0);
    grid->addWidget(Combo_Empresa, 0, 1);
    grid->addWidget(periodLabel, 0, 2);
    grid->addLayout(period, 0, 3);
    grid->addWidget(typeLabel, 1, 0);
    grid->addLayout(type, 1, 1);
    grid->addWidget(kindPanel_, 1, 2, 1, 2);
    grid->addLayout(status, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    contentLayout()->addWidget(panel);

    // activated fires only on a user's choice, not when fillCompanies sets the index, so filling
    // the combo starts no re-read.
    connect(Combo_Empresa, &QComboBox::activated, this,
            [this] { ui::guarded(this, [this] { localiza(); }); });

    B_Pesquisa = addButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Localiza"),
                           QStringLiteral("Localiza as requisições"), QStyle::SP_BrowserReload);
    ui::onClick(B_Pesquisa, [this] { B_PesquisaClick(); });
    sbConsultar = addButton(QStringLiteral("sbConsultar"), QStringLiteral("C&onsultar"),
                            QStringLiteral("Consulta requisição"),
                            QStyle::SP_FileDialogContentsView);
    sbAprovar = addButton(QStringLiteral("sbAprovar"), QStringLiteral("A&provar"),
                          QStringLiteral("Aprova requisição"), QStyle::SP_DialogApplyButton);
    ui::onClick(sbConsultar, [this] { sbConsultarClick(); });
    ui::onClick(sbAprovar, [this] { sbAprovarClick(); });
    // Both buttons stay disabled until enableApproval finds rows.
    sbConsultar->setEnabled(false);
    sbAprovar->setEnabled(false);
}

void TF_Requisicao_Novo::buildGrid()
{
    DBGrid1 = new ui::DBGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DSQ_Requisicao);
    struct Column
    {
        const char *field;
        const char *title;
        int width;
    };
    // This order fixes the column indices used elsewhere: 6 is NOME_FUNCIONARIO, 12 is
    // DATA_CANCELAMENTO and 13 is DATA_EXPIRACAO.
    const Column columns[] = {
        {"ID_REQUISICAO", "Chave", 60},
        {"Requisição", "Requisição", 130},
        {"DATA", "Data", 90},
        {"SOLICITANTE", "Solicitante", 100},
        {"ATENDIDA", "Atendida", 70},
        {"OBSERVACOES", "Observações", 200},
        {"NOME_FUNCIONARIO", "Nome Funcionário", 160},
        {"CODIGO_TIPO_MOVIMENTACAO", "Código Tp.Movimentação", 140},
        {"DESCRICAO_TIPO_MOVIMENTACAO", "Descrição Tp.Movimentação", 200},
        {"DATA_CRIACAO", "Data Criação", 130},
        {"USUARIO_CRIACAO", "Usuário Criação", 100},
        {"CUSTO_TOTAL", "Custo Total", 90},
        {"DATA_CANCELAMENTO", "Data Cancelamento", 100},
        {"DATA_EXPIRACAO", "Expira em", 90},
    };
    for (const Column &c : columns) {
        ui::GridColumn &column = DBGrid1->addColumn(QString::fromUtf8(c.field),
                                                    QString::fromUtf8(c.title), c.width);
        if (QLatin1String(c.field) == QLatin1String("CUSTO_TOTAL"))
            column.setDisplayText([](const QVariant &value) {
                // Total cost is shown with two decimals in the default locale, and blank when
                // null.
                return value.isNull() ? QString()
                                      : QLocale().toString(value.toDouble(), 'f', 2);
            });
    }
    DBGrid1->setReadOnly(true);
    // A double-click opens the change only when the rights computed by enableCommands allow it.
    DBGrid1->onDblClick = [this] {
        if (B_Altera->isEnabled())
            B_Altera->click();
    };
    DBGrid1->onTitleClick = [this](int column) { framework::OrdenaColunaGrid(DBGrid1, column); };
    // Materials black, employees red; the selection keeps its own white text.
    DBGrid1->cellStyle = [this](int row, int, int role) -> QVariant {
        if (role != Qt::ForegroundRole)
            return {};
        // The column is looked up on every paint. If the current statement has no TIPO_REQUISICAO
        // column, or the value is neither code, the grid's default colour is kept.
        const int column = Q_Requisicao->fieldIndex(QStringLiteral("TIPO_REQUISICAO"));
        if (column < 0)
            return {};
        const QString kind = Q_Requisicao->value(row, column).toString();
        if (kind == QLatin1String("F"))
            return QColor(Qt::red);
        if (kind == QLatin1String("A"))
            return QColor(Qt::black);
        return {};
    };
    Grid = DBGrid1;
    contentLayout()->addWidget(DBGrid1, 1);
}

// ---- show and re-reading ---------------------------------------------------------------

void TF_Requisicao_Novo::FormShow()
{
    formShow();
}

void TF_Requisicao_Novo::formShow()
{
    TF_EntryGrid2::formShow();
    // Each step below runs only while executa_show is 1; otherwise the base show is all that runs.
    if (executa_show != 1)
        return;
    // The date comes from the server, not the workstation, so the default period is the 60 days up
    // to the server's today.
    const QDate today = DataServidor().date();
    DataInicialEd->setDate(today.addDays(-60));
    DataFinalEd->setDate(today);
    // Companies are filled first so that currentCompany has a value before the list is read.
    fillCompanies();
    enableCommands();
    {
        // building_ keeps each of these two setChecked calls from triggering statusClick.
        building_ = true;
        CheckNAtendidas->setChecked(true);
        CheckAtendidas->setChecked(false);
        building_ = false;
    }
    const bool employees = ValorConfiguracao(QStringLiteral("UTILIZA_REQUISICAO_FUNCIONARIO"))
                               .toInt() == 1;
    rbReqMat->setVisible(employees);
    rbReqMatFunc->setVisible(employees);
    kindPanel_->setVisible(employees);

    // localiza chooses the statement for the kind. The reopen then binds attended 0 and cancelled
    // and expired 0 on that same statement.
    localiza();
    setListParameters(0, 0, 0);
    Q_Requisicao->close();
    Q_Requisicao->Open();
    DBGrid1->setColumnHidden(6, !employeesVariant());

    // The approval button is hidden when the workflow-trigger count is positive.
    const bool workflow = selectValue(sql::workflowTriggers(2054)).toInt() > 0;
    sbAprovar->setVisible(!workflow);
    // fillCompanies left Q_Empresa on the selected company's row, so this reads that company's
    // setting. With no row, both extra status boxes and both date columns are hidden.
    const bool cancels =
        Q_Empresa->isOpen() && !Q_Empresa->isEmpty()
        && Q_Empresa->fieldByName(QStringLiteral("CANCELAR_REQUISICAO_AUTOMATIC")).asInteger() == 1;
    CheckCanceladas->setVisible(cancels);
    CheckExpiradas->setVisible(cancels);
    DBGrid1->setColumnHidden(12, !cancels);
    DBGrid1->setColumnHidden(13, !cancels);
    enableCommands();
    enableApproval();
}

void TF_Requisicao_Novo::fillCompanies()
{
    Q_Empresa->close();
    Q_Empresa->Open();
    // The combo's signals are blocked while it is cleared and refilled.
    const QSignalBlocker blocker(Combo_Empresa);
    Combo_Empresa->clear();
    // Items are added in query order, so a combo index equals a record position, which moveTo
    // below relies on.
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        Combo_Empresa->addItem(Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                               Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    // The index is -1 when the connection's company is not listed. Nothing is then selected,
    // currentCompany is null, and Q_RequisicaoBeforePost refuses every post.
    const int current = Combo_Empresa->findData(EmpresaAtual());
    Combo_Empresa->setCurrentIndex(current);
    if (current >= 0)
        Q_Empresa->moveTo(current);
}

QVariant TF_Requisicao_Novo::currentCompany() const
{
    return Combo_Empresa->currentIndex() < 0 ? QVariant() : Combo_Empresa->currentData();
}

bool TF_Requisicao_Novo::employeesVariant() const
{
    // isVisibleTo is true only when the configuration showed the kind radios. With the radios
    // hidden the kind is always materials, even if "Funcionários" is checked.
    return rbReqMatFunc->isVisibleTo(this) && rbReqMatFunc->isChecked();
}

int TF_Requisicao_Novo::readAttendedFlag() const
{
    const bool open = CheckNAtendidas->isChecked();
    const bool attended = CheckAtendidas->isChecked();
    // Only "Não Atendidas" gives 0, only "Atendidas" gives 1, both give 2 and neither gives 3.
    return open && attended ? 2 : open ? 0 : attended ? 1 : 3;
}

void TF_Requisicao_Novo::setListParameters(int attended, int cancelled, int expired)
{
    Q_Requisicao->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(currentCompany());
    Q_Requisicao->paramByName(QStringLiteral("ATENDIDA")).setValue(attended);
    Q_Requisicao->paramByName(QStringLiteral("CANCELADA")).setValue(cancelled);
    Q_Requisicao->paramByName(QStringLiteral("EXPIRADA")).setValue(expired);
    db::Param &first = Q_Requisicao->paramByName(QStringLiteral("DATA_INICIAL"));
    first.setDataType(db::FieldType::DateTime);
    // Both dates bind as midnight of the chosen day. An invalid date binds null.
    first.setValue(DataInicialEd->date().isValid() ? QVariant(DataInicialEd->date().startOfDay())
                                                   : QVariant());
    db::Param &last = Q_Requisicao->paramByName(QStringLiteral("DATA_FINAL"));
    last.setDataType(db::FieldType::DateTime);
    last.setValue(DataFinalEd->date().isValid() ? QVariant(DataFinalEd->date().startOfDay())
                                                : QVariant());
    // toLongLong gives 0 for empty or non-numeric text, which matches the field's initial "0".
    Q_Requisicao->paramByName(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"))
        .setValue(edtTipoMovimentacao->text().toLongLong());
}

void TF_Requisicao_Novo::localiza()
{
    // Closed before the statement and its parameters change.
    Q_Requisicao->close();
    const bool employees = employeesVariant();
    Q_Requisicao->setSql(sql::requisitions(employees ? 'F' : 'A'));
    setListParameters(readAttendedFlag(), CheckCanceladas->isChecked() ? 1 : 0,
                      CheckExpiradas->isChecked() ? 1 : 0);
    Q_Requisicao->Open();
    // The employee-name column is shown only for the employee kind.
    DBGrid1->setColumnHidden(6, !employees);
    enableCommands();
    enableApproval();
}

void TF_Requisicao_Novo::enableApproval()
{
    const bool rows = Q_Requisicao->isOpen() && !Q_Requisicao->isEmpty();
    sbConsultar->setEnabled(rows);
    sbAprovar->setEnabled(rows);
}

void TF_Requisicao_Novo::statusClick()
{
    const bool none = !CheckNAtendidas->isChecked() && !CheckAtendidas->isChecked()
                      && !CheckCanceladas->isChecked() && !CheckExpiradas->isChecked();
    if (!none) {
        localiza();
    } else {
        // With no status box checked, the list reopens with attended 3 and no cancelled or expired
        // filter, keeping the current statement.
        Q_Requisicao->close();
        setListParameters(3, 0, 0);
        Q_Requisicao->Open();
        enableApproval();
    }
    if (!employeesVariant())
        DBGrid1->setColumnHidden(6, true);
}

void TF_Requisicao_Novo::edtTipoMovimentacaoExit()
{
    // A blank field becomes "0", so the lookup and the list filter both see 0.
    if (edtTipoMovimentacao->text().trimmed().isEmpty())
        edtTipoMovimentacao->setText(QStringLiteral("0"));
    // The label shows the description stored for the typed code in korva_mat.tipo_movimentacao.
    lbltipomov->setText(BuscaValor(QStringLiteral("korva_mat.tipo_movimentacao"),
                                   QStringLiteral("descricao"),
                                   QStringLiteral("codigo_tipo_movimentacao"),
                                   edtTipoMovimentacao->text().toLongLong())
                            .toString());
}

void TF_Requisicao_Novo::b_tipoClick()
{
    framework::TF_PesquisaGlobal5 *search = module::globals().F_PesquisaGlobal5;
    // Focus returns to the edit even when the search is unavailable or cancelled.
    edtTipoMovimentacao->setFocus();
    if (!search)
        return;
    const QVariant code = search->Open(requisicao_detalhe_sql::movementTypeListSearch(), 1, 2, 1,
                                       framework::pgWordSearch, QString());
    // A null result means the search closed without a choice, and the field is left unchanged.
    if (code.isNull())
        return;
    edtTipoMovimentacao->setText(code.toString());
    edtTipoMovimentacaoExit();
}

// ---- rights of the current row ---------------------------------------------------------

QString TF_Requisicao_Novo::attendedText() const
{
    // Empty when there is no row. An empty value matches neither "Sim" nor "Não" in the rights
    // checks.
    if (!Q_Requisicao->isOpen() || Q_Requisicao->isEmpty())
        return {};
    return Q_Requisicao->fieldByName(QStringLiteral("ATENDIDA")).asString();
}

int TF_Requisicao_Novo::excluirRequisicao() const
{
    if (!Q_Funcionario->isOpen() || Q_Funcionario->isEmpty())
        return 0;
    // A missing employee row counts as flag 0.
    return int(Q_Funcionario->field(0).asInteger());
}

int TF_Requisicao_Novo::permiteAlterar(bool requireAttended)
{
    // Runs a fresh query on each call, binding the login name in upper case.
    db::Query query(db::DataBaseName);
    query.setSql(sql::employeeMayChange());
    query.paramByName(QStringLiteral("USERNAME")).setValue(UsuarioBanco().toUpper());
    query.Open();
    if (query.isEmpty() || query.field(0).asInteger() != 1)
        return 0;
    // With a flag of 1, requireAttended true returns 1 only on a row whose ATENDIDA is "Sim",
    // while false always returns 1. A flag other than 1 gives 0.
    return !requireAttended || attendedText() == QLatin1String("Sim") ? 1 : 0;
}

int TF_Requisicao_Novo::permiteAlterarRequisicao()
{
    return permiteAlterar(true);
}

int TF_Requisicao_Novo::permiteAlterarRequisicaoContabil()
{
    return permiteAlterar(false);
}

void TF_Requisicao_Novo::enableCommands()
{
    // Skipped while building, and until the base class has created B_Exclui.
    if (building_ || !B_Exclui)
        return;
    const int E = excluirRequisicao();
    const QString D = attendedText();
    const QString S = Q_Requisicao->isOpen() && !Q_Requisicao->isEmpty()
                          ? Q_Requisicao->fieldByName(QStringLiteral("SOLICITANTE")).asString()
                          : QString();
    const bool requester = !S.isEmpty() && S == userName_;
    // The requester of an unattended row may delete it: E=0, D="Não" and S equal to the login name
    // give true. An attended row needs E=1.
    const bool mayDelete = E == 1 || (D != QLatin1String("Sim") && requester);
    B_Exclui->setEnabled(mayDelete && !NO_Delete);
    Exclui1->setEnabled(B_Exclui->isEnabled());
    // Evaluated left to right, so the rights query in permiteAlterarRequisicao runs only when none
    // of the cheaper terms holds.
    const bool mayChange = requester || D == QLatin1String("Não")
                           || (D == QLatin1String("Sim") && E == 1)
                           || permiteAlterarRequisicao() == 1;
    B_Altera->setEnabled(mayChange);
}

// ---- new, change and delete ------------------------------------------------------------

void TF_Requisicao_Novo::B_NovoClick(QObject *sender)
{
    TF_Requisicao_Novo_Detalhe &record = *F_Requisicao_Novo_Detalhe;
    // Any sender other than B_Altera starts a new requisition.
    if (sender != B_Altera) {
        HabilitaControles(&record, true);
        record.NovoRegistro(Q_Requisicao);
        return;
    }
    if (!Q_Requisicao->isOpen() || Q_Requisicao->isEmpty())
        return;
    // The attended state is read from the database rather than the grid, so a requisition attended
    // since the last re-read is caught.
    const QVariant attended =
        selectValue(sql::storedAttended(),
                {{QStringLiteral("empresa"), currentCompany()},
                 {QStringLiteral("ano"), Q_Requisicao->fieldByName(QStringLiteral("ANO_REQUISICAO")).value()},
                 {QStringLiteral("requisicao"),
                  Q_Requisicao->fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value()}});
    // An open requisition gets full editing, except for its date.
    if (attended.toInt() != 1) {
        HabilitaControles(&record, true);
        record.DBDateEdit1->setEnabled(false);
        record.AlteraRegistro(Q_Requisicao);
        return;
    }
    // An attended requisition is editable in the restricted mode only for an employee with the
    // delete flag or the change right. Anyone else gets only a message.
    if (excluirRequisicao() != 0 || permiteAlterarRequisicao() == 1) {
        HabilitaControles(&record, false);
        record.enableForAttended();
        record.AlteraRegistro(Q_Requisicao);
    } else {
        information(QStringLiteral("Requisição já foi atendida!"));
    }
    // Reached only on the attended path, and the list is re-read afterwards.
    localiza();
}

void TF_Requisicao_Novo::B_ExcluiClick()
{
    if (!Q_Requisicao->isOpen() || Q_Requisicao->isEmpty())
        return;
    const QString D = attendedText();
    if (D == QLatin1String("Sim"))
        return error(QStringLiteral("ATENÇÃO: Não é permitido excluir uma Requisição que já "
                                    "foi Atendida! "));
    // hasItems is non-null when any item row exists. The items must be deleted before the header.
    const QVariant items =
        selectValue(sql::hasItems(),
                {{QStringLiteral("ANO"), Q_Requisicao->fieldByName(QStringLiteral("ANO_REQUISICAO")).value()},
                 {QStringLiteral("NUMERO"),
                  Q_Requisicao->fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value()}});
    if (!items.isNull())
        return error(QStringLiteral("Operação não Permitida! Para Prosseguir Exclua os itens "
                                    "lançados nesta Requisição."));
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro?"), ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Yes | ui::MsgDlgButton::No)
        != ui::mrYes)
        return;
    if (!confirmaSenhaSeExigida())
        return;
    // An open requisition also needs the delete flag or ownership by the user or a subordinate.
    // pertenceAoFuncionario shows its own message on refusal.
    if (D == QLatin1String("Não") && excluirRequisicao() == 0 && !pertenceAoFuncionario())
        return;
    {
        // deleteRecord runs Q_RequisicaoBeforeDelete, which may abort. applyUpdates then sends the
        // cached delete inside this transaction.
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        Q_Requisicao->deleteRecord();
        Q_Requisicao->applyUpdates();
        transaction.commit();
    }
    // Reached only when applyUpdates and commit both returned normally.
    Q_Requisicao->commitUpdates();
    localiza();
}

bool TF_Requisicao_Novo::confirmaSenhaSeExigida()
{
    // The password is asked only when UTILIZA_REQUISICAO is 1.
    if (ValorConfiguracao(QStringLiteral("UTILIZA_REQUISICAO")).toInt() != 1)
        return true;
    // Released however the action ends: the typed user name lasts only for this action.
    const auto confirmation = std::make_unique<module::TF_Login_Confirmacao>(this);
    confirmation->ShowModal();
    // conectou tells whether the typed credentials logged in. Any other outcome cancels the
    // action.
    return confirmation->conectou;
}

bool TF_Requisicao_Novo::pertenceAoFuncionario()
{
    db::Query users(db::DataBaseName);
    // Returns the login user and the subordinates, one name per row in the first column.
    users.setSql(sql::userAndSubordinates());
    users.paramByName(QStringLiteral("username")).setValue(userName_);
    users.Open();
    const QString requester = Q_Requisicao->fieldByName(QStringLiteral("SOLICITANTE")).asString();
    bool found = false;
    for (users.first(); !users.eof(); users.next())
        found = found || users.field(0).asString() == requester;
    if (!found)
        information(QStringLiteral("Requisição não pertence a este funcionário ou a seu(s) "
                                   "subordinado(s) !"));
    return found;
}

// ---- approval --------------------------------------------------------------------------

void TF_Requisicao_Novo::sbConsultarClick()
{
    if (!Q_Requisicao->isOpen() || Q_Requisicao->isEmpty())
        return;
    // Consultation skips the password and ownership checks that approval requires.
    auto approval = std::make_unique<TF_Aprovar_Requisicao_Novo>(*this, this);
    approval->consulta = 1;
    approval->ShowModal();
}

void TF_Requisicao_Novo::sbAprovarClick()
{
    if (!Q_Requisicao->isOpen() || Q_Requisicao->isEmpty())
        return;
    if (!confirmaSenhaSeExigida())
        return;
    // Whatever the user's privileges, only his own or his subordinates' requisitions.
    if (!pertenceAoFuncionario())
        return;
    auto approval = std::make_unique<TF_Aprovar_Requisicao_Novo>(*this, this);
    approval->consulta = 0;
    // The approval form receives the login name trimmed and in upper case.
    approval->nome_usuario = userName_.trimmed().toUpper();
    approval->ShowModal();
}

// ---- the header row --------------------------------------------------------------------

void TF_Requisicao_Novo::Q_RequisicaoNewRecord(db::Query &query)
{
    const auto set = [&query](const char *field, const QVariant &value) {
        query.fieldByName(QString::fromLatin1(field)).setValue(value);
    };
    set("ID_REQUISICAO", ProximoSequencial(QStringLiteral("korva_mat.sq_id_requisicao")));
    set("ATENDIDA", QStringLiteral("Não"));
    const double number = ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_NUMERO_REQUISICAO"));
    set("NUMERO_REQUISICAO", number);
    // The year and date come from the workstation clock, while formShow's default period uses the
    // server date.
    const QDate today = module::workstationNow().date();
    set("ANO_REQUISICAO", today.year());
    set("SOLICITANTE", UsuarioBanco());
    set("DATA", today.startOfDay());
    set("TIPO_REQUISICAO", employeesVariant() ? QStringLiteral("F") : QStringLiteral("A"));

    double preferred = 0;
    try {
        preferred = selectValue(sql::preferredMovementType()).toDouble();
    } catch (...) {
        preferred = 0; // a missing preference table or row counts as none
    }
    // A null or zero company falls back to the connection's company, but only for the default-type
    // lookup. CODIGO_EMPRESA below stores currentCompany as it is.
    QVariant company = currentCompany();
    if (company.toDouble() == 0)
        company = EmpresaAtual();
    const QVariant companyDefault =
        selectValue(sql::defaultMovementType(), {{QStringLiteral("codigo_empresa"), company}});
    // A preference of 0 takes the company default. A preference of 17 stores 17.
    const QVariant type = preferred != 0 ? QVariant(preferred) : companyDefault;
    set("CODIGO_TIPO_MOVIMENTACAO", type);
    {
        db::Query rules(db::DataBaseName);
        rules.setSql(QStringLiteral("SELECT requer_objeto_custo, operacao, descricao FROM "
                                    "Korva_Mat.Tipo_Movimentacao T WHERE "
                                    "T.Codigo_Tipo_Movimentacao = :codigo "));
        rules.paramByName(QStringLiteral("codigo")).setValue(type);
        rules.Open();
        // An unknown type leaves the description and the cost-object flag unset.
        if (!rules.isEmpty()) {
            set("DESCRICAO_TIPO_MOVIMENTACAO", rules.fieldByName(QStringLiteral("descricao")).value());
            set("REQUER_OBJETO_CUSTO", rules.fieldByName(QStringLiteral("requer_objeto_custo")).value());
        }
    }
    set("CODIGO_EMPRESA", currentCompany());
    // A service-order movement type, when nonzero, replaces the type chosen above and brings its
    // order number with it.
    if (vCodigoTipoMovimentacaoOS != 0) {
        set("CODIGO_TIPO_MOVIMENTACAO", vCodigoTipoMovimentacaoOS);
        set("NUM_OS_MANUTENCAO_INDUSTRIAL", vOrdemServico);
    }
}

void TF_Requisicao_Novo::Q_RequisicaoBeforePost(db::Query &query)
{
    const auto field = [&query](const char *name) {
        return query.fieldByName(QString::fromLatin1(name));
    };
    const bool inserting = query.state() == db::DatasetState::Insert;
    // Checked only when editing. Comparing with oldValue detects a changed destination stockroom.
    if (!inserting && field("CODIGO_ALMOXARIFADO_DESTINO").value()
                          != field("CODIGO_ALMOXARIFADO_DESTINO").oldValue()) {
        const QVariant items =
            selectValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_REQUISICAO WHERE "
                                   "ANO_REQUISICAO = :ANO AND NUMERO_REQUISICAO = :NUMERO"),
                    {{QStringLiteral("ANO"), field("ANO_REQUISICAO").value()},
                     {QStringLiteral("NUMERO"), field("NUMERO_REQUISICAO").value()}});
        if (items.toInt() > 0)
            refuse(QStringLiteral("O Almoxarifado destino não pode ser modificado, pois existem "
                                  "itens nesta Requisição.\nPara alterar o Almoxarifado Destino "
                                  "é necessário excluir os Itens"));
    }
    // The kind follows the radios at post time, so it can differ from the value set when the row
    // was created.
    field("TIPO_REQUISICAO").setValue(employeesVariant() ? QStringLiteral("F")
                                                         : QStringLiteral("A"));
    // A transfer needs both an origin and a destination stockroom, and they must differ.
    if (field("CLASSIFICACAO").asString() == QLatin1String("T")) {
        const QString transfer = QStringLiteral(
            "Para Requisições com o Tipo de Movimentação Configurado como Transferência é "
            "Obrigatório Informar o Almoxarifado %1.\n Por favor verifique!");
        if (field("CODIGO_ALMOXARIFADO_ORIGEM").isNull())
            refuse(transfer.arg(QStringLiteral("Origem")));
        if (field("CODIGO_ALMOXARIFADO_DESTINO").isNull())
            refuse(transfer.arg(QStringLiteral("Destino")));
        // The codes are compared as numbers, so 5 and 5.0 count as the same stockroom.
        if (field("CODIGO_ALMOXARIFADO_ORIGEM").asFloat()
            == field("CODIGO_ALMOXARIFADO_DESTINO").asFloat())
            refuse(QStringLiteral("O Almoxarifado origem não pode ser o mesmo do Almoxaridado "
                                  "destino.\n Por favor verifique!"));
    }
    // Only on insert, an employee code of 0 or empty is filled from the login's employee record.
    if (inserting && field("CODIGO_FUNCIONARIO").asFloat() == 0)
        field("CODIGO_FUNCIONARIO")
            .setValue(selectValue(QStringLiteral("SELECT CODIGO_FUNCIONARIO FROM KORVA_RH.FUNCIONARIO "
                                             "WHERE USERNAME = :USERNAME"),
                              {{QStringLiteral("USERNAME"), userName_}}));
    // A company the user may not work for is never offered; without one nothing is stored.
    if (currentCompany().isNull())
        refuseWith(QStringLiteral("Empresa não permitida para este usuário!"),
                   ui::MsgDlgType::Error);
    field("CODIGO_EMPRESA").setValue(currentCompany());

    db::Query type(db::DataBaseName);
    type.setSql(sql::movementTypeCheck());
    type.paramByName(QStringLiteral("codigo_tipo_movimentacao"))
        .setValue(field("CODIGO_TIPO_MOVIMENTACAO").value());
    type.Open();
    // The type checks run in order: the type must exist, its operation must be "S", its
    // classification must be R or T, and an integration document is required when the type asks
    // for one.
    if (type.isEmpty())
        refuseWith(QStringLiteral("Tipo Movimentação não cadastrada ! "), ui::MsgDlgType::Error);
    if (type.fieldByName(QStringLiteral("operacao")).asString() != QLatin1String("S"))
        refuseWith(QStringLiteral("ATENÇÃO: Deve ser informada um tipo de movimentação de "
                                  "operação = \"Saída\" ! "),
                   ui::MsgDlgType::Error);
    const QString classification = type.fieldByName(QStringLiteral("classificacao")).asString();
    if (classification != QLatin1String("R") && classification != QLatin1String("T"))
        refuseWith(QStringLiteral("ATENÇÃO: Deve ser informada um tipo de movimentação com "
                                  "classificação = \"Requisição\" ou \"Transferência\" ! "),
                   ui::MsgDlgType::Error);
    if (type.fieldByName(QStringLiteral("informar_documento_integracao")).asInteger() == 1) {
        if (field("DOCUMENTO_INTEGRACAO").asString().trimmed().isEmpty())
            refuseWith(QStringLiteral("ATENÇÃO: Deve ser informado o Documento Integração! "),
                       ui::MsgDlgType::Error);
    } else {
        // Types that need no integration document store none.
        field("DOCUMENTO_INTEGRACAO").clear();
    }

    const bool informs = field("INFORMAR_ORDEM_SERVICO").asInteger() == 1;
    // Without the service-order flag, every service-order reference is cleared.
    if (!informs) {
        field("SEQUENCIAL_ORDEM_SERVICO").clear();
        field("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        field("DESC_OS_FROTAS").clear();
    } else {
        // For "I" orders, the sequential is looked up by number and company. A null result clears
        // the description, and the check below then refuses the post.
        if (field("ORDEM_SERVICO").asString() == QLatin1String("I")) {
            const QVariant order = selectValue(
                QStringLiteral("SELECT SEQUENCIAL_ORDEM_SERVICO FROM KORVA_MAN.ORDEM_SERVICO "
                               "WHERE NUMERO_ORDEM_SERVICO = :NUMERO AND CODIGO_EMPRESA = "
                               ":EMPRESA"),
                {{QStringLiteral("NUMERO"), field("NUM_OS_MANUTENCAO_INDUSTRIAL").value()},
                 {QStringLiteral("EMPRESA"), field("CODIGO_EMPRESA").value()}});
            field("SEQUENCIAL_ORDEM_SERVICO").setValue(order);
            if (order.isNull())
                field("DESC_OS_MANUTENCAO_INDUSTRIAL").clear();
        }
        if (field("SEQUENCIAL_ORDEM_SERVICO").isNull())
            refuse(QStringLiteral("Atenção!\nOrdem de Serviço não Informada!\nInforme a Ordem "
                                  "de Serviço, ou escolha uma Movimentação que não exija esta "
                                  "informação!"));
    }
    // With the industrial panel shown, the order number must be nonzero. Focus moves to that field
    // before aborting, and otherwise the sequential is looked up by number alone.
    if (F_Requisicao_Novo_Detalhe->industrialPanelShown()) {
        if (field("NUM_OS_MANUTENCAO_INDUSTRIAL").asFloat() == 0) {
            ui::MessageDlg(QStringLiteral("É necessário informar a Ordem de Serviço de "
                                          "Manutenção Industrial!"),
                           ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
            F_Requisicao_Novo_Detalhe->focusIndustrialOrder();
            ui::abortAction();
        }
        field("SEQUENCIAL_ORDEM_SERVICO")
            .setValue(selectValue(QStringLiteral("SELECT SEQUENCIAL_ORDEM_SERVICO FROM "
                                             "KORVA_MAN.ORDEM_SERVICO WHERE "
                                             "NUMERO_ORDEM_SERVICO = :NUMERO"),
                              {{QStringLiteral("NUMERO"),
                                field("NUM_OS_MANUTENCAO_INDUSTRIAL").value()}}));
    }
}

void TF_Requisicao_Novo::Q_RequisicaoBeforeDelete(db::Query &query)
{
    // An open requisition of another user is kept, silently, unless the employee may delete.
    if (query.updateStatus() == db::UpdateStatus::Inserted)
        return;
    if (excluirRequisicao() == 0 && attendedText() == QLatin1String("Não")
        && query.fieldByName(QStringLiteral("SOLICITANTE")).asString() != userName_)
        ui::abortAction();
}

} // namespace korva::requisitions
