/*
 * Edits one requisition's header and its items in a window that writes straight into the owning
 * list's header query (list_.Q_Requisicao) and keeps its own items query, reopened for the current
 * header by openItems. The constructor builds the header fields and the items grid, then wires the
 * handlers. The stored movement type, read in DBEdit2Exit, decides which optional panels and grid
 * columns show and which header fields it copies. onShow, formActivate and Novo switch the item
 * buttons by approval, attendance and user rights. Item add, change, delete and approval go
 * through TF_Item_Requisicao_Novo2 windows or direct posts, and closing drops a header left
 * without items.
 */
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/U_KORVA_Controles.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "requisitions/RequisitionParts.h"
#include "requisitions/TF_Consulta_Estoque.h"
#include "requisitions/TF_Imprime_Requisicao.h"
#include "requisitions/TF_Item_Requisicao_Novo2.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_NovoStatements.h"
#include "requisitions/TF_Requisicao_Novo_DetalheStatements.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace korva::requisitions {

namespace sql = requisicao_detalhe_sql;

namespace {

// Shows an error dialog with only an OK button; the item handlers return its result through
// `return error(...)` from void methods.
void error(const QString &text)
{
    ui::MessageDlg(text, ui::MsgDlgType::Error, ui::MsgDlgButton::Ok);
}

} // namespace

// Keeps a reference to the list window, so the list must outlive this one. buildHeader must run
// before connectHandlers, because the handlers and FirstTabField use the edits it creates;
// buildItems creates the grid and side buttons that connectHandlers also wires.
TF_Requisicao_Novo_Detalhe::TF_Requisicao_Novo_Detalhe(TF_Requisicao_Novo &list, QWidget *parent)
    : TF_DetailGrid2(parent)
    , list_(list)
{
    setObjectName(QStringLiteral("F_Requisicao_Novo_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhe Requisição"));
    setWindowFlag(Qt::Window);
    buildHeader();
    buildItems();
    connectHandlers();
    FirstTabField = DBDateEdit1;
    resize(900, 620);
}

// connectHandlers hangs a lambda capturing this on the list's header query; clearing it here keeps
// the query from calling into a destroyed window after the list reopens or edits the header.
TF_Requisicao_Novo_Detalhe::~TF_Requisicao_Novo_Detalhe()
{
    if (list_.Q_Requisicao)
        list_.Q_Requisicao->afterEdit = nullptr;
}

// ---- layout ----------------------------------------------------------------------------

