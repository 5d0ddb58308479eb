// The approval window as the requisition list opens it ("A&provar", "C&onsultar"): approving
// one item (for the quantity typed or the requested one), rejecting it, approving all within
// the consumption quotas and the approver's groups, what view mode and an attended requisition
// leave enabled, and the quota box with the requisitions behind its figures. Everything is
// checked in the database afterwards.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/FormatFloat.h"
#include "platform/ui/Grids.h"
#include "RequisitionFixture.h"
#include "requisitions/TF_Aprovar_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Cota_Consumo.h"
#include "ScratchDatabase.h"
#include "WindowShot.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace korva::test {
namespace {

using requisitions::TF_Aprovar_Requisicao_Novo;
using requisitions::TF_Requisicao_Novo;
using requisitions::TF_Requisicao_Novo_Cota_Consumo;

struct Item
{
    int material;
    double requested;
    double approved = 0;
    int costObject = 100;
};

const QString approvedMessage = QStringLiteral("Item Aprovado!");
const QString allApproved = QStringLiteral("Aprovação concluída !");
const QString noRight = QStringLiteral(
    "Operação não permitida. O usuário atual não possui permissão de modificar este produto !");
const QString quotaReached = QStringLiteral(
    "Atençäo! Este material atingiu a cota de consumo para o Objeto de Custo informado! ");
const QString noQuota =
    QStringLiteral("Atençäo! Este material não possui cota para o Objeto de Custo informado! ");
const QString oneLeft = QStringLiteral(
    "Não foram aprovados 1 iten(s). Pois o usuário especificado não possui permissão !");
const QString notOwn =
    QStringLiteral("Requisição não pertence a este funcionário ou a seu(s) subordinado(s) !");
const QColor green(0, 128, 0);

// DEMO approves groups (1,1) and (2,1); 7007 (group (1,2)) is outside his groups. 7002 is
// under the yearly quota of 5 KG for cost object 100.
class RequisitionApprovalTest : public RequisitionFixture,
                                public ::testing::WithParamInterface<BackendKind>
{
protected:
    RequisitionApprovalTest()
        : RequisitionFixture(GetParam())
    {}

    void SetUp() override
    {
        RequisitionFixture::SetUp();
        captureErrors();
        execute(QStringLiteral("UPDATE KORVA_MAT.GRUPO_USUARIO SET AUTORIZA_REQUISICAO = 1 "
                               "WHERE USUARIO = 'DEMO'"));
    }

    // Requisition 2026/500 of DEMO dated `date` with these items, attended or not.
    void prepare(const std::vector<Item> &items, const QString &date = QStringLiteral("2026-03-09"),
                 bool attended = false)
    {
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SOLICITANTE = 'DEMO', ATENDIDA = "
                               "%1, DATA = TO_DATE('%2', 'YYYY-MM-DD') WHERE NUMERO_REQUISICAO "
                               "= 500")
                    .arg(attended ? 1 : 0)
                    .arg(date));
        for (const Item &item : items)
            addItem(500, item);
    }

    void addItem(int number, const Item &item)
    {
        execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                               "NUMERO_REQUISICAO, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                               "CODIGO_OBJETO_CUSTO, QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA, "
                               "QUANTIDADE_REQUISITADA, QUANTIDADE_APROVADA) VALUES (2026, %1, "
                               "%2, 1, %3, %4, 'PC', %4, %5)")
                    .arg(number)
                    .arg(item.material)
                    .arg(item.costObject)
                    .arg(item.requested)
                    .arg(item.approved));
    }

    // Another open requisition of company 1 that reserves `quantity` of 7002 for cost object
    // 100 (what the quota counts as requested and not withdrawn).
    void otherRequisition(int number, const QString &date, double quantity,
                          const char *requester = "CARLOS")
    {
        execute(QStringLiteral("INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, "
                               "NUMERO_REQUISICAO, DATA, SOLICITANTE, CODIGO_EMPRESA, "
                               "CODIGO_TIPO_MOVIMENTACAO, TIPO_REQUISICAO, ATENDIDA) VALUES "
                               "(2026, %1, TO_DATE('%2', 'YYYY-MM-DD'), '%3', 1, 20, 'A', 0)")
                    .arg(number)
                    .arg(date, QLatin1String(requester)));
        if (quantity > 0)
            addItem(number, {7002, quantity});
    }

    // The list shows 2026 and stands on 2026/500; "A&provar" (or "C&onsultar") opens the
    // approval window, which `drive` gets while it is shown. False when no window came.
    bool openApproval(bool view, const std::function<void(TF_Aprovar_Requisicao_Novo &)> &drive)
    {
        TF_Requisicao_Novo list;
        list.FormShow();
        list.DataInicialEd->setDate(QDate(2026, 1, 1));
        list.DataFinalEd->setDate(QDate(2026, 12, 31));
        list.CheckAtendidas->setChecked(true);
        list.B_PesquisaClick();
        EXPECT_TRUE(list.Q_Requisicao->Locate(QStringLiteral("NUMERO_REQUISICAO"), 500, 0));
        EXPECT_TRUE(list.sbAprovar->isEnabled());
        EXPECT_TRUE(list.sbConsultar->isEnabled());
        bool shown = false;
        modal.then([&](QDialog &window) {
            auto *approval = qobject_cast<TF_Aprovar_Requisicao_Novo *>(&window);
            ASSERT_TRUE(approval);
            shown = true;
            dialogs.clear();
            drive(*approval);
        });
        (view ? list.sbConsultar : list.sbAprovar)->click();
        return shown;
    }

    // "material:approved" of 2026/500's items.
    QStringList approvedItems()
    {
        return rows(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE_APROVADA FROM "
                                   "KORVA_MAT.ITEM_REQUISICAO WHERE ANO_REQUISICAO = 2026 AND "
                                   "NUMERO_REQUISICAO = 500 ORDER BY 1"))
            .replaceInStrings(QStringLiteral("|"), QStringLiteral(":"));
    }

    // "SITUACAO|AUTORIZANTE" of 2026/500.
    QString headerMark()
    {
        return rows(QStringLiteral("SELECT SITUACAO, AUTORIZANTE FROM KORVA_MAT.REQUISICAO WHERE "
                                   "NUMERO_REQUISICAO = 500"))
            .value(0);
    }

    // Moves the window's items to `material`, as a click on its row does.
    static void select(TF_Aprovar_Requisicao_Novo &w, int material)
    {
        ASSERT_TRUE(w.Q_Item_Requisicao.Locate(QStringLiteral("CODIGO_MATERIAL"), material, 0));
    }

    static bool editable(TF_Aprovar_Requisicao_Novo &w, int row)
    {
        return w.DBGrid1->model()->flags(w.DBGrid1->model()->index(row, 4)) & Qt::ItemIsEditable;
    }
};

