/*
 * Lists purchase requests in a read-only grid over Q_MainTable, which starts with every filter
 * parameter cleared and uses its own insert, modify and delete statements. A record form built
 * over the same data source edits the grid's current row. The afterInsert hook fills the defaults
 * of a new row, and the beforePost hook runs the numbered post checks in order, reading the record
 * form's flags, controls and Q_ContaContabil. SolicitaCompraDeItem builds a short-lived list only
 * to create one request from a requisition item. Both hooks capture the list and are detached in
 * its destructor.
 */
#include "purchasing/TF_Solicitacao_Compra_Usuario.h"

#include "module/U_KORVA.h"
#include "module/WorkstationClock.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "purchasing/PurchasingParts.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_UsuarioStatements.h"
#include "purchasing/TF_Solicitacao_Compra_UsuarioStatements.h"

#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>

namespace korva::purchasing {

namespace sql = solicitacao_compra_sql;

TF_Solicitacao_Compra_Usuario::TF_Solicitacao_Compra_Usuario(QWidget *parent)
    : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_Solicitacao_Compra_Usuario"));
    setWindowTitle(QStringLiteral("Solicitação de Compra Usuário"));

    Q_MainTable->setSql(sql::requests());
    // Nothing chosen yet: the list is empty until a filter sets these.
    const std::pair<const char *, db::FieldType> filters[] = {
        {"CODIGO_EMPRESA", db::FieldType::Integer}, {"DATA_INICIAL", db::FieldType::DateTime},
        {"DATA_FINAL", db::FieldType::DateTime},    {"UTILIZA_BAIXA", db::FieldType::Integer},
        {"AGUARDANDO", db::FieldType::String},      {"APROVADA", db::FieldType::String},
        {"NAO_APROVADA", db::FieldType::String},    {"EM_COMPRA", db::FieldType::String},
        {"COMPRADA", db::FieldType::String},        {"BAIXADA", db::FieldType::String}};
    // Each filter gets its data type and is cleared, so the statement has typed nulls to bind
    // before any filter is chosen.
    for (const auto &[name, type] : filters) {
        db::Param &param = Q_MainTable->paramByName(QString::fromLatin1(name));
        param.setDataType(type);
        param.clear();
    }
    UPD_MainTable.insertSql = sql::insertRequest();
    UPD_MainTable.modifySql = sql::modifyRequest();
    UPD_MainTable.deleteSql = sql::deleteRequest();
    // Both hooks capture this, which is why the destructor resets them.
    Q_MainTable->afterInsert = [this](db::Query &query) { MainTableAfterInsert(query); };
    Q_MainTable->beforePost = [this](db::Query &query) { MainTableBeforePost(query); };