void TF_Requisicao_Novo_Detalhe::buildHeader()
{
    // Every header edit binds to the list's data source, so typing here changes the list's current
    // row directly.
    ui::DataSource &header = *list_.DSQ_Requisicao;
    auto *fields = new QWidget(clientArea());
    fields->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(4);
    // A code edit is as wide as twelve '0' digits in the window font; every line uses this so the
    // code columns line up.
    const int codeWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12;
    int row = 0;

    // One line of the header: caption, code, search, description; its own panel when named.
    const auto line = [&](const char *panelName, const QString &caption, ui::DBEdit *code,
                          ui::SpeedButton *searchButton, ui::DBEdit *description) -> QWidget * {
        QWidget *owner = fields;
        QGridLayout *at = grid;
        // Each call takes the next outer grid row, even for a named panel: the panel spans all
        // four columns of that row and its own grid puts the line at row 0.
        int r = row++;
        if (panelName) {
            owner = new QWidget(fields);
            owner->setObjectName(QString::fromLatin1(panelName));
            at = new QGridLayout(owner);
            at->setContentsMargins(0, 0, 0, 0);
            grid->addWidget(owner, r, 0, 1, 4);
            r = 0;
        }
        auto *label = new QLabel(caption, owner);
        label->setBuddy(code);
        // Named panels each have their own grid, so a common minimum caption width, taken from the
        // longest caption, is what keeps their code edits in one column.
        label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Ordem Serviço (Man. Ind.)  ")));
        code->setParent(owner);
        code->setFixedWidth(codeWidth);
        at->addWidget(label, r, 0);
        at->addWidget(code, r, 1);
        if (searchButton) {
            searchButton->setParent(owner);
            at->addWidget(searchButton, r, 2);
        }
        if (description) {
            description->setParent(owner);
            makeDisplayOnly(description);
            at->addWidget(description, r, 3);
        }
        // Column 3 holds the description, so it takes any spare width.
        at->setColumnStretch(3, 1);
        return owner;
    };
    // Buttons start as children of the outer panel; line() reparents them into a named panel when
    // one is given.
    const auto searchButton = [fields](const char *name, const QString &hint) {
        auto *button = new ui::SpeedButton(QString::fromLatin1(name), QStringLiteral("..."), hint,
                                           fields);
        return button;
    };

    // "Requisição" is not a stored column: onShow fills it as "year / number" while the header is
    // being edited.
    DBText1 = boundEdit(fields, "DBText1", header, "Requisição");
    makeDisplayOnly(DBText1);
    QFont bold = DBText1->font();
    bold.setBold(true);
    DBText1->setFont(bold);
    DBDateEdit1 = new ui::DBDateEdit(fields);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setDataSource(&header);
    DBDateEdit1->setDataField(QStringLiteral("DATA"));
    DBDateEdit1->setFixedWidth(codeWidth);
    Label3 = new QLabel(QStringLiteral("Funcionário:"), fields);
    Label4 = new QLabel(fields);
    Label4->setObjectName(QStringLiteral("Label4"));
    {
        auto *top = new QHBoxLayout;
        auto *caption = new QLabel(QStringLiteral("Requisição"), fields);
        // The requisition text is wider than a code edit: twenty-two '0' digits.
        DBText1->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 22);
        top->addWidget(DBText1);
        auto *dateLabel = new QLabel(QStringLiteral("&Data"), fields);
        dateLabel->setBuddy(DBDateEdit1);
        top->addSpacing(12);
        top->addWidget(dateLabel);
        top->addWidget(DBDateEdit1);
        top->addSpacing(12);
        top->addWidget(Label3);
        top->addWidget(Label4);
        top->addStretch();
        grid->addWidget(caption, row, 0);
        grid->addLayout(top, row++, 1, 1, 3);
    }
    DBEdit1 = boundEdit(fields, "DBEdit1", header, "OBSERVACOES");
    {
        auto *label = new QLabel(QStringLiteral("&Observações"), fields);
        label->setBuddy(DBEdit1);
        grid->addWidget(label, row, 0);
        grid->addWidget(DBEdit1, row++, 1, 1, 3);
    }
    DBEdit2 = boundEdit(fields, "DBEdit2", header, "CODIGO_TIPO_MOVIMENTACAO");
    b_movimentacao = searchButton("b_movimentacao", QStringLiteral("Pesquisa o tipo de movimentação (F3)"));
    // Passing no panel name puts the movement type line straight in the outer grid, so it is never
    // hidden with a panel.
    line(nullptr, QStringLiteral("&Tipo Movimentação"), DBEdit2, b_movimentacao,
         boundEdit(fields, "DBEdit_DescTipo", header, "DESCRICAO_TIPO_MOVIMENTACAO"));

    PnlAlmoxaridadoDestino = new QWidget(fields);
    PnlAlmoxaridadoDestino->setObjectName(QStringLiteral("PnlAlmoxaridadoDestino"));
    {
        auto *stockrooms = new QVBoxLayout(PnlAlmoxaridadoDestino);
        stockrooms->setContentsMargins(0, 0, 0, 0);
        // The two line() calls below each take a grid row and place their panel there; adding the
        // panels to this vertical layout moves them into PnlAlmoxaridadoDestino. Restoring the row
        // gives that panel the first of those rows: from row 3, the lines use 3 and 4, the panel
        // goes to 3 and the next line to 4.
        const int saved = row;
        DBEdtAlmoxOrigem = boundEdit(fields, "DBEdtAlmoxOrigem", header, "CODIGO_ALMOXARIFADO_ORIGEM");
        b_almoxarifadoOrigem = searchButton("b_almoxarifadoOrigem", QStringLiteral("Pesquisa o almoxarifado (F3)"));
        stockrooms->addWidget(line("PnlOrigem", QStringLiteral("Almoxarifado Origem"), DBEdtAlmoxOrigem,
                                   b_almoxarifadoOrigem,
                                   boundEdit(fields, "DBEdit_NomeOrigem", header, "NOME_ALMOXARIFADO_ORIGEM")));
        DBEdit3 = boundEdit(fields, "DBEdit3", header, "CODIGO_ALMOXARIFADO_DESTINO");
        SpeedButton1 = searchButton("SpeedButton1", QStringLiteral("Pesquisa o almoxarifado (F3)"));
        stockrooms->addWidget(line("PnlDestino", QStringLiteral("Almoxarifado Destino"), DBEdit3, SpeedButton1,
                                   boundEdit(fields, "DBEdit_NomeDestino", header, "NOME_ALMOXARIFADO_DESTINO")));
        row = saved;
        grid->addWidget(PnlAlmoxaridadoDestino, row++, 0, 1, 4);
    }

    DBEdit5 = boundEdit(fields, "DBEdit5", header, "SEQUENCIAL_ORDEM_SERVICO");
    b_pesquisaOrdemServicoFrotas = searchButton("b_pesquisaOrdemServicoFrotas", QStringLiteral("Pesquisa a ordem de serviço (F3)"));
    // The optional panels are kept in members so DBEdit2Exit and Novo can show or hide them.
    PnlOrdemServicoFrotas = line("PnlOrdemServicoFrotas", QStringLiteral("Ordem Serviço (Frotas)"), DBEdit5,
                                 b_pesquisaOrdemServicoFrotas,
                                 boundEdit(fields, "DBEdit_DescFrotas", header, "DESC_OS_FROTAS"));
    DBEdit4 = boundEdit(fields, "DBEdit4", header, "NUM_OS_MANUTENCAO_INDUSTRIAL");
    b_pesquisaOrdemServicoManutencaoIndustrial = searchButton(
        "b_pesquisaOrdemServicoManutencaoIndustrial", QStringLiteral("Pesquisa a ordem de serviço (F3)"));
    PnlOrdemServicoManutencaoIndustrial =
        line("PnlOrdemServicoManutencaoIndustrial", QStringLiteral("Ordem Serviço (Man. Ind.)"), DBEdit4,
             b_pesquisaOrdemServicoManutencaoIndustrial,
             boundEdit(fields, "DBEdit_DescOSI", header, "DESC_OS_MANUTENCAO_INDUSTRIAL"));
    DBEdit6 = boundEdit(fields, "DBEdit6", header, "CODIGO_CLIENTE");
    SpeedButton6 = searchButton("SpeedButton6", QStringLiteral("Pesquisa o cliente (F3)"));
    PainelCliente = line("PainelCliente", QStringLiteral("Cliente"), DBEdit6, SpeedButton6,
                         boundEdit(fields, "DBEdit_Cliente", header, "RAZAO_SOCIAL_CLIENTE"));
    edtBem = boundEdit(fields, "edtBem", header, "CODIGO_BEM");
    btnBem = searchButton("btnBem", QStringLiteral("Pesquisa o bem (F3)"));
    pnlBem = line("pnlBem", QStringLiteral("Bem"), edtBem, btnBem,
                  boundEdit(fields, "DBEdit_Bem", header, "DESCRICAO_BEM"));
    edtDocumentoIntegracao = boundEdit(fields, "edtDocumentoIntegracao", header, "DOCUMENTO_INTEGRACAO");
    // The integration document accepts at most 30 characters.
    edtDocumentoIntegracao->setMaxLength(30);
    pnlDocumentoIntegracao = line("pnlDocumentoIntegracao", QStringLiteral("Documento Integração"),
                                  edtDocumentoIntegracao, nullptr, nullptr);
    // Set after line(), which fixes every code edit at codeWidth; doing it earlier would be
    // overwritten.
    edtDocumentoIntegracao->setFixedWidth(codeWidth * 2);

    grid->setColumnStretch(3, 1);
    contentLayout()->addWidget(fields);

    B_Print = addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                        QStringLiteral("Imprime Documento"), QStyle::SP_FileDialogListView);
    // Printing starts off; enablePrint decides once a stored header is shown.
    B_Print->setEnabled(false);
}