// "&Aprovar" on 7001 requesting 5: the quantity typed in "Qtd. Aprovada" stands, nothing or 0
// typed approves what was requested; the header is marked approved by the user and the row
// turns green. "&Não Aprovar" sets 0 back and leaves the mark. An item outside the user's
// groups is refused either way and keeps what it had.
TEST_P(RequisitionApprovalTest, ApprovingAndRejectingOneItem)
{
    struct Case
    {
        const char *what;
        Item item;
        std::optional<double> typed; // in "Qtd. Aprovada" before the command
        bool reject;
        QStringList messages;
        QString stored;
        QString mark;
    };
    const Case cases[] = {
        {"approve", {7001, 5}, std::nullopt, false, {approvedMessage}, "7001:5", "A|DEMO"},
        {"approve 3 typed", {7001, 5}, 3, false, {approvedMessage}, "7001:3", "A|DEMO"},
        {"approve 0 typed", {7001, 5}, 0, false, {approvedMessage}, "7001:5", "A|DEMO"},
        // A rejection never takes the header's mark away.
        {"reject", {7001, 5, 5}, std::nullopt, true, {}, "7001:0", "A|CARLOS"},
        {"approve outside the groups", {7007, 5}, std::nullopt, false, {noRight}, "7007:0", "|"},
        {"reject outside the groups",
         {7007, 5, 5},
         std::nullopt,
         true,
         {noRight},
         "7007:5",
         "A|CARLOS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO "
                               "= 500"));
        execute(c.reject ? QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SITUACAO = 'A', "
                                          "AUTORIZANTE = 'CARLOS' WHERE NUMERO_REQUISICAO = 500")
                         : QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SITUACAO = NULL, "
                                          "AUTORIZANTE = NULL WHERE NUMERO_REQUISICAO = 500"));
        prepare({c.item});
        EXPECT_TRUE(openApproval(false, [&](TF_Aprovar_Requisicao_Novo &w) {
            ASSERT_EQ(w.Q_Item_Requisicao.recordCount(), 1);
            ASSERT_TRUE(w.b_aprovar->isEnabled());
            ASSERT_TRUE(editable(w, 0));
            if (c.typed)
                editCell<QDoubleSpinBox>(w.DBGrid1, 0, 4,
                                         [&](QDoubleSpinBox &edit) { edit.setValue(*c.typed); });
            (c.reject ? w.b_nao_aprovar : w.b_aprovar)->click();
            EXPECT_EQ(dialogs.texts(), c.messages);
            // The items are read again: what the grid shows is what was stored.
            const bool isApproved = c.stored.section(u':', 1) != QLatin1String("0");
            EXPECT_EQ(w.DBGrid1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>() ==
                          green,
                      isApproved);
        }));
        EXPECT_EQ(approvedItems(), QStringList{c.stored});
        EXPECT_EQ(headerMark(), c.mark);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// A quantity typed for an item outside the user's groups is refused when the row is left: the