    Q_Empresa = new db::Query(db::DataBaseName, this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(sql::companies());

    auto *grid = new ui::DBGrid(clientArea());
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataSource(DS_MainTable);
    // Rows are never changed in the grid itself, only through the record form.
    grid->setReadOnly(true);
    contentLayout()->addWidget(grid);
    Grid = grid;

    // Sharing DS_MainTable means the record form's data controls write straight into the grid's
    // current row. The list owns the form.
    F_Detalhe_Solicitacao_Compra_Usuario =
        std::make_unique<TF_Detalhe_Solicitacao_Compra_Usuario>(*DS_MainTable);
    resize(900, 500);
}

TF_Solicitacao_Compra_Usuario::~TF_Solicitacao_Compra_Usuario()
{
    // The record form goes after the list's own teardown, as the suite releases it.
    Q_MainTable->afterInsert = nullptr;
    Q_MainTable->beforePost = nullptr;
}

void TF_Solicitacao_Compra_Usuario::B_NovoClick()
{
    F_Detalhe_Solicitacao_Compra_Usuario->NovoRegistro(MainTable);
}

void TF_Solicitacao_Compra_Usuario::B_AlteraClick()
{
    F_Detalhe_Solicitacao_Compra_Usuario->AlteraRegistro(MainTable);
}

// Creates a request without showing the list. The company query is opened so afterInsert can take
// its first company, then the modal record form does the rest. Null QVariants reach
// CriaSolicitacao as 0.
void SolicitaCompraDeItem(const QVariant &material, double quantity, const QVariant &costObject,
                          const QVariant &requester)
{
    TF_Solicitacao_Compra_Usuario list;
    list.Q_Empresa->Open();
    list.F_Detalhe_Solicitacao_Compra_Usuario->CriaSolicitacao(
        *list.MainTable, material.toDouble(), quantity, costObject.toDouble(), requester.toDouble());
}

// True only when the trimmed block state is exactly "B". A material with no row gives a null
// value, so it reads as not blocked.
bool TF_Solicitacao_Compra_Usuario::Material_Bloqueado(double codigo_material)
{
    return selectValue(sql::blockState(), {{QStringLiteral("material"), codigo_material}})
               .toString()
               .trimmed() == QLatin1String("B");
}

void TF_Solicitacao_Compra_Usuario::MainTableAfterInsert(db::Query &query)
{
    // When the database user maps to an employee, that employee becomes the requester and their
    // cost object the default one. Without a match, both fields stay empty.
    const auto employee = openSelect(sql::userEmployee(), {{QStringLiteral("usuario"), UsuarioBanco()}});
    if (!employee->isEmpty()) {
        query.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO_ORCAMENTO"))
            .setValue(employee->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
        query.fieldByName(QStringLiteral("CODIGO_FUNCIONARIO"))
            .setValue(employee->fieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).value());
    }
    query.fieldByName(QStringLiteral("PRIORIDADE")).setValue(0);
    // For example, with Q_Empresa closed, or its current row holding 0, listed is null or 0.
    // toLongLong then gives 0 and EmpresaAtual() is used instead.
    const QVariant listed = Q_Empresa->isOpen() && !Q_Empresa->isEmpty()
                                ? Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()
                                : QVariant();
    query.fieldByName(QStringLiteral("CODIGO_EMPRESA"))
        .setValue(listed.toLongLong() != 0 ? listed : EmpresaAtual());
    query.fieldByName(QStringLiteral("TIPO")).setValue(1);
    query.fieldByName(QStringLiteral("NUMERO_SOLICITACAO"))
        .setValue(selectValue(solicitacao_detalhe_sql::nextNumber()));
    // Year and date come from one clock reading, so a request made at the turn of the year cannot
    // get a year that differs from its date.
    const QDateTime now = module::workstationNow();
    query.fieldByName(QStringLiteral("ANO_SOLICITACAO")).setValue(now.date().year());
    query.fieldByName(QStringLiteral("FORMA")).setValue(1);
    query.fieldByName(QStringLiteral("DATA")).setValue(now);
}

// The checks run in the numbered order. Several steps write fields (unit, approval, cost object,
// account), so later steps see the written values rather than what was typed. For example, step 14
// replaces the account before step 15 runs the code check.
void TF_Solicitacao_Compra_Usuario::MainTableBeforePost(db::Query &query)
{
    TF_Detalhe_Solicitacao_Compra_Usuario &form = *F_Detalhe_Solicitacao_Compra_Usuario;
    const auto field = [&](const char *name) {
        return query.fieldByName(QString::fromLatin1(name));
    };
    const QString user = UsuarioBanco();
    const QVariant material = field("CODIGO_MATERIAL").value();
    const QVariant stockroom = field("CODIGO_ALMOXARIFADO").value();
    const QVariant company = field("CODIGO_EMPRESA").value();
    const int tipo = field("TIPO").asInteger();
    // The group's visibility and the unified-chart flag are read once here and reused by steps 10,
    // 11, 13 and 17.
    const bool groupVisible = form.GroupBox1->isVisibleTo(&form);
    const bool unified = form.plano_contas_unificado == 1;

    // 1. With write-offs, the material must be stocked in the stockroom in a group the user
    // may buy for.
    if (form.Utiliza_Baixa_Solicit_Compra == 1 &&
        selectValue(sql::stockOfGroupUser(), {{QStringLiteral("material"), material},
                                              {QStringLiteral("almoxarifado"), stockroom},
                                              {QStringLiteral("usuario"), user},
                                              {QStringLiteral("tipo"), tipo}})
                .toInt() == 0)
        refuse(QStringLiteral("Material não pertence ao almoxarifado informado, verifique!"),
               ui::MsgDlgType::Information, form.DBEdit2);

    // 2. The stockroom belongs to the company.
    if (stockroom.toDouble() > 0 && company.toDouble() > 0 &&
        selectValue(sql::stockroomOfCompany(), {{QStringLiteral("almoxarifado"), stockroom},
                                                {QStringLiteral("empresa"), company}})
                .toInt() == 0)
        refuse(QStringLiteral("O Almoxarifado deve pertencer a Empresa selecionada !"),
               ui::MsgDlgType::Error);

    // 3. Blocked material.
    if (Material_Bloqueado(material.toDouble()))
        refuse(QStringLiteral("Não é possível realizar esta operação com um material bloqueado !"),
               ui::MsgDlgType::Error, form.DBEdit2);

    // 4. A family and group the user may buy for, and an active group.
    const auto group = openSelect(sql::materialGroup(), {{QStringLiteral("material"), material},
                                                         {QStringLiteral("usuario"), user}});
    // An empty result covers both an unknown material and a family or group the user may not buy
    // for.
    if (group->isEmpty())
        refuse(QStringLiteral("Material inexistente ou não permitido!"), ui::MsgDlgType::Error,
               form.DBEdit2);
    if (group->fieldByName(QStringLiteral("ATIVO")).asInteger() == 0)
        refuse(QStringLiteral("Não será possível comprar este material, pois o grupo do mesmo está "
                              "desativado! \r(FAMILIA = %1 - %2; GRUPO = %3 - %4)")
                   .arg(group->fieldByName(QStringLiteral("CODIGO_FAMILIA")).asString(),
                        group->fieldByName(QStringLiteral("FAMILIA")).asString(),
                        group->fieldByName(QStringLiteral("CODIGO_GRUPO")).asString(),
                        group->fieldByName(QStringLiteral("GRUPO")).asString()),
               ui::MsgDlgType::Error, form.DBEdit2);

    // 5. A direct-application material cannot go to stock.
    if (tipo == 1 &&
        selectValue(sql::directApplication(), {{QStringLiteral("material"), material}}).toInt() ==
            1)
        refuse(QStringLiteral("Material imcompatível com o tipo de solicitação\r"
                              "Para o tipo de soliticação:\r"
                              "1) ESTOQUE: somente serão aceitos materiais de estoque\r"
                              "2) APLICAÇÃO DIRETA: Aceita materiais de estoque e materiais de "
                              "aplicação direta"),
               ui::MsgDlgType::Error, form.DBEdit2);

    // 6. The default purchase unit.
    const auto unit = openSelect(sql::purchaseUnit(), {{QStringLiteral("material"), material}});
    if (unit->isEmpty())
        refuse(QStringLiteral("ATENÇÃO: Este material não possui uma unidade conversão default !"),
               ui::MsgDlgType::Error, form.DBEdit2);
    // The default unit's first column overwrites any unit already on the row.
    field("CODIGO_UNIDADE_MEDIDA").setValue(unit->field(0).value());

    // 7. Released for purchase.
    const auto release =
        openSelect(sql::releaseForPurchase(), {{QStringLiteral("material"), material}});
    // A null DATA_VISTO means the material is not yet released. This row is read again in step 9
    // for CONFIRMA and DATA_SERVIDOR.
    if (release->fieldByName(QStringLiteral("DATA_VISTO")).isNull())
        refuse(QStringLiteral("ATENÇÃO: Este material não está liberado para compra.\r"
                              "Por favor entre em contato com o Departamento de Compras."),
               ui::MsgDlgType::Error, form.DBEdit2);
    if (release->fieldByName(QStringLiteral("COMPRA")).asInteger() == 0)
        refuse(QStringLiteral("ATENÇÃO: De acordo com a identificação deste material, ele não está "
                              "liberado para compra ! "),
               ui::MsgDlgType::Error, form.DBEdit2);

    // 8. An edit takes the approval as stored now.
    if (query.state() == db::DatasetState::Edit)
        field("APROVADO").setValue(selectValue(
            sql::storedApproval(), {{QStringLiteral("ano"), field("ANO_SOLICITACAO").value()},
                                    {QStringLiteral("numero"), field("NUMERO_SOLICITACAO").value()}}));

    // 9. The approval given at creation.
    if (isBlank(field("APROVADO").value())) {
        // A blank approval is set from CONFIRMA. 0 approves at once with the server's date,
        // without the time. 1 leaves it pending as "P". Any other value keeps it blank. On edit,
        // step 8 has already loaded the stored approval, so an existing value is kept.
        if (release->fieldByName(QStringLiteral("CONFIRMA")).asInteger() == 0) {
            field("APROVADO").setValue(QStringLiteral("S"));
            field("DATA_APROVACAO")
                .setValue(release->fieldByName(QStringLiteral("DATA_SERVIDOR")).asDateTime().date());
        } else if (release->fieldByName(QStringLiteral("CONFIRMA")).asInteger() == 1) {
            field("APROVADO").setValue(QStringLiteral("P"));
        }
    }

    // 10. An account with cost centres takes the user's cost object when none is given.
    if (unified && groupVisible) {
        // Only an account with POSSUI_CENTRO_CUSTO 1 and no cost object takes the employee's one.
        // A user with no employee row skips this step entirely.
        const auto employee = openSelect(sql::userEmployee(), {{QStringLiteral("usuario"), user}});
        const auto account = openSelect(sql::ledgerAccountOfCode(),
                                        {{QStringLiteral("conta"), field("CODIGO_EMPENHO").value()},
                                         {QStringLiteral("empresa"), company}});
        if (!account->isEmpty() &&
            account->fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger() == 1 &&
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").isNull() && !employee->isEmpty()) {
            const QVariant own = employee->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
            if (own.isNull())
                refuse(QStringLiteral("ATENÇÃO: Objeto de custo não informado para o usuário "
                                      "corrente. Verifique!"),
                       ui::MsgDlgType::Error, form.DBEdit12);
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").setValue(own);
        }
    }

    // 11. The user may charge the cost object.
    const QVariant costObject = field("CODIGO_OBJETO_CUSTO_ORCAMENTO").value();
    if (!costObject.isNull() && groupVisible &&
        selectValue(sql::userMayUseCostObject(), {{QStringLiteral("objeto"), costObject},
                                                  {QStringLiteral("usuario"), user}})
                .toInt() == 0)
        refuse(QStringLiteral("ATENÇÃO: O usuário corrente não tem permissão para utilizar o "
                              "objeto custo informado !"),
               ui::MsgDlgType::Error, form.DBEdit12);

    // 12. Quantity.
    if (field("QUANTIDADE").asFloat() <= 0)
        refuse(QStringLiteral("A quantidade deve ser maior ZERO !"), ui::MsgDlgType::Error,
               form.DBEdit3);

    // 13. The ledger account and its cost objects.
    if (unified && groupVisible) {
        const QVariant code = field("CODIGO_EMPENHO").value();
        // verifica_conta_contabil reopens Q_ContaContabil and may itself fill or clear the
        // cost-object fields before the checks below read the account row.
        form.verifica_conta_contabil(code);
        db::Query &account = *form.Q_ContaContabil;
        if (!account.isEmpty()) {
            // Any POSSUI_OBJETO_CUSTO of 1 or more requires the cost object to be listed for the
            // account. For example, flag 2 with an unlisted object is refused, and so is a null
            // object.
            if (account.fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger() >= 1 &&
                selectValue(sql::costObjectOfAccount(),
                            {{QStringLiteral("objeto"), field("CODIGO_OBJETO_CUSTO_ORCAMENTO").value()},
                             {QStringLiteral("conta_contabil"),
                              account.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value()}})
                        .toInt() == 0)
                refuse(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                      "Verificar Tabela de Rateio! "),
                       ui::MsgDlgType::Error, form.DBEdit12);
            // An account without cost centres carries no cost object, so one set by earlier steps
            // is cleared again.
            if (account.fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger() == 0)
                field("CODIGO_OBJETO_CUSTO_ORCAMENTO").clear();
        }
        // A null code skips the finance visibility check. Step 17 then refuses the empty field
        // where the group asks for a code.
        if (!code.isNull() &&
            selectValue(sql::financeVisibleCode(),
                        {{QStringLiteral("codigo"), code}, {QStringLiteral("empresa"), company}})
                    .toInt() == 0)
            refuse(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É "
                                  "necessário configurá-la no cadastro de Plano de Contas! "),
                   ui::MsgDlgType::Error, form.DBEdit14);
    }

    // 14. A stock request is charged to the group's stock account and the stockroom's cost
    // object, whatever was typed.
    if (tipo == 1) {
        // The stock account comes from the group per company when utiliza_grupo_contas is 1, and
        // from the group alone otherwise. A null result keeps the typed code. The stockroom's cost
        // object likewise replaces the typed one only when the stockroom has one.
        const QVariant stockAccount =
            ValorConfiguracao(QStringLiteral("utiliza_grupo_contas")).toInt() == 1
                ? selectValue(sql::groupStockAccountByCompany(),
                              {{QStringLiteral("material"), material},
                               {QStringLiteral("empresa"), company}})
                : selectValue(sql::groupStockAccount(), {{QStringLiteral("material"), material}});
        if (!stockAccount.isNull())
            field("CODIGO_EMPENHO").setValue(stockAccount);
        const auto room =
            openSelect(sql::stockroomCostObject(), {{QStringLiteral("almoxarifado"), stockroom}});
        if (!room->isEmpty())
            field("CODIGO_OBJETO_CUSTO_ORCAMENTO").setValue(room->field(0).value());
    }

    // 15. The budget code's own check.
    if (!form.DBEdit14->text().trimmed().isEmpty())
        form.DBEdit14Exit();

    // 16. The delivery forecast is not before the request date.
    const QDate forecast = field("PREVISAO_ENTREGA").asDateTime().date();
    const QDate date = field("DATA").asDateTime().date();
    // A null forecast fails as well as an earlier one, and the message then shows it blank. Only
    // dates are compared, so a forecast at 00:00 on the request day passes a request made at
    // 14:00.
    if (!forecast.isValid() || forecast < date)
        refuse(QStringLiteral("A data de solicitação (%1)\rnão pode ser maior do que a\rdata "
                              "prevista para entrega (%2).")
                   .arg(date.toString(QStringLiteral("dd/MM/yyyy")),
                        forecast.isValid() ? forecast.toString(QStringLiteral("dd/MM/yyyy"))
                                           : QString()),
               ui::MsgDlgType::Warning, form.AdrockDBDateTimeEdit2);

    // 17. A budget code where the group asks for one.
    if (groupVisible && form.DBEdit14->text().trimmed().isEmpty())
        refuse(ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() != 0
                   ? QStringLiteral("É necessário informar a Conta contábil!")
                   : QStringLiteral("É necessário informar o Empenho !"),
               ui::MsgDlgType::Error, form.DBEdit14);

    // 18. Requester.
    if (form.DBEdit11->text().trimmed().isEmpty())
        refuse(QStringLiteral("Precisa digitar Solicitante !"), ui::MsgDlgType::Error,
               form.DBEdit11);

    // 19. The stockroom keeps the material.
    if (selectValue(sql::stockRow(), {{QStringLiteral("almoxarifado"), stockroom},
                                      {QStringLiteral("material"), material}})
            .toInt() == 0)
        refuse(QStringLiteral("ATENÇÃO: Almoxarifado não Cadastrado para este Material, Verifique "
                              "o cadastro de Materiais!"),
               ui::MsgDlgType::Error, form.DBEdit13);

    // 20. Purchases already pending for the material.
    const auto pending = [](const QLabel *figure) {
        // Any text other than zero with a comma or a dot decimal counts as pending, an empty label
        // included.
        const QString text = figure->text();
        return text != QLatin1String("0,00") && text != QLatin1String("0.00");
    };
    // Only a new request asks the question, and it comes after every other check has passed.
    // Answering No aborts the post; any other answer lets it through.
    if (query.state() == db::DatasetState::Insert &&
        (pending(form.lblSolicitacoesPendentes) || pending(form.lblOrdensPendentes)) &&
        ui::MessageDlg(QStringLiteral("Já existem Solicitações de Compra/Ordens de Compra "
                                      "pendentes deste material. Realmente deseja continuar? "),
                       ui::MsgDlgType::Confirmation,
                       ui::MsgDlgButton::Yes | ui::MsgDlgButton::No) == ui::mrNo)
        ui::abortAction();
}

} // namespace korva::purchasing