void TF_Requisicao_Novo_Detalhe::buildItems()
{
    // The items query is owned by this window; openItems sets its ANO_REQUISICAO and
    // NUMERO_REQUISICAO parameters from the current header each time it reopens it.
    Q_Item_Requisicao = new db::Query(db::DataBaseName, this);
    Q_Item_Requisicao->setObjectName(QStringLiteral("Q_Item_Requisicao"));
    prepareItemRequisicao(*Q_Item_Requisicao, UPD_Item_Requisicao);
    DS_Item_Requisicao = new ui::DataSource(Q_Item_Requisicao, this);
    DS_Item_Requisicao->setObjectName(QStringLiteral("DS_Item_Requisicao"));

    GroupBoxItens = new QGroupBox(QStringLiteral(" Itens "), clientArea());
    auto *lines = new QHBoxLayout(GroupBoxItens);
    DBGrid1 = new ui::DBGrid(GroupBoxItens);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Item_Requisicao);
    struct Column
    {
        const char *field;
        const char *title;
        int width;
    };
    // Column order matters: DBEdit2Exit hides columns by index, 8 for "Endereço" and 9 for
    // "Recebida", so inserting or moving a column here shifts what it hides.
    const Column columns[] = {
        {"CODIGO_MATERIAL", "Material", 70},  {"Nome Material", "Nome", 220},
        {"QUANTIDADE_DIGITADA", "Quantidade", 80}, {"CODIGO_UNIDADE_DIGITADA", "Und", 40},
        {"QUANTIDADE_RETIRADA", "Qtd Retirada", 80}, {"CUSTO_MEDIO", "Unitário", 80},
        {"VALOR_SAIDA", "Total", 80},         {"CODIGO_ALMOXARIFADO", "Almoxarifado", 80},
        {"ENDERECO_ALMOXARIFADO", "Endereço", 90}, {"RECEBIDA", "Recebida", 70},
        {"RETORNO", "Retorno", 70},           {"CODIGO_OBJETO_CUSTO", "Objeto Custo", 80},
        {"CODIGO_CONTA_CONTABIL", "Conta Contábil", 90}, {"DESCRICAO", "Descrição", 200},
    };
    for (const Column &c : columns) {
        ui::GridColumn &column = DBGrid1->addColumn(QString::fromUtf8(c.field),
                                                    QString::fromUtf8(c.title), c.width);
        const QLatin1String field(c.field);
        // The two money columns show two decimals in the default locale and stay blank on null; a
        // cost of 12.5 shows as 12,50 under a Brazilian locale.
        if (field == QLatin1String("CUSTO_MEDIO") || field == QLatin1String("VALOR_SAIDA"))
            column.setDisplayText([](const QVariant &value) {
                return value.isNull() ? QString() : QLocale().toString(value.toDouble(), 'f', 2);
            });
    }
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu actions are also added to the grid, so their shortcuts work while it has
    // focus.
    DBGrid1->addActions({Adiciona1, Modifica1, Exclui1});
    // The popup position comes in viewport coordinates and must be mapped to global ones for
    // popup().
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    lines->addWidget(DBGrid1, 1);

    auto *buttons = new QVBoxLayout;
    const auto side = [this](const QString &name, const QString &caption, const QString &hint,
                             QStyle::StandardPixmap glyph) {
        return sideButton(GroupBoxItens, name, caption, hint, glyph);
    };
    SpeedButton3 = side(QStringLiteral("SpeedButton3"), QStringLiteral("A&diciona"),
                        QStringLiteral("Adicionar Item"), QStyle::SP_FileIcon);
    SpeedButton4 = side(QStringLiteral("SpeedButton4"), QStringLiteral("&Modifica"),
                        QStringLiteral("Modificar Item"), QStyle::SP_FileDialogDetailedView);
    SpeedButton5 = side(QStringLiteral("SpeedButton5"), QStringLiteral("&Exclui"),
                        QStringLiteral("Excluir Item"), QStyle::SP_TrashIcon);
    SpeedButton2 = side(QStringLiteral("SpeedButton2"), QStringLiteral("&Aprovar"), QString(),
                        QStyle::SP_DialogApplyButton);
    b_estoque = side(QStringLiteral("b_estoque"), QStringLiteral("Es&toque"),
                     QStringLiteral("Consulta estoque"), QStyle::SP_FileDialogInfoView);
    // All side buttons share one minimum width: the width of "Modifica" plus 48 pixels for the
    // icon and margins.
    for (ui::SpeedButton *button : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton2, b_estoque}) {
        button->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Modifica")) + 48);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    lines->addLayout(buttons);
    // Stretch 1 lets the items group take the window's spare height, while the header panel keeps
    // its natural size.
    contentLayout()->addWidget(GroupBoxItens, 1);
}

void TF_Requisicao_Novo_Detalhe::connectHandlers()
{
    // Leaving a code edit runs its look-up, which fills the description or rejects the code.
    DBEdit2->onExit = [this] { DBEdit2Exit(); };
    DBEdtAlmoxOrigem->onExit = [this] { DBEdtAlmoxOrigemExit(); };
    DBEdit3->onExit = [this] { DBEdit3Exit(); };
    DBEdit4->onExit = [this] { DBEdit4Exit(); };
    DBEdit5->onExit = [this] { DBEdit5Exit(); };
    DBEdit6->onExit = [this] { DBEdit6Exit(); };
    edtBem->onExit = [this] { edtBemExit(); };

    // Each search button fills one header field from the global search dialog and then runs that
    // field's exit handler, as if the user had typed the code and left.
    ui::onClick(b_movimentacao, [this] {
        search(DBEdit2, sql::movementTypeSearch(), 2, true, "CODIGO_TIPO_MOVIMENTACAO",
               &TF_Requisicao_Novo_Detalhe::DBEdit2Exit);
    });
    ui::onClick(b_almoxarifadoOrigem, [this] {
        search(DBEdtAlmoxOrigem, sql::stockroomSearch(), 2, false, "CODIGO_ALMOXARIFADO_ORIGEM",
               &TF_Requisicao_Novo_Detalhe::DBEdtAlmoxOrigemExit);
    });
    ui::onClick(SpeedButton1, [this] {
        search(DBEdit3, sql::stockroomSearch(), 2, false, "CODIGO_ALMOXARIFADO_DESTINO",
               &TF_Requisicao_Novo_Detalhe::DBEdit3Exit);
    });
    ui::onClick(b_pesquisaOrdemServicoFrotas, [this] {
        search(DBEdit5, sql::fleetOrderSearch(), 1, false, "SEQUENCIAL_ORDEM_SERVICO",
               &TF_Requisicao_Novo_Detalhe::DBEdit5Exit);
    });
    ui::onClick(b_pesquisaOrdemServicoManutencaoIndustrial, [this] {
        search(DBEdit4, sql::industrialOrderSearch(), 1, false, "NUM_OS_MANUTENCAO_INDUSTRIAL",
               &TF_Requisicao_Novo_Detalhe::DBEdit4Exit);
    });
    ui::onClick(SpeedButton6, [this] {
        search(DBEdit6, sql::clientSearch(), 1, false, "CODIGO_CLIENTE",
               &TF_Requisicao_Novo_Detalhe::DBEdit6Exit);
    });
    ui::onClick(btnBem, [this] {
        search(edtBem, sql::assetSearch(), 2, true, "CODIGO_BEM",
               &TF_Requisicao_Novo_Detalhe::edtBemExit);
    });

    ui::onClick(SpeedButton3, [this] { SpeedButton3Click(); });
    ui::onClick(SpeedButton4, [this] { SpeedButton4Click(); });
    ui::onClick(SpeedButton5, [this] { SpeedButton5Click(); });
    // The menu entries run the actions, which test their button first.
    connect(Adiciona1, &QAction::triggered, this, [this] { ui::guarded(this, [this] { SpeedButton3Click(); }); });
    connect(Modifica1, &QAction::triggered, this, [this] { ui::guarded(this, [this] { SpeedButton4Click(); }); });
    connect(Exclui1, &QAction::triggered, this, [this] { ui::guarded(this, [this] { SpeedButton5Click(); }); });
    ui::onClick(SpeedButton2, [this] { SpeedButton2Click(); });
    ui::onClick(b_estoque, [this] { b_estoqueClick(); });
    ui::onClick(B_Print, [this] { B_PrintClick(); });
    // Double-clicking an item opens the stock query for its material, the same as the Estoque
    // button.
    DBGrid1->onDblClick = [this] { b_estoqueClick(); };

    // Entering edit shows the panels of the stored movement type.
    list_.Q_Requisicao->afterEdit = [this](db::Query &) { DBEdit2Exit(); };
}