// row stays, showing what it had, and the next approval writes only its own item.
TEST_P(RequisitionApprovalTest, TypingForAnItemOutsideTheUsersGroupsIsDropped)
{
    prepare({{7001, 5}, {7007, 5}});
    EXPECT_TRUE(openApproval(false, [&](TF_Aprovar_Requisicao_Novo &w) {
        QAbstractItemModel *model = w.DBGrid1->model();
        w.DBGrid1->setCurrentIndex(model->index(1, 4));
        editCell<QDoubleSpinBox>(w.DBGrid1, 1, 4, [](QDoubleSpinBox &edit) { edit.setValue(3); });
        w.DBGrid1->setCurrentIndex(model->index(0, 4));
        EXPECT_EQ(dialogs.texts(), QStringList{noRight});
        EXPECT_EQ(text(w.Q_Item_Requisicao, "CODIGO_MATERIAL"), QStringLiteral("7007"));
        EXPECT_EQ(w.Q_Item_Requisicao.state(), db::DatasetState::Browse);
        EXPECT_EQ(model->index(1, 4).data().toString(), model->index(0, 4).data().toString());
        dialogs.clear();
        w.DBGrid1->setCurrentIndex(model->index(0, 4));
        EXPECT_EQ(text(w.Q_Item_Requisicao, "CODIGO_MATERIAL"), QStringLiteral("7001"));
        w.b_aprovar->click();
        EXPECT_EQ(dialogs.texts(), QStringList{approvedMessage});
    }));
    EXPECT_EQ(approvedItems(), (QStringList{QStringLiteral("7001:5"), QStringLiteral("7007:0")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// 7002 is under its quota: approving it is weighed against what the quota still allows it, its
// own reservation given back. Another requisition holds 3 of the 5: 2 pass, 3 do not; a cost
// object without a quota is refused. A refusal writes nothing and keeps the header unmarked.
TEST_P(RequisitionApprovalTest, ApprovingOneItemStaysWithinItsQuota)
{
    struct Case
    {
        Item item;
        QStringList messages;
        QString stored;
        QString mark;
    };
    const Case cases[] = {
        {{7002, 2}, {approvedMessage}, "7002:2", "A|DEMO"},
        {{7002, 3}, {quotaReached}, "7002:0", "|"},
        {{7002, 1, 0, 200}, {noQuota}, "7002:0", "|"},
    };
    otherRequisition(501, QStringLiteral("2026-02-10"), 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + " " + std::to_string(c.item.requested));
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO "
                               "= 500"));
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SITUACAO = NULL, AUTORIZANTE = "
                               "NULL WHERE NUMERO_REQUISICAO = 500"));
        prepare({c.item});
        EXPECT_TRUE(openApproval(false, [&](TF_Aprovar_Requisicao_Novo &w) {
            w.b_aprovar->click();
            EXPECT_EQ(dialogs.texts(), c.messages);
            EXPECT_EQ(w.Q_Item_Requisicao.state(), db::DatasetState::Browse);
        }));
        EXPECT_EQ(approvedItems(), QStringList{c.stored});
        EXPECT_EQ(headerMark(), c.mark);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// "Ap&rovar Todos" with the quota of 7002 nearly used by requisition 501: every item the user
// may approve is checked against its quota first, also when the view shows none of them; one
// beyond its quota stops everything before a row is written. An item outside the user's
// groups stays unapproved, is counted, and keeps the header unmarked.
TEST_P(RequisitionApprovalTest, ApprovingAllChecksEveryQuotaAndTheUsersGroups)
{
    struct Case
    {
        const char *what;
        std::vector<Item> items;
        bool approvedView; // "Aprovadas": none of the items on view
        QStringList messages;
        QStringList stored;
        QString mark;
    };
    const QString stopped = QStringLiteral(
        "Atenção! O material (7002) atingiu a cota de consumo para o Objeto de Custo informado! ");
    const Case cases[] = {
        {"within the quota",
         {{7001, 5}, {7002, 2}},
         false,
         {allApproved},
         {"7001:5", "7002:2"},
         "A|DEMO"},
        {"one item outside the groups",
         {{7001, 5}, {7002, 2}, {7007, 1}},
         false,
         {oneLeft},
         {"7001:5", "7002:2", "7007:0"},
         "|"},
        {"beyond the quota", {{7001, 5}, {7002, 3}}, false, {stopped}, {"7001:0", "7002:0"}, "|"},
        {"beyond the quota, not on view",
         {{7001, 5}, {7002, 3}},
         true,
         {stopped},
         {"7001:0", "7002:0"},
         "|"},
    };
    otherRequisition(501, QStringLiteral("2026-02-10"), 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO "
                               "= 500"));
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SITUACAO = NULL, AUTORIZANTE = "
                               "NULL WHERE NUMERO_REQUISICAO = 500"));
        prepare(c.items);
        EXPECT_TRUE(openApproval(false, [&](TF_Aprovar_Requisicao_Novo &w) {
            if (c.approvedView) {
                w.RadioButton2->click();
                ASSERT_EQ(w.Q_Item_Requisicao.recordCount(), 0);
            }
            w.b_aprovar_todas->click();
            EXPECT_EQ(dialogs.texts(), c.messages);
            if (!c.approvedView) {
                for (int row = 0; row < w.Q_Item_Requisicao.recordCount(); ++row)
                    EXPECT_EQ(w.DBGrid1->model()
                                      ->index(row, 0)
                                      .data(Qt::ForegroundRole)
                                      .value<QColor>() == green,
                              !c.stored.value(row).endsWith(QLatin1String(":0")));
            }
            if (c.stored.size() == 3)
                saveWindowShot(w, QStringLiteral("F_Aprovar_Requisicao_Novo_Aprovados"));
            // The views split the items by what was stored.
            const auto waiting = c.stored.filter(QRegularExpression(QStringLiteral(":0$"))).size();
            w.RadioButton1->click();
            EXPECT_EQ(w.Q_Item_Requisicao.recordCount(), waiting);
            w.RadioButton2->click();
            EXPECT_EQ(w.Q_Item_Requisicao.recordCount(), c.stored.size() - waiting);
            w.RadioButton3->click();
            EXPECT_EQ(w.Q_Item_Requisicao.recordCount(), c.stored.size());
        }));
        EXPECT_EQ(approvedItems(), c.stored);
        EXPECT_EQ(headerMark(), c.mark);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

