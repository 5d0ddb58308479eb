/*
 * Drives the detail window of one user purchase request, bound to the caller's request dataset: a
 * header, a general page of code fields with search buttons, the consumption classification box,
 * the material's position figures and an attachments page. Each code edit's exit handler checks
 * the code against the database, writes the looked-up descriptions into the request row and on a
 * refusal warns and refocuses the field; each search button writes the chosen code and then runs
 * that same exit handler. onShow reads the configuration flags the handlers use; CriaSolicitacao
 * opens the window on a new row prefilled by the caller.
 */
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"

#include "framework/SqlText.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/U_KORVA_Controles.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "purchasing/PurchaseRequestAttachments.h"
#include "purchasing/PurchasingParts.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_UsuarioStatements.h"
#include "purchasing/TF_SolicitacoesPendentes.h"
#include "purchasing/TF_Solicitacao_Compra_Usuario.h"

#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korva::purchasing {

namespace sql = solicitacao_detalhe_sql;

namespace {

// The window's full height; fitGroupBox1 takes the classification box's height off it when the box
// is hidden.
constexpr int formHeight = 660;

QString figure(const QVariant &value)
{
    return ui::FormatFloat(QStringLiteral("###,##0.00"), value.toDouble());
}

// Integer text for placing a code in a statement: 12.0 gives "12" and a null value gives "0".
QString number(const QVariant &value)
{
    return QString::number(value.toLongLong());
}

// The search of this form: word search, code returned, default operator 3.
QVariant search(const QString &statement, int defaultField = 2)
{
    // Null when the global search window is absent, which every caller here treats like a
    // cancelled search.
    framework::TF_PesquisaGlobal5 *dialog = module::globals().F_PesquisaGlobal5;
    if (!dialog)
        return {};
    return dialog->Open(statement, 1, defaultField, 3, framework::pgWordSearch, QString());
}

void setWindowColour(QWidget *edit, const QColor &colour)
{
    // Only the Base role changes, so the text colour and the rest of the palette stay as they
    // were.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    edit->setPalette(palette);
}

} // namespace