// Does nothing when no global search dialog exists. The dialog's query is closed before its SQL
// changes, and its result column and word-search flag are set per call.
void TF_Requisicao_Novo_Detalhe::search(ui::DBEdit *edit, const QString &statement,
                                        int resultField, bool wordSearch, const char *field,
                                        void (TF_Requisicao_Novo_Detalhe::*exit)())
{
    framework::TF_PesquisaGlobal *dialog = module::globals().F_PesquisaGlobal;
    if (!dialog)
        return;
    // Focus moves to the edit first, so the user is back on that field when the dialog closes.
    edit->setFocus();
    dialog->Query->close();
    dialog->Query->setSql(statement);
    dialog->ResultField = resultField;
    dialog->WordSearch = wordSearch;
    const QVariant chosen = dialog->Open();
    db::Query &header = *list_.Q_Requisicao;
    // A cancelled search, or a header not in edit, writes nothing and skips the exit handler.
    if (chosen.isNull() || !isEditing(&header))
        return;
    // Picking stockroom 5 for the origin, for example, stores 5 in CODIGO_ALMOXARIFADO_ORIGEM, and
    // DBEdtAlmoxOrigemExit then fills its name.
    header.fieldByName(QString::fromUtf8(field)).setValue(chosen);
    (this->*exit)();
}

// F3 with no modifier clicks the search button of the focused code edit, but only when that button
// is enabled; onShow disables two of them for requisitions opened from a service order. A handled
// key returns true; any other key goes to the base form.
bool TF_Requisicao_Novo_Detalhe::formKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        const std::pair<QWidget *, ui::SpeedButton *> searches[] = {
            {DBEdit2, b_movimentacao}, {DBEdtAlmoxOrigem, b_almoxarifadoOrigem},
            {DBEdit3, SpeedButton1},   {DBEdit5, b_pesquisaOrdemServicoFrotas},
            {DBEdit4, b_pesquisaOrdemServicoManutencaoIndustrial},
            {DBEdit6, SpeedButton6},   {edtBem, btnBem}};
        for (const auto &[edit, button] : searches) {
            if (focusWidget() == edit && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// ---- the movement type and the header's look-ups ---------------------------------------

void TF_Requisicao_Novo_Detalhe::setPanel(QWidget *panel, bool on)
{
    // A hidden panel is also disabled, so its edits cannot take focus by tab while out of sight.
    panel->setVisible(on);
    panel->setEnabled(on);
}

bool TF_Requisicao_Novo_Detalhe::industrialPanelShown() const
{
    // isHidden reads the panel's own hide flag, so the answer holds even before the window is
    // shown, where isVisible would be false.
    return !PnlOrdemServicoManutencaoIndustrial->isHidden();
}

void TF_Requisicao_Novo_Detalhe::focusIndustrialOrder()
{
    // Moves focus only when the window is shown, the edit is enabled and does not already have it.
    if (isVisible() && DBEdit4->isEnabled() && !DBEdit4->hasFocus())
        DBEdit4->setFocus();
}

// Runs both while editing and on show. It always sets panels and grid columns from the stored
// type's rules, but copies rule values into the header only while it is being edited. With no
// header row it returns at once.
void TF_Requisicao_Novo_Detalhe::DBEdit2Exit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!header.isOpen() || header.isEmpty())
        return;
    db::Query type(db::DataBaseName);
    type.setSql(requisicao_sql::movementTypeRules());
    type.paramByName(QStringLiteral("codigo"))
        .setValue(header.fieldByName(QStringLiteral("CODIGO_TIPO_MOVIMENTACAO")).value());
    type.Open();
    // With no matching type row, every rule reads as null; toInt gives 0 and toString gives empty,
    // so each optional panel hides and each copied field becomes null.
    const auto rule = [&type](const char *column) {
        return type.isEmpty() ? QVariant() : type.fieldByName(QString::fromLatin1(column)).value();
    };
    const bool typing = isEditing(&header);
    const auto copy = [&](const char *field, const char *column) {
        if (typing)
            header.fieldByName(QString::fromLatin1(field)).setValue(rule(column));
    };
    copy("DESCRICAO_TIPO_MOVIMENTACAO", "descricao");
    copy("REQUER_OBJETO_CUSTO", "requer_objeto_custo");
    copy("CLASSIFICACAO", "classificacao");
    copy("INFORMAR_ORDEM_SERVICO", "informar_ordem_servico");
    copy("ORDEM_SERVICO", "ordem_servico");
    copy("INFORMAR_EQUIPAMENTO", "informar_equipamento");
    copy("INFORMAR_DOCUMENTO_INTEGRACAO", "informar_documento_integracao");

    // The client panel shows when the type generates either a receivable or an outgoing invoice,
    // that is when either flag is 1.
    setPanel(PainelCliente, rule("gerar_titulo_receber").toInt() == 1
                                || rule("Gerar_Nota_Saida").toInt() == 1);
    // PnlAlmoxaridadoDestino holds both the origin and the destination lines, so a non-transfer
    // type hides both.
    const bool transfer = rule("classificacao").toString() == QLatin1String("T");
    PnlAlmoxaridadoDestino->setVisible(transfer);
    // The receiving columns need a transfer type whose exige_recepcao_transferencia is the text
    // "1".
    const bool received = transfer && rule("exige_recepcao_transferencia").toString() == QLatin1String("1");
    DBGrid1->setColumnHidden(8, !received); // "Endereço"
    DBGrid1->setColumnHidden(9, !received); // "Recebida"
    // A non-transfer type drops any destination stockroom already typed.
    if (!transfer && typing) {
        header.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO_DESTINO")).clear();
        header.fieldByName(QStringLiteral("NOME_ALMOXARIFADO_DESTINO")).clear();
    }
    const bool informs = rule("informar_ordem_servico").toInt() == 1;
    const QString which = rule("ordem_servico").toString();
    // Fleet orders: the industrial order fields are cleared, and an existing fleet sequence is
    // checked again through DBEdit5Exit, which clears it when no order matches.
    if (informs && which == QLatin1String("F")) {
        setPanel(PnlOrdemServicoFrotas, true);
        if (typing) {
            header.fieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).clear();
            header.fieldByName(QStringLiteral("DESC_OS_MANUTENCAO_INDUSTRIAL")).clear();
            if (!header.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).isNull())
                DBEdit5Exit();
        }
    } else {
        // When fleet orders do not apply, only the fleet description is cleared here; the sequence
        // field keeps its value.
        setPanel(PnlOrdemServicoFrotas, false);
        if (typing)
            header.fieldByName(QStringLiteral("DESC_OS_FROTAS")).clear();
    }
    // Industrial orders: the fleet fields are cleared, and an existing industrial number is looked
    // up again through DBEdit4Exit.
    if (informs && which == QLatin1String("I")) {
        setPanel(PnlOrdemServicoManutencaoIndustrial, true);
        if (typing) {
            header.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).clear();
            header.fieldByName(QStringLiteral("DESC_OS_FROTAS")).clear();
            if (!header.fieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).isNull())
                DBEdit4Exit();
        }
    } else {
        setPanel(PnlOrdemServicoManutencaoIndustrial, false);
    }
    setPanel(pnlBem, rule("informar_equipamento").toInt() == 1);
    setPanel(pnlDocumentoIntegracao, rule("informar_documento_integracao").toInt() == 1);
}