// "C&onsultar" shows the items but approves nothing and takes no typing; "A&provar" on an
// attended requisition offers no command either. Only the requester or his superior approves.
TEST_P(RequisitionApprovalTest, ViewModeAndAttendedRequisitionsApproveNothing)
{
    struct Case
    {
        const char *what;
        bool view;
        bool attended;
        bool typing;
    };
    const Case cases[] = {
        {"view mode", true, false, false},
        {"attended", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO "
                               "= 500"));
        prepare({{7001, 5}}, QStringLiteral("2026-03-09"), c.attended);
        EXPECT_TRUE(openApproval(c.view, [&](TF_Aprovar_Requisicao_Novo &w) {
            ASSERT_EQ(w.Q_Item_Requisicao.recordCount(), 1);
            // TO_CHAR keeps Oracle's blank for the sign.
            EXPECT_EQ(w.DBText1->text(), QStringLiteral("2026 /  000000500"));
            for (ui::SpeedButton *button : {w.b_aprovar, w.b_nao_aprovar, w.b_aprovar_todas}) {
                EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
                button->click();
            }
            EXPECT_EQ(editable(w, 0), c.typing);
            EXPECT_TRUE(dialogs.texts().isEmpty());
        }));
        EXPECT_EQ(approvedItems(), QStringList{QStringLiteral("7001:0")});
        EXPECT_EQ(headerMark(), QStringLiteral("|"));
    }

    execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET SOLICITANTE = 'CARLOS', ATENDIDA = 0 "
                           "WHERE NUMERO_REQUISICAO = 500"));
    TF_Requisicao_Novo list;
    list.FormShow();
    list.DataInicialEd->setDate(QDate(2026, 1, 1));
    list.B_PesquisaClick();
    ASSERT_TRUE(list.sbAprovar->isEnabled());
    dialogs.clear();
    list.sbAprovar->click();
    EXPECT_EQ(dialogs.texts(), QStringList{notOwn});
    // Without rows in the list neither command is offered.
    list.CheckNAtendidas->setChecked(false);
    EXPECT_FALSE(list.sbAprovar->isEnabled());
    EXPECT_FALSE(list.sbConsultar->isEnabled());
    EXPECT_TRUE(modal.shown().filter(QStringLiteral("F_Aprovar_Requisicao_Novo")).size() == 2)
        << modal.shown().join(u' ').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The quota box of 7002 (its month and year, its figures) and the period behind the figures'
