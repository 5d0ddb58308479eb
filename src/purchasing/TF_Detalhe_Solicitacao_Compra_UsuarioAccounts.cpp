// The budget code (or ledger account) and cost object of a purchase request: who may change
// them, how they are proposed from the material's group and how they are checked.

#include "framework/SqlText.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "module/U_KORVA.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Messages.h"
#include "purchasing/PurchasingParts.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_Usuario.h"
#include "purchasing/TF_Detalhe_Solicitacao_Compra_UsuarioStatements.h"

#include <QGroupBox>

namespace korva::purchasing {

namespace sql = solicitacao_detalhe_sql;

namespace {

// Runs a search statement through the shared global search dialog and returns the chosen value.
// With no dialog registered it returns a null QVariant, which every caller here treats as nothing
// chosen.
QVariant search(const QString &statement)
{
    framework::TF_PesquisaGlobal5 *dialog = module::globals().F_PesquisaGlobal5;
    if (!dialog)
        return {};
    return dialog->Open(statement, 1, 2, 3, framework::pgWordSearch, QString());
}

// Writes a value as an integer literal for the search statements, which run as text rather than
// with bound parameters. A null or invalid QVariant becomes "0".
QString number(const QVariant &value)
{
    return QString::number(value.toLongLong());
}

// The material's family and group codes, with the material and group names for messages. found
// stays false and the codes stay null when the material has no row.
struct MaterialGroup
{
    bool found = false;
    QVariant family, group;
    QString name, groupName;
};

// An unknown or null material gives a default MaterialGroup, so callers that bind family and group
// then pass null values to their statements.
MaterialGroup groupOf(const QVariant &material)
{
    const auto data = openSelect(sql::materialData(), {{QStringLiteral("material"), material}});
    if (data->isEmpty())
        return {};
    return {true, data->fieldByName(QStringLiteral("CODIGO_FAMILIA")).value(),
            data->fieldByName(QStringLiteral("CODIGO_GRUPO")).value(),
            data->fieldByName(QStringLiteral("MATERIAL")).asString(),
            data->fieldByName(QStringLiteral("GRUPO")).asString()};
}

} // namespace

// The budget-code field and its search button are enabled only when the permission lookup for the
// database user returns exactly 1. A null result converts to 0, so both controls are disabled.
void TF_Detalhe_Solicitacao_Compra_Usuario::VerificaPermissaoEmpenho()
{
    const bool allowed =
        selectValue(sql::budgetPermission(), {{QStringLiteral("usuario"), UsuarioBanco()}})
            .toInt() == 1;
    DBEdit14->setEnabled(allowed);
    SpeedButton5->setEnabled(allowed);
}

// Sets the cost-object fields and controls from the account's two flags. When both flags are 1,
// the account's fixed cost object is copied and locked. With a cost centre only, the object stays
// editable unless the request is approved. With neither flag, the object is cleared and locked.
// Q_ContaContabil stays open afterwards for SpeedButton4Click and the list's post check to read.
void TF_Detalhe_Solicitacao_Compra_Usuario::verifica_conta_contabil(const QVariant &codigo_empenho)
{
    // Closing first lets the new parameter values take effect when the query is reopened.
    Q_ContaContabil->close();
    Q_ContaContabil->paramByName(QStringLiteral("codigo_empenho")).setValue(codigo_empenho);
    Q_ContaContabil->paramByName(QStringLiteral("codigo_empresa")).setValue(value("CODIGO_EMPRESA"));
    Q_ContaContabil->Open();
    // The branches below write fields, so the record must be in edit mode first.
    if (!isEditing(MainTable_))
        request().edit();
    // An empty result, meaning no account for this code and company, reads every flag as 0. That
    // falls to the last branch and clears the cost object.
    const auto flag = [this](const char *name) {
        return Q_ContaContabil->isEmpty()
                   ? 0
                   : Q_ContaContabil->fieldByName(QString::fromLatin1(name)).asInteger();
    };
    // Only exactly 1 in both flags fixes the cost object. For example, POSSUI_CENTRO_CUSTO 1 with
    // POSSUI_OBJETO_CUSTO 2 skips this branch and lands in the next one, which leaves the object
    // open to choose.
    if (flag("POSSUI_CENTRO_CUSTO") == 1 && flag("POSSUI_OBJETO_CUSTO") == 1) {
        setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO",
                 Q_ContaContabil->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
        setValue("DESC_OBJETO_CUSTO_ORCAMENTO",
                 Q_ContaContabil->fieldByName(QStringLiteral("DESCRICAO")).value());
        SpeedButton4->setEnabled(false);
        DBEdit12->setReadOnly(true);
        return;
    }
    if (flag("POSSUI_CENTRO_CUSTO") != 0) {
        // An approved request keeps its cost object.
        const bool open = value("APROVADO").toString().trimmed() != QLatin1String("S");
        // APROVADO is trimmed, so "S " still counts as approved. Any other value, null included,
        // keeps the search button and field usable.
        SpeedButton4->setEnabled(open);
        DBEdit12->setReadOnly(!open);
        return;
    }
    // Without a cost centre the account takes no cost object, so a value left from an earlier
    // account is cleared.
    setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO", QVariant());
    setValue("DESC_OBJETO_CUSTO_ORCAMENTO", QVariant());
    SpeedButton4->setEnabled(false);
    DBEdit12->setReadOnly(true);
}

// With a non-null code, the statement gets its filter line and the code is bound too. An empty
// result then means the code is not among the allowed accounts for the group and company. A null
// code returns every allowed row.
std::unique_ptr<db::Query>
TF_Detalhe_Solicitacao_Compra_Usuario::allowedAccounts(const QVariant &code)
{
    const MaterialGroup group = groupOf(value("CODIGO_MATERIAL"));
    Bindings params{{QStringLiteral("CODIGO_EMPRESA"), value("CODIGO_EMPRESA")},
                    {QStringLiteral("CODIGO_GRUPO"), group.group},
                    {QStringLiteral("CODIGO_FAMILIA"), group.family}};
    if (!code.isNull())
        params.append({QStringLiteral("CODIGO_EMPENHO"), code});
    return openSelect(sql::allowedAccounts(!code.isNull()), params);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit14Exit()
{
    // Skipped outside edit mode, on an empty field, or when stockType() is true.
    if (!isEditing(MainTable_) || DBEdit14->text().trimmed().isEmpty() || stockType())
        return;
    const QVariant code = value("CODIGO_EMPENHO");
    const QVariant material = value("CODIGO_MATERIAL");

    // 1. The material comes first.
    if (material.isNull()) {
        // The message names a ledger account under the unified chart and a budget code otherwise.
        // The typed code is cleared and focus goes to the material field before the action is
        // aborted.
        tell(unifiedChart()
                 ? QStringLiteral("Material deve ser informado antes de selecionar  a Conta contábil !")
                 : QStringLiteral("Material deve ser informado antes de selecionar o empenho !"),
             ui::MsgDlgType::Warning);
        setValue("CODIGO_EMPENHO", QVariant());
        focusField(DBEdit2);
        ui::abortAction();
    }

    // 2. An existing, active code.
    const auto budget = openSelect(sql::budgetCode(), {{QStringLiteral("codigo"), code}});
    if (budget->isEmpty()) {
        setValue("DESCRICAO_EMPENHO", QVariant());
        refuse(unifiedChart() ? QStringLiteral("Conta contábil inexistente !")
                              : QStringLiteral("Empenho Inexistente !"),
               ui::MsgDlgType::Error, DBEdit14);
    }
    // A code whose ATIVO is 0 is refused with a warning rather than an error.
    if (budget->fieldByName(QStringLiteral("ATIVO")).asInteger() == 0)
        refuse(QStringLiteral("Empenho Desativado!!"), ui::MsgDlgType::Warning, DBEdit14);

    // 3. Its description, and the account's cost-object rule.
    setValue("DESCRICAO_EMPENHO", budget->fieldByName(QStringLiteral("DESCRICAO")).value());
    // Under the unified chart the account's cost-object rule applies at once, which may fill or
    // clear the cost-object fields.
    if (unifiedChart())
        verifica_conta_contabil(code);

    // 4. Budget codes: the group's link may name the cost object.
    const bool groupShown = GroupBox1->isVisibleTo(this);
    // Budget codes with the group shown stop here without the allowed-account test. A group link
    // naming a cost object fills it and runs the cost-object check as if it were typed.
    if (!unifiedChart() && groupShown) {
        const MaterialGroup group = groupOf(material);
        const QVariant linked = selectValue(sql::groupLinkCostObject(),
                                            {{QStringLiteral("familia"), group.family},
                                             {QStringLiteral("grupo"), group.group},
                                             {QStringLiteral("codigo"), code}});
        if (!linked.isNull()) {
            setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO", linked);
            DBEdit12Exit();
        }
        return;
    }

    // 5. Ledger accounts: only the group's allowed accounts.
    const MaterialGroup group = groupOf(material);
    if (!group.found)
        refuse(QStringLiteral("Material não Existente !"), ui::MsgDlgType::Error, DBEdit2);
    // A non-empty filtered result means the code is allowed, so nothing more is done.
    if (!allowedAccounts(code)->isEmpty())
        return;
    // The unfiltered list picks the message. No allowed rows at all gives the first message.
    // MENSAGEM "1" on the current row gives the group-restricted message naming the material and
    // group. Anything else gives the company message.
    const auto all = allowedAccounts(QVariant());
    QString message;
    if (all->isEmpty())
        message = QStringLiteral("Código conta contábil informado não existe");
    else if (all->fieldByName(QStringLiteral("MENSAGEM")).asString() == QLatin1String("1"))
        message = QStringLiteral("Conta contábil inválida para o material informado (Material: "
                                 "%1).\rSó serão permitidas o uso das contas contábeis configuradas "
                                 "na aba \"Consumo\" do cadastro do grupo deste material(Grupo: "
                                 "%2).")
                      .arg(group.name, group.groupName);
    else
        message = QStringLiteral("Conta contábil inválida para esta empresa");
    // The description is cleared so the rejected code's text does not remain on the record.
    setValue("DESCRICAO_EMPENHO", QVariant());
    refuse(message, ui::MsgDlgType::Warning, DBEdit14);
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton5Click()
{
    const QVariant material = value("CODIGO_MATERIAL");
    if (material.isNull())
        refuse(QStringLiteral("Material deve ser informado antes de selecionar o empenho!"),
               ui::MsgDlgType::Warning, DBEdit2);
    focusField(DBEdit14);
    // The unified chart searches only the group's allowed accounts, with company, group and family
    // written as numbers. Otherwise all active financial codes are offered.
    QString statement = sql::activeFinancialCodesSearch();
    if (unifiedChart()) {
        const MaterialGroup group = groupOf(material);
        statement = sql::allowedAccountsSearch().arg(number(value("CODIGO_EMPRESA")),
                                                     number(group.group), number(group.family));
    }
    const QVariant code = search(statement);
    // A cancelled search, or a record no longer in edit, leaves the field unchanged. Otherwise the
    // chosen code is checked through DBEdit14Exit exactly as a typed one.
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_EMPENHO", code);
    DBEdit14Exit();
}

void TF_Detalhe_Solicitacao_Compra_Usuario::DBEdit12Exit()
{
    // Runs only in edit mode, with a typed value and the classification group visible. An unknown
    // object clears the description and is refused as an error. An inactive one is refused as a
    // warning.
    if (!isEditing(MainTable_) || DBEdit12->text().trimmed().isEmpty() ||
        !GroupBox1->isVisibleTo(this))
        return;
    const auto object = openSelect(sql::costObject(),
                                   {{QStringLiteral("objeto"), value("CODIGO_OBJETO_CUSTO_ORCAMENTO")}});
    if (object->isEmpty()) {
        setValue("DESC_OBJETO_CUSTO_ORCAMENTO", QVariant());
        refuse(QStringLiteral("Objeto de Custo Inexistente !"), ui::MsgDlgType::Error, DBEdit12);
    }
    if (object->fieldByName(QStringLiteral("ATIVO")).asInteger() == 0)
        refuse(QStringLiteral("Objeto de Custo não esta Ativo!!"), ui::MsgDlgType::Warning,
               DBEdit12);
    setValue("DESC_OBJETO_CUSTO_ORCAMENTO", object->fieldByName(QStringLiteral("DESCRICAO")).value());
}

void TF_Detalhe_Solicitacao_Compra_Usuario::SpeedButton4Click()
{
    focusField(DBEdit12);
    QString restriction;
    // Q_ContaContabil is refreshed from the current code first. When POSSUI_OBJETO_CUSTO is above
    // 1, the search is limited to the cost objects listed for that ledger account, with the
    // account code written into the statement as a number.
    if (unifiedChart()) {
        verifica_conta_contabil(value("CODIGO_EMPENHO"));
        if (!Q_ContaContabil->isEmpty() &&
            Q_ContaContabil->fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger() > 1)
            restriction =
                QStringLiteral("AND OC.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM "
                               "KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE "
                               "X.CODIGO_CONTA_CONTABIL = %1)")
                    .arg(number(Q_ContaContabil->fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))
                                    .value()));
    }
    // The user name is quoted before it is put into the search text.
    const QString user = framework::quotedLiteral(UsuarioBanco().trimmed());
    const QVariant code = search(sql::costObjectSearch(restriction).arg(user));
    if (code.isNull() || !isEditing(MainTable_))
        return;
    setValue("CODIGO_OBJETO_CUSTO_ORCAMENTO", code);
    DBEdit12Exit();
}

// Proposes the budget code from the material's group. The group's link for the current code is
// preferred, then the group's own code. When neither has a row, code and description are both
// cleared.
void TF_Detalhe_Solicitacao_Compra_Usuario::proposeFromGroup()
{
    const MaterialGroup group = groupOf(value("CODIGO_MATERIAL"));
    const auto linked = openSelect(sql::groupLinkOfCode(),
                                   {{QStringLiteral("familia"), group.family},
                                    {QStringLiteral("grupo"), group.group},
                                    {QStringLiteral("codigo"), value("CODIGO_EMPENHO")}});
    // own is opened only when linked is empty, which is also the only case in which the next line
    // dereferences it.
    const auto own = linked->isEmpty()
                         ? openSelect(sql::groupOwnCode(), {{QStringLiteral("familia"), group.family},
                                                            {QStringLiteral("grupo"), group.group}})
                         : nullptr;
    db::Query &chosen = linked->isEmpty() ? *own : *linked;
    setValue("CODIGO_EMPENHO",
             chosen.isEmpty() ? QVariant() : chosen.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    setValue("DESCRICAO_EMPENHO",
             chosen.isEmpty() ? QVariant() : chosen.fieldByName(QStringLiteral("DESCRICAO")).value());
}

// Fills the code once a material is entered. Unless the request is stock type, this needs a group
// with no links and exactly one allowed account. For example, no links with two allowed accounts
// does nothing, while a stock-type request with none writes 0.
void TF_Detalhe_Solicitacao_Compra_Usuario::proposeOnMaterialEntry()
{
    const MaterialGroup group = groupOf(value("CODIGO_MATERIAL"));
    const bool noLinks = selectValue(sql::groupLinkCount(), {{QStringLiteral("familia"), group.family},
                                                             {QStringLiteral("grupo"), group.group}})
                             .toInt() == 0;
    if (!noLinks && !stockType())
        return;
    const auto accounts = allowedAccounts(QVariant());
    if (accounts->recordCount() != 1 && !stockType())
        return;
    setValue("CODIGO_EMPENHO", accounts->isEmpty()
                                   ? QVariant(0)
                                   : accounts->fieldByName(QStringLiteral("CÓDIGO")).value());
    // DBEdit14Exit tests the edit's text, so the edit is reloaded from the field before the check
    // runs.
    DBEdit14->reload();
    DBEdit14Exit();
}

} // namespace korva::purchasing