// Only acts while the header is being edited. An empty code gives a null name, so leaving the
// origin blank gets the same "not registered" message as an unknown code.
void TF_Requisicao_Novo_Detalhe::DBEdtAlmoxOrigemExit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant code = header.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO_ORIGEM")).value();
    const QVariant name = code.isNull() ? QVariant()
                                        : BuscaValor(QStringLiteral("KORVA_MAT.v_Almoxarifado"),
                                                     QStringLiteral("Nome"),
                                                     QStringLiteral("Codigo_Almoxarifado"), code);
    // The code and name are both cleared before abortAction, and the user is told first.
    if (name.isNull()) {
        ui::ShowMessage(QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"));
        header.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO_ORIGEM")).clear();
        header.fieldByName(QStringLiteral("NOME_ALMOXARIFADO_ORIGEM")).clear();
        ui::abortAction();
    }
    header.fieldByName(QStringLiteral("NOME_ALMOXARIFADO_ORIGEM")).setValue(name);
}

void TF_Requisicao_Novo_Detalhe::DBEdit3Exit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant code = header.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO_DESTINO")).value();
    if (code.toDouble() == 0)
        return;
    const QVariant name = BuscaValor(QStringLiteral("KORVA_MAT.v_Almoxarifado"),
                                     QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Almoxarifado"), code);
    if (name.isNull()) {
        ui::ShowMessage(QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema!"));
        header.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO_DESTINO")).clear();
        header.fieldByName(QStringLiteral("NOME_ALMOXARIFADO_DESTINO")).clear();
        ui::abortAction();
    }
    header.fieldByName(QStringLiteral("NOME_ALMOXARIFADO_DESTINO")).setValue(name);
}

// Only acts while the header is being edited.
void TF_Requisicao_Novo_Detalhe::DBEdit4Exit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant number = header.fieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).value();
    db::Field description = header.fieldByName(QStringLiteral("DESC_OS_MANUTENCAO_INDUSTRIAL"));
    // A blank or all-space number clears the description without a look-up.
    if (number.toString().trimmed().isEmpty()) {
        description.clear();
        return;
    }
    const QVariant found = BuscaValor(QStringLiteral("KORVA_MAN.ORDEM_SERVICO"),
                                      QStringLiteral("DESCRICAO_ORDEM_SERVICO"),
                                      QStringLiteral("NUMERO_ORDEM_SERVICO"), number);
    // For an unknown order number, warns, clears the description and puts focus back on the number
    // before abortAction.
    if (found.isNull()) {
        ui::MessageDlg(QStringLiteral("Ordem de Serviço inválida ou não cadastrada!"),
                       ui::MsgDlgType::Warning, ui::MsgDlgButton::Ok);
        description.clear();
        focusIndustrialOrder();
        ui::abortAction();
    }
    description.setValue(found);
}

// Only acts while the header is being edited. An empty or unknown sequence both clear the sequence
// and its description; the first column of the fleet order row is stored as the description.
void TF_Requisicao_Novo_Detalhe::DBEdit5Exit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant order = header.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).value();
    db::Query fleet(db::DataBaseName);
    fleet.setSql(sql::fleetOrder());
    fleet.paramByName(QStringLiteral("SEQUENCIAL")).setValue(order);
    fleet.Open();
    if (fleet.isEmpty()) {
        header.fieldByName(QStringLiteral("DESC_OS_FROTAS")).clear();
        header.fieldByName(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO")).clear();
        return;
    }
    header.fieldByName(QStringLiteral("DESC_OS_FROTAS")).setValue(fleet.field(0).value());
}

// A null client code clears the company name; otherwise the name comes from the client look-up.
void TF_Requisicao_Novo_Detalhe::DBEdit6Exit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant code = header.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value();
    header.fieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))
        .setValue(code.isNull() ? QVariant()
                                : BuscaValor(QStringLiteral("KORVA_FIN.Cliente"),
                                             QStringLiteral("Razao_Social"),
                                             QStringLiteral("CODIGO_CLIENTE"), code));
}

// Only acts while the header is being edited. A null or zero asset code clears the asset id and
// description.
void TF_Requisicao_Novo_Detalhe::edtBemExit()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!isEditing(&header))
        return;
    const QVariant code = header.fieldByName(QStringLiteral("CODIGO_BEM")).value();
    const auto clear = [&header] {
        header.fieldByName(QStringLiteral("ID_BEM")).clear();
        header.fieldByName(QStringLiteral("DESCRICAO_BEM")).clear();
    };
    if (code.toDouble() == 0)
        return clear();
    db::Query asset(db::DataBaseName);
    asset.setSql(sql::asset());
    asset.paramByName(QStringLiteral("CODIGO_BEM")).setValue(code);
    asset.Open();
    // The asset row gives the id in column 0, the description in 1 and a status in 2; only status
    // "A" is accepted. A missing row and an inactive asset clear the fields with different
    // messages.
    if (asset.isEmpty() || asset.field(2).asString() != QLatin1String("A")) {
        clear();
        error(asset.isEmpty()
                  ? QStringLiteral("ATENÇÃO: O Bem não foi localizado !")
                  : QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"));
        ui::abortAction();
    }
    header.fieldByName(QStringLiteral("ID_BEM")).setValue(asset.field(0).value());
    header.fieldByName(QStringLiteral("DESCRICAO_BEM")).setValue(asset.field(1).value());
}

// ---- show, activation and close --------------------------------------------------------

bool TF_Requisicao_Novo_Detalhe::isNewHeader() const
{
    // True only while the list's header query is inserting a row that has not been stored.
    return list_.Q_Requisicao->state() == db::DatasetState::Insert;
}

// Needs a header row, the list reporting it attended ("Sim"), and either SITUACAO "A" or a
// non-empty AUTORIZANTE. For example attended "Sim", SITUACAO "P" and an authoriser set gives
// true; attended "Não" gives false whatever the rest.
bool TF_Requisicao_Novo_Detalhe::approved() const
{
    db::Query &header = *list_.Q_Requisicao;
    if (!header.isOpen() || header.isEmpty())
        return false;
    return list_.attendedText() == QLatin1String("Sim")
           && (header.fieldByName(QStringLiteral("SITUACAO")).asString() == QLatin1String("A")
               || !header.fieldByName(QStringLiteral("AUTORIZANTE")).asString().isEmpty());
}

// Both employee labels are hidden first and shown only when the list's employee option is on and
// the employee is found; the text is "field 1 - field 0" of the employee row.
void TF_Requisicao_Novo_Detalhe::showEmployee()
{
    Label3->hide();
    Label4->hide();
    if (!list_.employeesVariant())
        return;
    db::Query employee(db::DataBaseName);
    employee.setSql(sql::employee());
    employee.paramByName(QStringLiteral("CODIGO"))
        .setValue(list_.Q_Requisicao->fieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).value());
    employee.Open();
    if (employee.isEmpty())
        return;
    Label4->setText(employee.field(1).asString() + QStringLiteral(" - ") + employee.field(0).asString());
    Label3->show();
    Label4->show();
}