// details by the quota's kind; each figure lists the requisitions behind it in that period.
TEST_P(RequisitionApprovalTest, QuotaDetailsCoverThePeriodOfTheQuotasKind)
{
    // Issues to requisitions of 7002 for cost object 100 (Consumido) and open requisitions
    // holding some back (Não Retirado), across the year.
    otherRequisition(501, QStringLiteral("2026-01-10"), 0, "JOSE");
    otherRequisition(502, QStringLiteral("2026-07-08"), 1, "CARLOS");
    otherRequisition(503, QStringLiteral("2026-04-02"), 1, "MARTA");
    const std::pair<const char *, int> issues[] = {
        {"2026-01-15", 501}, {"2026-06-20", 503}, {"2026-07-10", 502}, {"2026-09-05", 502}};
    for (const auto &[day, document] : issues)
        execute(QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE "
                               "(ID_CONTA_CORRENTE_ESTOQUE, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                               "DATA_SALDO, OPERACAO, ESPECIE, DOCUMENTO, CODIGO_OBJETO_CUSTO, "
                               "QUANTIDADE, VALOR_TOTAL) VALUES "
                               "(KORVA_MAT.SQ_CONTA_CORRENTE_ESTOQUE.NEXTVAL, 7002, 1, "
                               "TO_DATE('%1', 'YYYY-MM-DD'), 'S', 'REQ', %2, 100, 0.5, 5)")
                    .arg(QLatin1String(day))
                    .arg(document));

    struct Case
    {
        const char *kind;
        const char *date; // of 2026/500
        int firstMonth;
        QString title;
        QStringList consumed;     // number|year|day of the issue|quantity|requester
        QStringList notWithdrawn; // number|year|quantity|requester
    };
    const auto figure = [](double value) {
        return ui::FormatFloat(QStringLiteral("##,##0.00"), value);
    };
    // number|year|day of the issue|quantity|requester; without the day behind Não Retirado
    const auto issue = [&](int number, const char *day, const char *requester) {
        return QStringLiteral("%1|2026|%2|%3|%4")
            .arg(number)
            .arg(QLatin1String(day), figure(0.5), QLatin1String(requester));
    };
    const auto held = [&](int number, const char *requester) {
        return QStringLiteral("%1|2026|%2|%3").arg(number).arg(figure(1), QLatin1String(requester));
    };
    const QStringList july{issue(502, "10/07/2026", "CARLOS")};
    const QStringList firstHalf{issue(501, "15/01/2026", "JOSE"),
                                issue(503, "20/06/2026", "MARTA")};
    const QStringList june{issue(503, "20/06/2026", "MARTA")};
    const QStringList heldFirstHalf{held(503, "MARTA"), held(500, "DEMO")};
    const QStringList heldJune{held(500, "DEMO")};
    const QStringList heldJuly{held(502, "CARLOS"), held(500, "DEMO")};
    const Case cases[] = {
        {"T",
         "2026-09-15",
         7,
         QStringLiteral("Cota Consumo 09/2026"),
         {issue(502, "10/07/2026", "CARLOS"), issue(502, "05/09/2026", "CARLOS")},
         heldJuly},
        {"S", "2026-06-03", 1, QStringLiteral("Cota Consumo 06/2026"), firstHalf, heldFirstHalf},
        {"M", "2026-06-03", 6, QStringLiteral("Cota Consumo 06/2026"), june, heldJune},
        {"B", "2026-06-03", 5, QStringLiteral("Cota Consumo 06/2026"), june, heldJune},
        {"B", "2026-07-20", 7, QStringLiteral("Cota Consumo 07/2026"), july, heldJuly},
        {"A", "2026-06-03", 1, QStringLiteral("Cota Consumo 06/2026"), firstHalf, heldFirstHalf},
    };
    // What a details window lists, as its grid shows it.
    const auto listed = [](TF_Requisicao_Novo_Cota_Consumo &details, bool consumed) {
        QStringList lines;
        QAbstractItemModel *model = details.DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column) {
                if (column == 5 || (column == 2 && !consumed))
                    continue; // the requisition's date; no issue day behind Não Retirado
                cells << model->index(row, column).data().toString();
            }
            lines << cells.join(u'|');
        }
        return lines;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.date);
        execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO "
                               "= 500"));
        execute(QStringLiteral("UPDATE KORVA_MAT.COTA_CONSUMO SET TIPO_COTA = '%1', QUANTIDADE "
                               "= 12")
                    .arg(QLatin1String(c.kind)));
        prepare({{7001, 2}, {7002, 1}}, QString::fromLatin1(c.date));
        EXPECT_TRUE(openApproval(false, [&](TF_Aprovar_Requisicao_Novo &w) {
            EXPECT_TRUE(w.GroupBox1->isHidden()); // 7001: no quota control
            select(w, 7002);
            EXPECT_FALSE(w.GroupBox1->isHidden());
            EXPECT_EQ(w.GroupBox1->title(), c.title);
            EXPECT_EQ(w.lblObjetoCusto->text(), QStringLiteral("100 - MANUTENCAO MECANICA"));
            EXPECT_EQ(w.lblCota->text(), figure(12));
            EXPECT_EQ(w.mes_inicial, c.firstMonth);
            EXPECT_EQ(w.mes_final, QDate::fromString(QLatin1String(c.date), Qt::ISODate).month());
            for (const bool consumed : {true, false}) {
                QStringList shown;
                modal.then([&](QDialog &window) {
                    auto *details = qobject_cast<TF_Requisicao_Novo_Cota_Consumo *>(&window);
                    ASSERT_TRUE(details);
                    EXPECT_EQ(details->windowTitle(), QStringLiteral("Detalhes Cota Consumo"));
                    shown = listed(*details, consumed);
                    const QDate month = QDate::fromString(QLatin1String(c.date), Qt::ISODate);
                    EXPECT_TRUE(details->lblFiltro->text().endsWith(
                        QStringLiteral("Período: %1 a %2")
                            .arg(
                                QDate(2026, c.firstMonth, 1).toString(QStringLiteral("dd/MM/yyyy")),
                                QDate(2026, month.month(), 1)
                                    .addMonths(1)
                                    .addDays(-1)
                                    .toString(QStringLiteral("dd/MM/yyyy")))))
                        << details->lblFiltro->text().toStdString();
                    if (std::string(c.kind) == "T")
                        saveWindowShot(
                            *details, consumed ? QStringLiteral("F_Requisicao_Novo_Cota_Consumo")
                                               : QStringLiteral(
                                                     "F_Requisicao_Novo_Cota_Consumo_NaoRetirado"));
                });
                QLabel *link = consumed ? w.lblConsumido : w.lblNaoRetirado;
                QTest::mouseClick(link, Qt::LeftButton);
                EXPECT_EQ(shown, consumed ? c.consumed : c.notWithdrawn)
                    << (consumed ? "Consumido" : "Não Retirado");
            }
            if (std::string(c.kind) == "T")
                saveWindowShot(w, QStringLiteral("F_Aprovar_Requisicao_Novo"));
        }));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RequisitionApprovalTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