// MainTable_ starts as the data source's dataset; CriaSolicitacao may point it at another one.
TF_Detalhe_Solicitacao_Compra_Usuario::TF_Detalhe_Solicitacao_Compra_Usuario(
    ui::DataSource &DS_MainTable, QWidget *parent)
    : TF_DetailGrid2(parent)
    , Q_ContaContabil(std::make_unique<db::Query>())
    , MainTable_(DS_MainTable.dataset())
{
    setObjectName(QStringLiteral("F_Detalhe_Solicitacao_Compra_Usuario"));
    setWindowTitle(QStringLiteral("Detalhe Solicitação de Compra"));
    Q_ContaContabil->setSql(sql::ledgerAccount());
    ui::DataSource &source = DS_MainTable;
    // Width of one digit in the window's font; the fixed widths below are multiples of it, so they
    // follow the font size.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));

    // A bound edit that only shows a looked-up value; every description field is made through it.
    auto display = [&](QWidget *parent, const QString &name, const QString &field) {
        ui::DBEdit *edit = framework::boundEdit(parent, name, source, field);
        framework::makeDisplayOnly(edit);
        return edit;
    };
    // One line of a grid: caption, code, search button, description across the rest.
    auto codeRow = [&](QGridLayout *grid, int row, const QString &caption, QWidget *edit,
                       QWidget *button, QWidget *text, int span = 3) {
        // The label is created in the edit's own parent; the description starts at column 3 and
        // spans three columns unless told otherwise.
        QLabel *label = framework::fieldLabel(edit->parentWidget(), caption, edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (button)
            grid->addWidget(button, row, 2);
        if (text)
            grid->addWidget(text, row, 3, 1, span);
        return label;
    };

    // ---- header: type, number, company, date
    auto *header = new QWidget(clientArea());
    header->setObjectName(QStringLiteral("Panel_Campos"));
    auto *headerGrid = new QGridLayout(header);
    headerGrid->setContentsMargins(0, 0, 0, 0);
    // The request type: stored value "1" is stock and "2" direct application, which stockType
    // reads back.
    AdrockDBRadioGroup1 = new ui::DBRadioGroup(QStringLiteral("Tipo"), header);
    AdrockDBRadioGroup1->setObjectName(QStringLiteral("AdrockDBRadioGroup1"));
    AdrockDBRadioGroup1->setItems({QStringLiteral("Estoque"), QStringLiteral("Aplicação Direta")});
    AdrockDBRadioGroup1->setValues({QStringLiteral("1"), QStringLiteral("2")});
    AdrockDBRadioGroup1->setColumns(2);
    AdrockDBRadioGroup1->setDataSource(&source);
    AdrockDBRadioGroup1->setDataField(QStringLiteral("TIPO"));
    // The type group spans the three header rows in column 0; the identity grid takes column 1 and
    // all the stretch.
    headerGrid->addWidget(AdrockDBRadioGroup1, 0, 0, 3, 1);

    auto *idGrid = new QGridLayout;
    DBEdit7 = display(header, QStringLiteral("DBEdit7"), QStringLiteral("NUMERO_SOLICITACAO"));
    DBEdit8 = display(header, QStringLiteral("DBEdit8"), QStringLiteral("ANO_SOLICITACAO"));
    DBEdit7->setFixedWidth(digit * 10);
    DBEdit8->setFixedWidth(digit * 6);
    AdrockDBDateTimeEdit1 = new ui::DBDateEdit(header);
    AdrockDBDateTimeEdit1->setObjectName(QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->setDataSource(&source);
    AdrockDBDateTimeEdit1->setDataField(QStringLiteral("DATA"));
    AdrockDBDateTimeEdit1->setFixedWidth(digit * 13);
    auto *numberLine = new QHBoxLayout;
    numberLine->addWidget(DBEdit7);
    numberLine->addWidget(new QLabel(QStringLiteral("/"), header));
    numberLine->addWidget(DBEdit8);
    numberLine->addSpacing(16);
    numberLine->addWidget(framework::fieldLabel(header, QStringLiteral("&Data"), AdrockDBDateTimeEdit1));
    numberLine->addWidget(AdrockDBDateTimeEdit1);
    numberLine->addStretch();
    idGrid->addWidget(new QLabel(QStringLiteral("Solicitação"), header), 0, 0);
    idGrid->addLayout(numberLine, 0, 1, 1, 3);
    DBEdit1 = framework::boundEdit(header, QStringLiteral("DBEdit1"), source,
                                   QStringLiteral("CODIGO_EMPRESA"));
    DBEdit1->setFixedWidth(digit * 10);
    b_Empresa = framework::searchButton(header, QStringLiteral("b_Empresa"),
                                        QStringLiteral("Pesquisa a empresa (F3)"));
    DBTxtEmpresa = display(header, QStringLiteral("DBTxtEmpresa"), QStringLiteral("RAZAO_SOCIAL"));
    codeRow(idGrid, 1, QStringLiteral("&Empresa"), DBEdit1, b_Empresa, DBTxtEmpresa);
    idGrid->setColumnStretch(3, 1);
    headerGrid->addLayout(idGrid, 0, 1, 3, 1);
    headerGrid->setColumnStretch(1, 1);
    // The header sits above the pages and takes no stretch.
    contentLayout()->addWidget(header);

    // ---- pages
    PageControl1 = new QTabWidget(clientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabGeral = new QWidget;
    TabGeral->setObjectName(QStringLiteral("TabGeral"));
    TabAnexos = new QWidget;
    TabAnexos->setObjectName(QStringLiteral("TabAnexos"));
    auto *attachments = new QVBoxLayout(TabAnexos);
    // The attachments page reaches the request only through saveRequestFirst and setRequest, which
    // onShow calls.
    Anexos = new PurchaseRequestAttachments(TabAnexos);
    attachments->addWidget(Anexos);
    // An attachment needs the request's key stored first.
    Anexos->saveRequestFirst = [this] {
        // A request not being edited or inserted is already stored, so its key exists and nothing
        // is saved.
        if (!isEditing(MainTable_))
            return true;
        try {
            // Grava leaves by ui::Abort when the save is refused; that stops the add without an
            // attachment.
            Grava();
        } catch (const ui::Abort &) {
            return false;
        }
        // The saved row is put back in edit so the form carries on editing after the attachment.
        request().edit();
        return true;
    };
    PageControl1->addTab(TabGeral, QStringLiteral("Geral"));
    PageControl1->addTab(TabAnexos, QStringLiteral("Anexos"));
    contentLayout()->addWidget(PageControl1, 1);

    auto *page = new QVBoxLayout(TabGeral);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    // Running row of the fields grid; each row++ below moves to the next line.
    int row = 0;
    DBEdit2 = framework::boundEdit(TabGeral, QStringLiteral("DBEdit2"), source,
                                   QStringLiteral("CODIGO_MATERIAL"));
    SpeedButton6 = framework::searchButton(TabGeral, QStringLiteral("SpeedButton6"),
                                           QStringLiteral("Pesquisa o material (F3)"));
    DBTxtMaterial = display(TabGeral, QStringLiteral("DBTxtMaterial"), QStringLiteral("MATERIAL"));
    codeRow(fields, row++, QStringLiteral("&Material"), DBEdit2, SpeedButton6, DBTxtMaterial);

    DBText2 = display(TabGeral, QStringLiteral("DBText2"), QStringLiteral("FAMILIA"));
    DBText3 = display(TabGeral, QStringLiteral("DBText3"), QStringLiteral("GRUPO"));
    auto *groupLine = new QHBoxLayout;
    groupLine->addWidget(DBText2, 1);
    groupLine->addWidget(new QLabel(QStringLiteral("Grupo"), TabGeral));
    groupLine->addWidget(DBText3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Família"), TabGeral), row, 0);
    fields->addLayout(groupLine, row++, 1, 1, 5);

    DBEdit3 = framework::boundEdit(TabGeral, QStringLiteral("DBEdit3"), source,
                                   QStringLiteral("QUANTIDADE"));
    DBTxtQuantidade = display(TabGeral, QStringLiteral("DBTxtQuantidade"),
                              QStringLiteral("UNIDADE_MEDIDA"));
    AdrockDBDateTimeEdit2 = new ui::DBDateEdit(TabGeral);
    AdrockDBDateTimeEdit2->setObjectName(QStringLiteral("AdrockDBDateTimeEdit2"));
    AdrockDBDateTimeEdit2->setDataSource(&source);
    AdrockDBDateTimeEdit2->setDataField(QStringLiteral("PREVISAO_ENTREGA"));
    AdrockDBDateTimeEdit2->setFixedWidth(digit * 13);
    auto *quantityLine = new QHBoxLayout;
    quantityLine->addWidget(DBTxtQuantidade, 1);
    quantityLine->addSpacing(12);
    quantityLine->addWidget(
        framework::fieldLabel(TabGeral, QStringLiteral("&Prev. Entrega"), AdrockDBDateTimeEdit2));
    quantityLine->addWidget(AdrockDBDateTimeEdit2);
    fields->addWidget(framework::fieldLabel(TabGeral, QStringLiteral("&Qtde"), DBEdit3), row, 0);
    fields->addWidget(DBEdit3, row, 1);
    // The quantity line starts at column 3, leaving the search-button column empty on this row.
    fields->addLayout(quantityLine, row++, 3, 1, 3);

    DBEdit5 = framework::boundEdit(TabGeral, QStringLiteral("DBEdit5"), source, QStringLiteral("MARCA"));
    // Caps the brand at 60 characters while typing.
    DBEdit5->setMaxLength(60);
    fields->addWidget(framework::fieldLabel(TabGeral, QStringLiteral("Ma&rca"), DBEdit5), row, 0);
    fields->addWidget(DBEdit5, row++, 1, 1, 5);

    DBEdit13 = framework::boundEdit(TabGeral, QStringLiteral("DBEdit13"), source,
                                    QStringLiteral("CODIGO_ALMOXARIFADO"));
    B_Almoxarifado = framework::searchButton(TabGeral, QStringLiteral("B_Almoxarifado"),
                                             QStringLiteral("Pesquisa o almoxarifado (F3)"));
    DBTxtAlmoxarifado =
        display(TabGeral, QStringLiteral("DBTxtAlmoxarifado"), QStringLiteral("NOME_ALMOXARIFADO"));
    codeRow(fields, row++, QStringLiteral("&Almoxarifado"), DBEdit13, B_Almoxarifado,
            DBTxtAlmoxarifado);

    DBEdit11 = framework::boundEdit(TabGeral, QStringLiteral("DBEdit11"), source,
                                    QStringLiteral("CODIGO_FUNCIONARIO"));
    b_usuario = framework::searchButton(TabGeral, QStringLiteral("b_usuario"),
                                        QStringLiteral("Pesquisa o solicitante (F3)"));
    DBTxtSolicitante =
        display(TabGeral, QStringLiteral("DBTxtSolicitante"), QStringLiteral("NOME_FUNCIONARIO"));
    codeRow(fields, row++, QStringLiteral("&Solicitante"), DBEdit11, b_usuario, DBTxtSolicitante);

    edtOrdemServico = framework::boundEdit(TabGeral, QStringLiteral("edtOrdemServico"), source,
                                           QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"));
    btnOrdemServico = framework::searchButton(TabGeral, QStringLiteral("btnOrdemServico"),
                                              QStringLiteral("Pesquisa a ordem de serviço (F3)"));
    txtOrdemServico = new QLabel(TabGeral);
    txtOrdemServico->setObjectName(QStringLiteral("txtOrdemServico"));
    codeRow(fields, row++, QStringLiteral("&Ordem Serviço"), edtOrdemServico, btnOrdemServico,
            txtOrdemServico);

    DBCheckBox1 = new ui::DBCheckBox(QStringLiteral("Prioridade Compra?"), TabGeral);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setDataSource(&source);
    DBCheckBox1->setDataField(QStringLiteral("PRIORIDADE"));
    fields->addWidget(DBCheckBox1, row++, 1, 1, 5);
    fields->setColumnStretch(3, 1);
    // Every code edit gets the same ten-digit width.
    for (ui::DBEdit *code : {DBEdit2, DBEdit3, DBEdit13, DBEdit11, edtOrdemServico})
        code->setFixedWidth(digit * 10);

    // Consumption classification beside the fields.
    GroupBox1 = new QGroupBox(QStringLiteral("Classificação Consumo"), TabGeral);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *classification = new QGridLayout(GroupBox1);
    DBEdit12 = framework::boundEdit(GroupBox1, QStringLiteral("DBEdit12"), source,
                                    QStringLiteral("CODIGO_OBJETO_CUSTO_ORCAMENTO"));
    SpeedButton4 = framework::searchButton(GroupBox1, QStringLiteral("SpeedButton4"),
                                           QStringLiteral("Pesquisa o objeto de custo (F3)"));
    DBText4 = display(GroupBox1, QStringLiteral("DBText4"), QStringLiteral("DESC_OBJETO_CUSTO_ORCAMENTO"));
    codeRow(classification, 0, QStringLiteral("Objeto &Custo"), DBEdit12, SpeedButton4, DBText4);
    DBEdit14 = framework::boundEdit(GroupBox1, QStringLiteral("DBEdit14"), source,
                                    QStringLiteral("CODIGO_EMPENHO"));
    SpeedButton5 = framework::searchButton(GroupBox1, QStringLiteral("SpeedButton5"),
                                           QStringLiteral("Pesquisa a conta (F3)"));
    DBText1 = display(GroupBox1, QStringLiteral("DBText1"), QStringLiteral("DESCRICAO_EMPENHO"));
    // The label is kept because fitGroupBox1 renames it to Conta Contábil under a unified chart.
    Label15 = codeRow(classification, 1, QStringLiteral("Empenho"), DBEdit14, SpeedButton5, DBText1);
    Label15->setObjectName(QStringLiteral("Label15"));
    classification->setColumnStretch(3, 1);
    for (ui::DBEdit *code : {DBEdit12, DBEdit14})
        code->setFixedWidth(digit * 10);

    // The fields take three parts of the width and the notes two.
    auto *upper = new QHBoxLayout;
    upper->addLayout(fields, 3);
    auto *notes = new QVBoxLayout;
    DBMemo1 = new ui::DBMemo(TabGeral);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(&source);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo2 = new ui::DBMemo(TabGeral);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setDataSource(&source);
    DBMemo2->setDataField(QStringLiteral("USO_INTERNO"));
    notes->addWidget(framework::fieldLabel(TabGeral, QStringLiteral("O&bservação"), DBMemo1));
    // The observation memo gets twice the height of the internal-use memo.
    notes->addWidget(DBMemo1, 2);
    notes->addWidget(framework::fieldLabel(TabGeral, QStringLiteral("&Uso Interno"), DBMemo2));
    notes->addWidget(DBMemo2, 1);
    upper->addLayout(notes, 2);
    page->addLayout(upper);
    page->addWidget(GroupBox1);

    // The material's position, read only.
    auto figures = [&](const QString &name, const QString &caption,
                       const QList<std::pair<QString, QLabel **>> &lines) {
        auto *box = new QGroupBox(caption, TabGeral);
        box->setObjectName(name);
        auto *layout = new QGridLayout(box);
        int line = 0;
        for (const auto &[text, target] : lines) {
            *target = new QLabel(QStringLiteral("0,00"), box);
            (*target)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            (*target)->setMinimumWidth(digit * 12);
            layout->addWidget(new QLabel(text, box), line, 0);
            layout->addWidget(*target, line++, 1);
        }
        // The caption column stretches, keeping the figures at the right edge.
        layout->setColumnStretch(0, 1);
        return box;
    };
    GrupoEstoque = figures(QStringLiteral("GrupoEstoque"), QStringLiteral("Estoque"),
                           {{QStringLiteral("Atual"), &lblAtual},
                            {QStringLiteral("Mínimo"), &lblMinimo},
                            {QStringLiteral("Máximo"), &lblMaximo}});
    GrupoConsumo = figures(QStringLiteral("GrupoConsumo"), QStringLiteral("Consumo"),
                           {{QStringLiteral("Mês atual"), &lblMesAtual},
                            {QStringLiteral("Mês anterior"), &lblMesAnterior},
                            {QStringLiteral("Consumo Médio"), &lblConsumoMedio}});
    GroupBox2 = figures(QStringLiteral("GroupBox2"), QStringLiteral("Compras"),
                        {{QStringLiteral("Solicitações Pendentes"), &lblSolicitacoesPendentes},
                         {QStringLiteral("Ordens Pendentes"), &lblOrdensPendentes},
                         {QStringLiteral("Preço da última compra"), &lblUltimaCompra}});
    B_SolicitacoesPendentes = framework::searchButton(
        GroupBox2, QStringLiteral("B_SolicitacoesPendentes"),
        QStringLiteral("Mostra as solicitações pendentes deste material"),
        framework::SearchLook::Dots);
    // The cast holds because figures gave the box a QGridLayout; the dots button sits beside the
    // first line, the pending requests.
    static_cast<QGridLayout *>(GroupBox2->layout())->addWidget(B_SolicitacoesPendentes, 0, 2);
    auto *position = new QHBoxLayout;
    position->addWidget(GrupoEstoque);
    position->addWidget(GrupoConsumo);
    position->addWidget(GroupBox2);
    page->addLayout(position);
    page->addStretch();

    // ---- handlers
    ui::onClick(b_Empresa, [this] { b_EmpresaClick(); });
    ui::onClick(B_Almoxarifado, [this] { B_AlmoxarifadoClick(); });
    ui::onClick(SpeedButton6, [this] { SpeedButton6Click(); });
    ui::onClick(b_usuario, [this] { b_usuarioClick(); });
    ui::onClick(btnOrdemServico, [this] { btnOrdemServicoClick(); });
    ui::onClick(SpeedButton4, [this] { SpeedButton4Click(); });
    ui::onClick(SpeedButton5, [this] { SpeedButton5Click(); });
    ui::onClick(B_SolicitacoesPendentes, [this] { B_SolicitacoesPendentesClick(); });
    // Exits run when focus leaves each code edit; F3 and the search buttons reach the same
    // handlers.
    AdrockDBRadioGroup1->onClick = [this] { AdrockDBRadioGroup1Click(); };
    DBEdit1->onExit = [this] { DBEdit1Exit(); };
    DBEdit13->onExit = [this] { DBEdit13Exit(); };
    DBEdit2->onExit = [this] { DBEdit2Exit(); };
    DBEdit11->onExit = [this] { DBEdit11Exit(); };
    edtOrdemServico->onExit = [this] { edtOrdemServicoExit(); };
    DBEdit12->onExit = [this] { DBEdit12Exit(); };
    DBEdit14->onExit = [this] { DBEdit14Exit(); };

    // Where the form starts; onShow may move it to the requester edit.
    FirstTabField = AdrockDBRadioGroup1;
    // Initial size; fitGroupBox1 later sets the height to match the classification box.
    resize(820, formHeight);
}

TF_Detalhe_Solicitacao_Compra_Usuario::~TF_Detalhe_Solicitacao_Compra_Usuario() = default;

// Every field read and write of this window goes through MainTable_, set in the constructor and
// again in CriaSolicitacao.
db::Query &TF_Detalhe_Solicitacao_Compra_Usuario::request() const
{
    return *MainTable_;
}

QVariant TF_Detalhe_Solicitacao_Compra_Usuario::value(const char *field) const
{
    return request().fieldByName(QString::fromLatin1(field)).value();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::setValue(const char *field, const QVariant &value)
{
    request().fieldByName(QString::fromLatin1(field)).setValue(value);
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::stockType() const
{
    // Any TIPO other than 2, a null one included (toInt gives 0), counts as stock.
    return value("TIPO").toInt() != 2;
}

// ---- opening ---------------------------------------------------------------------------

void TF_Detalhe_Solicitacao_Compra_Usuario::CriaSolicitacao(db::Query &MTable,
                                                            double CodigoMaterial,
                                                            double Quantidade,
                                                            double CodigoObjetoCusto,
                                                            double CodigoSolicitante)
{
    // Rights are read first, then both dataset pointers are set to the caller's table before the
    // insert.
    readRights();
    MainTable = &MTable;
    MainTable_ = &MTable;
    if (!MTable.isOpen())
        MTable.Open();
    // The new row takes the caller's material, quantity, cost object and requester, plus the
    // looked-up names of the last two.
    MTable.insert();
    setValue("CODIGO_MATERIAL", CodigoMaterial);
    setValue("QUANTIDADE", Quantidade);
    setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO", CodigoObjetoCusto);
    setValue("CODIGO_FUNCIONARIO", CodigoSolicitante);
    setValue("DESC_OBJETO_CUSTO_ORCAMENTO",
             BuscaValor(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("CODIGO_OBJETO_CUSTO"), CodigoObjetoCusto));
    setValue("NOME_FUNCIONARIO",
             BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                        QStringLiteral("CODIGO_FUNCIONARIO"), CodigoSolicitante));
    readMaterialData(CodigoMaterial);
    // A zero material has no group to propose from.
    if (CodigoMaterial != 0)
        proposeFromGroup();
    // ShowModal returns only once the window closes.
    ShowModal();
    // The list never keeps a half-entered request.
    if (isEditing(&MTable))
        MTable.cancel();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::readMaterialData(const QVariant &material)
{
    const auto data = openSelect(sql::materialData(), {{QStringLiteral("material"), material}});
    // When the material is not found all four fields are cleared, so names of a previous material
    // never stay.
    for (const char *name : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        setValue(name, data->isEmpty() ? QVariant()
                                       : data->fieldByName(QString::fromLatin1(name)).value());
}

void TF_Detalhe_Solicitacao_Compra_Usuario::onShow(QObject *sender)
{
    // Opens on the general page every time.
    PageControl1->setCurrentIndex(0);
    // Both flags are read on each show and kept for the handlers; DBEdit2Exit and
    // SpeedButton6Click read Utiliza_Baixa_Solicit_Compra.
    plano_contas_unificado = ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    Utiliza_Baixa_Solicit_Compra =
        ValorConfiguracao(QStringLiteral("Utiliza_Baixa_Solicit_Compra")).toInt();

    // Everything in the client area is enabled, then the save button and the material, quantity
    // and company fields explicitly as well.
    HabilitaControles(clientArea(), true);
    for (QWidget *control : {static_cast<QWidget *>(B_Grava), static_cast<QWidget *>(DBEdit2),
                             static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(SpeedButton6),
                             static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(b_Empresa)})
        control->setEnabled(true);
    for (QWidget *edit : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEdit3),
                          static_cast<QWidget *>(DBEdit1)})
        setWindowColour(edit, palette().color(QPalette::Base));
    GroupBox1->setVisible(true);
    // The description fields go back to display only after the general enabling above.
    for (ui::DBEdit *shown : {DBEdit7, DBEdit8, DBTxtEmpresa, DBTxtMaterial, DBTxtQuantidade,
                              DBText2, DBText3, DBTxtAlmoxarifado, DBTxtSolicitante, DBText4,
                              DBText1})
        framework::makeDisplayOnly(shown);

    VerificaPermissaoEmpenho();
    const QVariant material = value("CODIGO_MATERIAL");
    // A null material counts as 0, which shows every figure as zero.
    AtualizaPosicaoMaterial(material.isNull() ? QVariant(0) : material);
    // The order's description shows only for a non-zero sequence.
    txtOrdemServico->setText(value("SEQUENCIAL_ORDEM_SERVICO").toLongLong() != 0
                                 ? value("DESCRICAO_ORDEM_SERVICO").toString()
                                 : QString());

    FirstTabField = AdrockDBRadioGroup1;
    // A new row validates its company and requester at once, so their names appear before the user
    // types.
    if (request().state() == db::DatasetState::Insert) {
        DBEdit1Exit();
        try {
            DBEdit11Exit();
        } catch (const ui::Abort &) {
            // The requester was refused: the form stays open on an empty requester.
            setValue("CODIGO_FUNCIONARIO", QVariant());
            // Focus then starts on the empty requester edit.
            FirstTabField = DBEdit11;
        }
    }

    // A non-zero DATA_SOLICITACAO_COMPRA lets the user edit the request date; otherwise it is
    // read-only, skipped by focus and grey.
    const bool dateEditable = ValorConfiguracao(QStringLiteral("DATA_SOLICITACAO_COMPRA")).toInt() != 0;
    AdrockDBDateTimeEdit1->setReadOnly(!dateEditable);
    AdrockDBDateTimeEdit1->setFocusPolicy(dateEditable ? Qt::StrongFocus : Qt::NoFocus);
    setWindowColour(AdrockDBDateTimeEdit1,
                    dateEditable ? palette().color(QPalette::Base) : QColor(Qt::lightGray));

    // Runs once the type is known: the classification box and the window height follow it.
    fitGroupBox1();
    Anexos->setRequest(value("ANO_SOLICITACAO"), value("NUMERO_SOLICITACAO"));
    // The base onShow runs last, after the page, flags and attachments are set up.
    TF_DetailGrid2::onShow(sender);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::fitGroupBox1()
{
    // Under a unified chart the box is shown only for direct application and its code is a ledger
    // account; otherwise it is always shown, as Empenho.
    if (unifiedChart()) {
        Label15->setText(QStringLiteral("Conta Contábil"));
        GroupBox1->setVisible(!stockType());
    } else {
        Label15->setText(QStringLiteral("Empenho"));
        GroupBox1->setVisible(true);
    }
    const bool shown = GroupBox1->isVisibleTo(this);
    // With the box hidden and a size hint 90 pixels high the window becomes 570 high; with it
    // shown, 660.
    resize(width(), shown ? formHeight : formHeight - GroupBox1->sizeHint().height());
}

void TF_Detalhe_Solicitacao_Compra_Usuario::Novo()
{
    // The base creates the new row; the general page is then brought forward.
    TF_DetailGrid2::Novo();
    PageControl1->setCurrentIndex(0);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::formClose()
{
    // An attachment row still in the grid's editor is written after the base close.
    TF_DetailGrid2::formClose();
    Anexos->postPending();
}

bool TF_Detalhe_Solicitacao_Compra_Usuario::formKeyPress(QKeyEvent *event)
{
    // F3 alone on a code edit presses that edit's search button.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        const std::pair<QWidget *, ui::SpeedButton *> pairs[] = {
            {DBEdit1, b_Empresa},        {DBEdit2, SpeedButton6},
            {DBEdit13, B_Almoxarifado},  {DBEdit11, b_usuario},
            {edtOrdemServico, btnOrdemServico}, {DBEdit12, SpeedButton4},
            {DBEdit14, SpeedButton5}};
        for (const auto &[edit, button] : pairs) {
            if (focus == edit) {
                // A disabled button still consumes the key, so F3 on these edits never reaches the
                // base handler.
                if (button->isEnabled())
                    button->click();
                return true;
            }
        }
    }
    return TF_DetailGrid2::formKeyPress(event);
}

// ---- material position -----------------------------------------------------------------

void TF_Detalhe_Solicitacao_Compra_Usuario::AtualizaPosicaoMaterial(const QVariant &material)
{
    // The order matches the nine columns of the position statement, read by index below.
    QLabel *const labels[] = {lblAtual,        lblMinimo,  lblMaximo,
                              lblMesAtual,     lblMesAnterior, lblConsumoMedio,
                              lblSolicitacoesPendentes, lblOrdensPendentes, lblUltimaCompra};
    // No material (null, zero or negative): every figure reads 0.00.
    if (material.toDouble() <= 0) {
        for (QLabel *label : labels)
            label->setText(QStringLiteral("0.00"));
    } else {
        // Month bounds come from the server's date: on 15 March this month starts on 1 March and
        // last month runs from 1 February to its last day.
        const QDate today = DataServidor().date();
        const QDate monthStart(today.year(), today.month(), 1);
        // A null stockroom is bound as 0.
        const QVariant stockroom = value("CODIGO_ALMOXARIFADO");
        const auto position = openSelect(
            sql::materialPosition(),
            {{QStringLiteral("material"), material},
             {QStringLiteral("almoxarifado"), stockroom.isNull() ? QVariant(0) : stockroom},
             {QStringLiteral("empresa"), value("CODIGO_EMPRESA")},
             {QStringLiteral("data"), value("DATA")},
             {QStringLiteral("ano"), value("ANO_SOLICITACAO")},
             {QStringLiteral("numero"), value("NUMERO_SOLICITACAO")},
             {QStringLiteral("inicio_mes"), monthStart},
             {QStringLiteral("inicio_mes_anterior"), monthStart.addMonths(-1)},
             {QStringLiteral("fim_mes_anterior"), monthStart.addDays(-1)}});
        // An empty result sends a null value through figure, which shows zero.
        for (int i = 0; i < 9; ++i)
            labels[i]->setText(figure(position->isEmpty() ? QVariant() : position->field(i).value()));
    }
    // The labels start at "0,00" and the no-material branch writes "0.00"; both count as no
    // pending requests and hide the dots button.
    const QString pending = lblSolicitacoesPendentes->text();
    B_SolicitacoesPendentes->setVisible(pending != QLatin1String("0,00") &&
                                        pending != QLatin1String("0.00"));
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_SolicitacoesPendentesClick()
{
    TF_SolicitacoesPendentes pending(this);
    // Codes and keys go as doubles and DATA as its float form.
    pending.atualiza_Grid(value("CODIGO_MATERIAL").toDouble(), value("CODIGO_EMPRESA").toDouble(),
                          value("CODIGO_ALMOXARIFADO").toDouble(),
                          request().fieldByName(QStringLiteral("DATA")).asFloat(),
                          value("ANO_SOLICITACAO").toDouble(), value("NUMERO_SOLICITACAO").toDouble());
    pending.ShowModal();
}

// ---- type change -----------------------------------------------------------------------

bool TF_Detalhe_Solicitacao_Compra_Usuario::VerificaAplicacaoDireta()
{
    // Returns false only when it forced the type: a known material, the stock type chosen,
    // TIPO_MATERIAL not "S" and APLICACAO_DIRETA 1.
    const QVariant material = value("CODIGO_MATERIAL");
    if (material.isNull())
        return true;
    const auto data = openSelect(sql::materialData(), {{QStringLiteral("material"), material}});
    if (data->isEmpty() || !stockType() ||
        data->fieldByName(QStringLiteral("TIPO_MATERIAL")).asString().trimmed() == QLatin1String("S") ||
        data->fieldByName(QStringLiteral("APLICACAO_DIRETA")).asInteger() != 1)
        return true;
    // The type is set back to direct application before the warning.
    setValue("TIPO", 2);
    tell(QStringLiteral("Para o material informado, o tipo de Aplicação deve ser Direta."),
         ui::MsgDlgType::Warning);
    focusField(AdrockDBRadioGroup1);
    return false;
}

void TF_Detalhe_Solicitacao_Compra_Usuario::AdrockDBRadioGroup1Click()
{
    // A click while the row is not being edited changes nothing.
    if (!isEditing(MainTable_))
        return;
    // A forced type change stops here; the steps below run only for a type that was accepted.
    if (!VerificaAplicacaoDireta())
        return;
    // The box and the height follow the new type before anything reads isVisibleTo.
    fitGroupBox1();
    const bool groupShown = GroupBox1->isVisibleTo(this);
    // The budget code is rechecked only when its box is shown; the material is always rechecked
    // for the new stock flag.
    if (groupShown)
        DBEdit14Exit();
    DBEdit2Exit();
    // With the box shown and no empenho, the cost object is cleared so none remains from the other
    // type.
    if (value("CODIGO_EMPENHO").isNull() && groupShown)
        setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO", QVariant());
}

// ---- exits -------------------------------------------------------------------------------

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit1Exit()
{
    const QVariant company = value("CODIGO_EMPRESA");
    // Outside edit, or with no company, nothing is checked.
    if (company.isNull() || !isEditing(MainTable_))
        return;
    // The first column of a found company is its name.
    const auto found = openSelect(sql::permittedCompany(), {{QStringLiteral("empresa"), company}});
    if (!found->isEmpty()) {
        setValue("RAZAO_SOCIAL", found->field(0).value());
        return;
    }
    // Refused without aborting: the name is cleared and focus returns to the edit, but the action
    // goes on.
    tell(QStringLiteral("Usuário não tem Permissão para esta Empresa! - Verifique!"),
         ui::MsgDlgType::Warning);
    setValue("RAZAO_SOCIAL", QVariant());
    focusField(DBEdit1);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_EmpresaClick()
{
    // The search may run outside edit; the code is only written while editing.
    const QVariant code = search(sql::companySearch());
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_EMPRESA", code);
    DBEdit1Exit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit13Exit()
{
    if (!isEditing(MainTable_))
        return;
    const QVariant stockroom = value("CODIGO_ALMOXARIFADO");
    // An empty stockroom clears its name.
    if (stockroom.isNull()) {
        setValue("NOME_ALMOXARIFADO", QVariant());
        return;
    }
    // The stockroom must belong to the request's company.
    const QVariant name = selectValue(sql::stockroomOfCompany(),
                                      {{QStringLiteral("almoxarifado"), stockroom},
                                       {QStringLiteral("empresa"), value("CODIGO_EMPRESA")}});
    if (name.isNull())
        refuse(QStringLiteral("Almoxarifado inexistente ou não pertence a empresa selecionada!"),
               ui::MsgDlgType::Warning, DBEdit13);
    setValue("NOME_ALMOXARIFADO", name);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::B_AlmoxarifadoClick()
{
    // The company code, as integer text, fills the search statement's placeholder.
    const QVariant code = search(sql::stockroomSearch().arg(number(value("CODIGO_EMPRESA"))));
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_ALMOXARIFADO", code);
    DBEdit13Exit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit2Exit()
{
    if (!isEditing(MainTable_))
        return;
    // Read before the checks: only a new row has its delivery forecast set or cleared.
    const bool inserting = request().state() == db::DatasetState::Insert;
    const QVariant material = value("CODIGO_MATERIAL");
    // Clearing the material clears its name and, on a new row, the forecast.
    if (material.isNull()) {
        setValue("MATERIAL", QVariant());
        if (inserting)
            setValue("PREVISAO_ENTREGA", QVariant());
        return;
    }

    // 1. Blocked.
    if (TF_Solicitacao_Compra_Usuario::Material_Bloqueado(material.toDouble()))
        refuse(QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
               ui::MsgDlgType::Error, DBEdit2);

    // 2. A material the user may request, in the typed stockroom when there is one.
    const QVariant stockroom = value("CODIGO_ALMOXARIFADO");
    // estoque is 1 for the stock type and 2 for direct application, matching TIPO's stored values.
    Bindings params{{QStringLiteral("material"), material},
                    {QStringLiteral("estoque"), stockType() ? 1 : 2}};
    // With a stockroom typed the statement variant for it is used, and it needs this extra
    // binding.
    if (!stockroom.isNull())
        params.append({QStringLiteral("almoxarifado"), stockroom});
    const auto requestable = openSelect(sql::requestableMaterial(!stockroom.isNull()), params);
    // The message names the stockroom only when Utiliza_Baixa_Solicit_Compra is 1.
    if (requestable->isEmpty())
        refuse(Utiliza_Baixa_Solicit_Compra == 1
                   ? QStringLiteral("Material não cadastrado para o almoxarifado informado ou não "
                                    "Existente !")
                   : QStringLiteral("Material não Existente !"),
               ui::MsgDlgType::Error, DBEdit2);

    // 3. The budget code for the material, then its cost object.
    proposeOnMaterialEntry();
    // Reached only once the material passed the blocked and requestable checks.
    DBEdit12Exit();

    // 4. The material's data.
    const auto data = openSelect(sql::materialData(), {{QStringLiteral("material"), material}});
    // The names are copied before the purchase and group checks, so a refused material still shows
    // what it is.
    for (const char *name : {"MATERIAL", "FAMILIA", "GRUPO", "UNIDADE_MEDIDA"})
        setValue(name, data->fieldByName(QString::fromLatin1(name)).value());
    // EFETUA_COMPRA 0 means not released for purchase; GRUPO_ATIVO 0 means a deactivated group,
    // named in the message with its family.
    if (data->fieldByName(QStringLiteral("EFETUA_COMPRA")).asInteger() == 0)
        refuse(QStringLiteral("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                              "liberado para compra ! "),
               ui::MsgDlgType::Error, DBEdit2);
    if (data->fieldByName(QStringLiteral("GRUPO_ATIVO")).asInteger() == 0)
        refuse(QStringLiteral("Não será possível comprar este material, pois o grupo do mesmo está "
                              "desativado! \r(FAMILIA = %1 - %2; GRUPO = %3 - %4)")
                   .arg(data->fieldByName(QStringLiteral("CODIGO_FAMILIA")).asString(),
                        data->fieldByName(QStringLiteral("FAMILIA")).asString(),
                        data->fieldByName(QStringLiteral("CODIGO_GRUPO")).asString(),
                        data->fieldByName(QStringLiteral("GRUPO")).asString()),
               ui::MsgDlgType::Error, DBEdit2);

    // 5. Position.
    AtualizaPosicaoMaterial(material);

    // 6. The forecast of a new request.
    if (inserting) {
        // With UTILIZA_LEAD_TIME 1 the forecast is DATA's day plus the material's LEAD_TIME days,
        // at midnight, and locked: DATA 10 March with LEAD_TIME 15 gives 25 March 00:00.
        if (ValorConfiguracao(QStringLiteral("UTILIZA_LEAD_TIME")).toInt() == 1) {
            const QDateTime date = request().fieldByName(QStringLiteral("DATA")).asDateTime();
            setValue("PREVISAO_ENTREGA",
                     QDateTime(date.date().addDays(data->fieldByName(QStringLiteral("LEAD_TIME"))
                                                       .asInteger()),
                               QTime()));
            AdrockDBDateTimeEdit2->setEnabled(false);
        } else {
            // Otherwise the user types the forecast, which starts empty.
            AdrockDBDateTimeEdit2->setEnabled(true);
            setValue("PREVISAO_ENTREGA", QVariant());
        }
    }
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton6Click()
{
    focusField(DBEdit2);
    // The search is limited to the stockroom only with Utiliza_Baixa_Solicit_Compra 1 and a
    // stockroom typed; the quoted database user is always the first argument.
    const bool fromStockroom =
        Utiliza_Baixa_Solicit_Compra == 1 && !value("CODIGO_ALMOXARIFADO").isNull();
    const QString user = framework::quotedLiteral(UsuarioBanco().trimmed());
    const QString statement =
        fromStockroom ? sql::materialSearch(stockType(), true).arg(user, number(value("CODIGO_ALMOXARIFADO")))
                      : sql::materialSearch(stockType(), false).arg(user);
    // The ordering by name is appended after the statement's arguments are filled.
    const QVariant code = search(statement + QStringLiteral("\n ORDER BY M.NOME"));
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_MATERIAL", code);
    DBEdit2Exit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit11Exit()
{
    if (!isEditing(MainTable_))
        return;
    const QVariant employee = value("CODIGO_FUNCIONARIO");
    if (employee.isNull()) {
        setValue("NOME_FUNCIONARIO", QVariant());
        return;
    }
    const QVariant name =
        selectValue(sql::employee(), {{QStringLiteral("funcionario"), employee}});
    // The name is cleared before refusing, so an unknown employee never keeps the previous name.
    if (name.isNull()) {
        setValue("NOME_FUNCIONARIO", QVariant());
        refuse(QStringLiteral("Funcionário Inexistente !"), ui::MsgDlgType::Error, DBEdit11);
    }
    setValue("NOME_FUNCIONARIO", name);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::b_usuarioClick()
{
    const QVariant code = search(sql::employeeSearch());
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_FUNCIONARIO", code);
    DBEdit11Exit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::edtOrdemServicoExit()
{
    const QVariant order = value("SEQUENCIAL_ORDEM_SERVICO");
    // A null or zero order means none: the description is cleared and nothing is checked, in or
    // out of edit.
    if (order.isNull() || order.toLongLong() == 0) {
        txtOrdemServico->clear();
        return;
    }
    const QVariant description =
        selectValue(sql::openServiceOrder(), {{QStringLiteral("sequencial"), order}});
    if (!description.isNull()) {
        txtOrdemServico->setText(description.toString());
        return;
    }
    // An unknown or closed order clears the text and refocuses the edit without aborting the
    // action.
    txtOrdemServico->clear();
    tell(QStringLiteral("Ordem de Serviço Inexistente ou Encerrada!"), ui::MsgDlgType::Error);
    focusField(edtOrdemServico);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::btnOrdemServicoClick()
{
    // The service-order search starts on field 3 instead of 2.
    const QVariant code = search(sql::serviceOrderSearch(), 3);
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("SEQUENCIAL_ORDEM_SERVICO", code);
    edtOrdemServicoExit();
}

} // namespace korva::purchasing