// Always closes and reopens the items. With no header row both parameters are null, which leaves
// the grid without the previous requisition's items.
void TF_Requisicao_Novo_Detalhe::openItems()
{
    db::Query &header = *list_.Q_Requisicao;
    Q_Item_Requisicao->close();
    const bool row = header.isOpen() && !header.isEmpty();
    Q_Item_Requisicao->paramByName(QStringLiteral("ANO_REQUISICAO"))
        .setValue(row ? header.fieldByName(QStringLiteral("ANO_REQUISICAO")).value() : QVariant());
    Q_Item_Requisicao->paramByName(QStringLiteral("NUMERO_REQUISICAO"))
        .setValue(row ? header.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value() : QVariant());
    Q_Item_Requisicao->Open();
}

// An approved requisition takes no new items, and its change and delete buttons follow the list's
// rights, with the menu delete following its button. A new header allows only adding. Any other
// case leaves the buttons as they are for formActivate.
void TF_Requisicao_Novo_Detalhe::enableItemsOnShow()
{
    if (approved()) {
        SpeedButton3->setEnabled(false);
        SpeedButton4->setEnabled(list_.permiteAlterarRequisicao() == 1);
        SpeedButton5->setEnabled(list_.excluirRequisicao() == 1);
        Exclui1->setEnabled(SpeedButton5->isEnabled());
    } else if (isNewHeader()) {
        SpeedButton3->setEnabled(true);
        SpeedButton4->setEnabled(false);
        SpeedButton5->setEnabled(false);
        b_estoque->setEnabled(false);
    }
}

// The order matters: the employee and requisition text come from the header, the items are
// reopened for it, then the movement type sets panels and grid columns before the buttons are
// enabled.
void TF_Requisicao_Novo_Detalhe::onShow(QObject *sender)
{
    TF_DetailGrid2::onShow(sender);
    db::Query &header = *list_.Q_Requisicao;
    showEmployee();
    if (isEditing(&header))
        header.fieldByName(QStringLiteral("Requisição"))
            .setValue(header.fieldByName(QStringLiteral("ANO_REQUISICAO")).asString()
                      + QStringLiteral(" / ")
                      + header.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).asString());
    openItems();
    DBEdit2Exit();
    enableItemsOnShow();
    // A requisition opened from a service order keeps that order's type and number.
    if (list_.vCodigoTipoMovimentacaoOS != 0) {
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
        // The locked edits turn read-only and take the button colour as background, so they look
        // disabled while still showing their values.
        for (ui::DBEdit *locked : {DBEdit4, DBEdit2}) {
            locked->setReadOnly(true);
            QPalette palette = locked->palette();
            palette.setColor(QPalette::Base, palette.color(QPalette::Button));
            locked->setPalette(palette);
        }
        b_movimentacao->setEnabled(false);
        b_pesquisaOrdemServicoManutencaoIndustrial->setEnabled(false);
    }
    // Where an approval workflow runs on the database, items are approved there instead.
    SpeedButton2->setVisible(selectValue(requisicao_sql::workflowTriggers(2055), {}).toInt() < 1);
    enablePrint();
}

void TF_Requisicao_Novo_Detalhe::enablePrint()
{
    // Printing changes nothing: any stored requisition prints, approved or attended too; a new
    // one has nothing stored to print yet.
    db::Query &header = *list_.Q_Requisicao;
    // True only for a stored header: an open, non-empty header query that is not inserting.
    B_Print->setEnabled(header.isOpen() && !header.isEmpty() && !isNewHeader());
}

void TF_Requisicao_Novo_Detalhe::B_PrintClick()
{
    // The report reads the items and header queries as they stand, so it prints the rows currently
    // shown.
    TF_Imprime_Requisicao report(*Q_Item_Requisicao, *list_.Q_Requisicao);
    report.preview(this, list_.employeesVariant());
}

void TF_Requisicao_Novo_Detalhe::b_estoqueClick()
{
    // Shows the stock of the current item's material when there is one; with no items the stock
    // window opens unfiltered.
    auto stock = std::make_unique<TF_Consulta_Estoque>(this);
    if (Q_Item_Requisicao->isOpen() && !Q_Item_Requisicao->isEmpty())
        stock->showMaterial(
            Q_Item_Requisicao->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asFloat());
    stock->ShowModal();
}

// Overrides what onShow enabled, from the header's approval and attendance and then from its
// stored items. Returns early when there is no header row.
void TF_Requisicao_Novo_Detalhe::formActivate()
{
    TF_DetailGrid2::formActivate();
    db::Query &header = *list_.Q_Requisicao;
    if (!header.isOpen() || header.isEmpty())
        return;
    const QString situation = header.fieldByName(QStringLiteral("SITUACAO")).asString();
    const bool authorised = !header.fieldByName(QStringLiteral("AUTORIZANTE")).asString().isEmpty();
    // Approved: no new items or new or saved headers. Changing items stays possible only with the
    // list's change right; without it every control goes off through HabilitaControles.
    if (approved()) {
        SpeedButton3->setEnabled(false);
        if (list_.permiteAlterarRequisicao() == 1)
            SpeedButton4->setEnabled(true);
        else
            HabilitaControles(this, false);
        for (QWidget *command : {static_cast<QWidget *>(B_Novo), static_cast<QWidget *>(B_Grava)})
            command->setEnabled(false);
        Novo1->setEnabled(false);
        Grava1->setEnabled(false);
    } else {
        // Not approved: items can be added only while SITUACAO is not "A" and no one has
        // authorised, and a new header is allowed only when the requisition did not come from a
        // service order.
        SpeedButton3->setEnabled(situation != QLatin1String("A") && !authorised);
        SpeedButton4->setEnabled(true);
        B_Grava->setEnabled(true);
        Grava1->setEnabled(true);
        if (list_.vCodigoTipoMovimentacaoOS == 0) {
            B_Novo->setEnabled(true);
            Novo1->setEnabled(true);
        }
        if (!isNewHeader()) {
            const QVariant right =
                selectValue(sql::deletionRight(),
                        {{QStringLiteral("p_username"), list_.userName().toUpper()}});
            // A stored header stays editable when not attended, or when the user holds the
            // deletion right. With attended "Sim" and a right of 0, the date, add and delete
            // controls go off and the message shows each time this runs.
            const bool open = list_.attendedText() != QLatin1String("Sim") || right.toInt() != 0;
            for (QWidget *control : {static_cast<QWidget *>(DBDateEdit1),
                                     static_cast<QWidget *>(SpeedButton3),
                                     static_cast<QWidget *>(SpeedButton5)})
                control->setEnabled(open);
            Adiciona1->setEnabled(open);
            Exclui1->setEnabled(open);
            if (!open)
                error(QStringLiteral("Esta requisição já foi atendida"));
        }
    }
    const QVariant approvedItem =
        selectValue(sql::approvedItem(),
                {{QStringLiteral("ANO_REQUISICAO"), header.fieldByName(QStringLiteral("ANO_REQUISICAO")).value()},
                 {QStringLiteral("NUMERO_REQUISICAO"),
                  header.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value()}});
    // Any approved item stored for the requisition overrides the above: no adding or stock query,
    // change by the accounting change right and delete by the delete right.
    if (!approvedItem.isNull()) {
        SpeedButton3->setEnabled(false);
        SpeedButton4->setEnabled(list_.permiteAlterarRequisicaoContabil() == 1);
        SpeedButton5->setEnabled(list_.excluirRequisicao() == 1);
        b_estoque->setEnabled(false);
    }
    enablePrint();
}

// For attended requisitions: print follows the stored header, and leaving and deleting items stay
// possible.
void TF_Requisicao_Novo_Detalhe::enableForAttended()
{
    enablePrint();
    B_Sair->setEnabled(true);
    SpeedButton5->setEnabled(true);
}

// After the base form starts a new record, every control is switched on and the four optional
// panels are hidden until a movement type shows them again through DBEdit2Exit.
void TF_Requisicao_Novo_Detalhe::Novo()
{
    TF_DetailGrid2::Novo();
    HabilitaControles(this, true);
    setPanel(PnlOrdemServicoFrotas, false);
    setPanel(PnlOrdemServicoManutencaoIndustrial, false);
    setPanel(pnlBem, false);
    setPanel(pnlDocumentoIntegracao, false);
    enablePrint(); // everything was switched on, print too, but nothing is stored yet
}

// Keeps the header whenever the grid shows items or the table holds any; otherwise drops it. An
// insert is only cancelled; a stored header has pending edits cancelled and is deleted inside a
// transaction that joins an open one or starts its own, unless the stored row is attended.
void TF_Requisicao_Novo_Detalhe::dropEmptyHeader()
{
    db::Query &header = *list_.Q_Requisicao;
    if (!header.isOpen() || header.isEmpty())
        return;
    openItems();
    // Counted in the table itself: the grid's query may leave out an incomplete item.
    const QVariant stored =
        selectValue(requisicao_sql::hasItems(),
                {{QStringLiteral("ANO"), header.fieldByName(QStringLiteral("ANO_REQUISICAO")).value()},
                 {QStringLiteral("NUMERO"),
                  header.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value()}});
    if (!Q_Item_Requisicao->isEmpty() || !stored.isNull())
        return;
    try {
        if (header.state() == db::DatasetState::Insert) {
            // Never stored: dropping it is enough.
            header.cancel();
            header.cancelUpdates();
            return;
        }
        if (isEditing(&header))
            header.cancel();
        // An attended requisition is never deleted by closing its window.
        const QVariant attended =
            selectValue(requisicao_sql::storedAttended(),
                    {{QStringLiteral("empresa"), header.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()},
                     {QStringLiteral("ano"), header.fieldByName(QStringLiteral("ANO_REQUISICAO")).value()},
                     {QStringLiteral("requisicao"),
                      header.fieldByName(QStringLiteral("NUMERO_REQUISICAO")).value()}});
        if (attended.toInt() == 1)
            return;
        header.cancelUpdates();
        db::TransactionGuard transaction(db::Database::byName(db::DataBaseName),
                                         db::TransactionGuard::Mode::AdoptOrStart);
        header.deleteRecord();
        header.applyUpdates();
        transaction.commit();
        // The query's cached updates are committed only after the database transaction, so a
        // failed commit leaves them to the catch below.
        header.commitUpdates();
    } catch (...) {
        // Closing goes on whatever happened to the empty header.
        header.cancelUpdates();
    }
    // The list is relocated whatever happened, and a failure there does not stop the window from
    // closing.
    try {
        list_.localiza();
    } catch (...) {
    }
}

// The attended text is read first, since dropEmptyHeader may delete the header and relocates the
// list. Unless that text was "Não", the window closes without asking the base form.
bool TF_Requisicao_Novo_Detalhe::formCloseQuery()
{
    const bool wasOpen = list_.attendedText() == QLatin1String("Não");
    dropEmptyHeader();
    if (!wasOpen)
        return true;
    return TF_DetailGrid2::formCloseQuery();
}

// ---- items -----------------------------------------------------------------------------

void TF_Requisicao_Novo_Detalhe::SpeedButton3Click()
{
    // The context menu also reaches here, so a disabled button gives a message instead of silently
    // doing nothing.
    if (!SpeedButton3->isEnabled())
        return error(QStringLiteral("Não é possível adicionar novo item pois essa requisição "
                                    "pode estar aprovada ou atendida!"));
    db::Query &header = *list_.Q_Requisicao;
    // A header being edited is saved through Grava with the header as main table, then put back
    // into edit, before the item is added.
    if (isEditing(&header)) {
        MainTable = &header;
        Grava();
        header.edit();
    }
    openItems();
    std::unique_ptr<TF_Item_Requisicao_Novo2> item = itemWindow();
    item->NovoRegistro(Q_Item_Requisicao);
    // Once an item window has run, the grid and the item buttons are switched on, even when they
    // were off for a new header.
    DBGrid1->setEnabled(true);
    SpeedButton4->setEnabled(true);
    SpeedButton5->setEnabled(true);
    b_estoque->setEnabled(true);
}

// Each item window gets the list's change right, whether the destination panel shows, and a
// callback that stores a new employee on the header.
std::unique_ptr<TF_Item_Requisicao_Novo2> TF_Requisicao_Novo_Detalhe::itemWindow()
{
    auto item = std::make_unique<TF_Item_Requisicao_Novo2>(*DS_Item_Requisicao,
                                                           *list_.Q_Requisicao, this);
    item->permiteAlterarRequisicao = [this] { return list_.permiteAlterarRequisicao() == 1; };
    item->destinationPanelVisible = [this] { return !PnlAlmoxaridadoDestino->isHidden(); };
    // Puts the header into edit if needed, sets the employee when one came, saves the header and
    // leaves it in edit again.
    item->AtualizaFuncionario = [this](const QVariant &employee) {
        db::Query &header = *list_.Q_Requisicao;
        if (!isEditing(&header))
            header.edit();
        // No employee comes when the item shows no employee field: the header keeps its own.
        if (employee.isValid())
            header.fieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).setValue(employee);
        MainTable = &header;
        Grava();
        header.edit();
    };
    return item;
}

// A menu call with the button off gets a message. Nothing happens without a current item, or when
// its material code is 0.
void TF_Requisicao_Novo_Detalhe::SpeedButton4Click()
{
    if (!SpeedButton4->isEnabled())
        return error(QStringLiteral("Não é possível modificar o item pois essa requisição pode "
                                    "estar aprovada ou atendida!"));
    if (!Q_Item_Requisicao->isOpen() || Q_Item_Requisicao->isEmpty())
        return;
    const double approvedQuantity =
        Q_Item_Requisicao->fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).asFloat();
    const QString approver =
        list_.Q_Requisicao->fieldByName(QStringLiteral("AUTORIZANTE")).asString().toUpper();
    // Refused only when the item has an approved quantity that rounds to non-zero, someone other
    // than the current user authorised, case ignored, the user lacks the change right and the list
    // does not report "Não". An approved 0.4 rounds to 0 and counts as not approved.
    if (qRound(approvedQuantity) != 0 && approver != list_.userName().toUpper()
        && list_.permiteAlterarRequisicao() != 1
        && list_.attendedText() != QLatin1String("Não")) {
        error(QStringLiteral("Este material já foi aprovado, impossível alterá-lo !"));
        DBGrid1->setFocus();
        return;
    }
    if (Q_Item_Requisicao->fieldByName(QStringLiteral("CODIGO_MATERIAL")).asFloat() == 0)
        return;
    std::unique_ptr<TF_Item_Requisicao_Novo2> item = itemWindow();
    // The change right opens the item at once; otherwise the user's group right for the material
    // must be 1, and the quantity edit stays open only while SITUACAO is not "A".
    if (list_.permiteAlterarRequisicao() == 1)
        return item->AlteraRegistro(Q_Item_Requisicao);
    if (groupRight(sql::GroupRight::Request) != 1)
        return error(QStringLiteral("Operação não permitida. O usuário atual não possui "
                                    "permissão de modificar este produto !"));
    item->DBEdit2->setEnabled(
        list_.Q_Requisicao->fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("A"));
    item->AlteraRegistro(Q_Item_Requisicao);
}

// Looks up the current item's material family and group; without them the right is 0. Otherwise
// the right's statement is run for group, family and user, and a null result also converts to 0.
int TF_Requisicao_Novo_Detalhe::groupRight(sql::GroupRight right)
{
    db::Query family(db::DataBaseName);
    family.setSql(sql::familyAndGroup());
    family.paramByName(QStringLiteral("codigo_material"))
        .setValue(Q_Item_Requisicao->fieldByName(QStringLiteral("CODIGO_MATERIAL")).value());
    family.Open();
    if (family.isEmpty())
        return 0;
    return selectValue(sql::groupRight(right),
                   {{QStringLiteral("grupo"), family.fieldByName(QStringLiteral("codigo_grupo")).value()},
                    {QStringLiteral("familia"), family.fieldByName(QStringLiteral("codigo_familia")).value()},
                    {QStringLiteral("usuario"), list_.userName()}})
        .toInt();
}

void TF_Requisicao_Novo_Detalhe::SpeedButton5Click()
{
    if (!SpeedButton5->isEnabled())
        return error(QStringLiteral("Não é possível excluir o item pois essa requisição pode "
                                    "estar aprovada ou atendida!"));
    if (!Q_Item_Requisicao->isOpen() || Q_Item_Requisicao->isEmpty())
        return;
    db::Query &items = *Q_Item_Requisicao;
    // Deletes the current item and applies and commits it at once, without saving the header.
    const auto deleteAtOnce = [&items] {
        items.deleteRecord();
        items.applyUpdates();
        items.commitUpdates();
    };
    const double approvedQuantity = items.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).asFloat();
    const QString approver =
        list_.Q_Requisicao->fieldByName(QStringLiteral("AUTORIZANTE")).asString().toUpper();
    // An item approved by someone else is deleted without confirmation when the list's delete
    // right is non-zero; otherwise it is refused with a message.
    if (qRound(approvedQuantity) != 0 && approver != list_.userName().toUpper()) {
        if (list_.excluirRequisicao() != 0)
            deleteAtOnce();
        else
            error(QStringLiteral("Este material já foi aprovado, e só poderá ser excluído pelo "
                                 "seu autorizante !"));
        DBGrid1->setFocus();
        return;
    }
    if (items.fieldByName(QStringLiteral("CODIGO_MATERIAL")).asFloat() == 0)
        return;
    // Whatever the answer, the focus goes back to the items.
    if (ui::MessageDlg(QStringLiteral("Deseja realmente excluir o registro ?"),
                       ui::MsgDlgType::Confirmation, ui::MsgDlgButton::Yes | ui::MsgDlgButton::No)
        == ui::mrYes) {
        // After confirmation, deletion still needs the user's group right for the material to be
        // 1.
        if (groupRight(sql::GroupRight::Request) == 1)
            deleteAtOnce();
        else
            error(QStringLiteral("Operação não permitida. O usuário atual não possui permissão "
                                 "de excluir este produto !"));
    }
    DBGrid1->setFocus();
}

// Saves one query through Grava by pointing MainTable at it for the call; the previous main table
// is restored whether Grava returns or throws, and the error is passed on.
void TF_Requisicao_Novo_Detalhe::storeNow(db::Query &table)
{
    db::Query *const main = MainTable;
    MainTable = &table;
    try {
        Grava();
    } catch (...) {
        MainTable = main;
        throw;
    }
    MainTable = main;
}

// Approves the current item: the approved quantity becomes the requested quantity, the quota is
// checked when the item is under one, the item is stored, and then the header is stored with the
// current user as authoriser.
void TF_Requisicao_Novo_Detalhe::SpeedButton2Click()
{
    db::Query &items = *Q_Item_Requisicao;
    if (!items.isOpen() || items.isEmpty()) {
        error(QStringLiteral("Operação não permitida. não existe requisição para ser aprovada. !"));
        DBGrid1->setFocus();
        return;
    }
    // The item window is not shown: it only lends the item its checks at post.
    std::unique_ptr<TF_Item_Requisicao_Novo2> item = itemWindow();
    item->prepare();
    if (items.fieldByName(QStringLiteral("CODIGO_MATERIAL")).asFloat() == 0)
        return;
    // Approval needs the user's group approval right for the material to be 1.
    if (groupRight(sql::GroupRight::Approve) != 1) {
        error(QStringLiteral("Operação não permitida. O usuário atual não possui permissão de "
                             "aprovar este produto !"));
        DBGrid1->setFocus();
        return;
    }
    db::Query &header = *list_.Q_Requisicao;
    items.edit();
    const double approved = items.fieldByName(QStringLiteral("QUANTIDADE_REQUISITADA")).asFloat();
    items.fieldByName(QStringLiteral("QUANTIDADE_APROVADA")).setValue(approved);
    try {
        if (items.fieldByName(QStringLiteral("CONTROLA_COTA_CONSUMO")).asFloat() == 1) {
            // The quota check uses the header's year and the month of its DATA; a DATA in March
            // gives mes 3.
            ano = header.fieldByName(QStringLiteral("ANO_REQUISICAO")).asInteger();
            mes = header.fieldByName(QStringLiteral("DATA")).asDateTime().date().month();
            item->checkConsumptionQuota(approved);
        }
        storeNow(items);
    } catch (...) {
        // Nothing of a refused approval stays on the row.
        items.cancel();
        items.cancelUpdates();
        throw;
    }
    // The item stays approved even when the header then refuses its save.
    if (!isEditing(&header))
        header.edit();
    // The authoriser is the user name in upper case, the same form the item handlers compare
    // against.
    header.fieldByName(QStringLiteral("AUTORIZANTE")).setValue(list_.userName().toUpper());
    storeNow(header);
    // The header goes back into edit after its save, so the window keeps editing it.
    header.edit();
    ui::MessageDlg(QStringLiteral("Item Aprovado!"), ui::MsgDlgType::Information,
                   ui::MsgDlgButton::Ok);
    DBGrid1->setFocus();
}

} // namespace korva::requisitions
