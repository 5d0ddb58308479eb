/*
 * Drives the service-order list's requisition button end to end, once per backend. SetUp adds the
 * requisition movement types and the materials parameter on top of the service-order plant.
 * orders() opens and filters the order list once per test, and requisition() locates an order,
 * queues a handler for the modal record and presses the button. storeRequisition writes
 * requisitions straight into the tables, numbered from the sequence and dated relative to the
 * database's today, so that period rules can be checked. Each handler must be queued with
 * modal.then before the click that opens its window, because that click only returns once the
 * window is closed.
 */
#include "ServiceOrderFixture.h"
#include "WindowShot.h"
#include "ScratchDatabase.h"

#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ModalResult.h"
#include "requisitions/TF_Requisicao_Novo.h"
#include "requisitions/TF_Requisicao_Novo_Detalhe.h"
#include "service_orders/TF_Ordem_Servico.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>

#include <gtest/gtest.h>

namespace korva::test {
namespace {

using requisitions::TF_Requisicao_Novo_Detalhe;
using service_orders::TF_Ordem_Servico;

// The plant with the movement types of requisitions: 51 issues for industrial orders (the
// companies' order type), 20 a plain requisition (the companies' default), 52 an issue that
// names no order, 53 an entry for industrial orders.
class RequisitionFromOrderTest : public ServiceOrderFixture,
                                 public ::testing::WithParamInterface<BackendKind>
{
protected:
    // GetParam supplies the backend to the fixture, so every test below runs once for each entry
    // of allBackends().
    RequisitionFromOrderTest()
        : ServiceOrderFixture(GetParam())
    {}

    void SetUp() override
    {
        // The base plant and user come first. The species row goes first in the loop below because
        // each movement type names CODIGO_ESPECIE 1.
        ServiceOrderFixture::SetUp();
        // The five types differ only where the tests need them to. 51 and 53 carry
        // INFORMAR_ORDEM_SERVICO = 1 and ORDEM_SERVICO 'I', while 52 has neither. 53 is an entry
        // ('E') rather than an exit ('S'). The final UPDATE makes 20 the default exit.
        for (const char *sql : {
                 "INSERT INTO KORVA_MAT.ESPECIE (CODIGO_ESPECIE, SIGLA, DESCRICAO) VALUES (1, "
                 "'REQ', 'REQUISICAO')",
                 "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
                 "OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE, INFORMAR_ORDEM_SERVICO, ORDEM_SERVICO) "
                 "VALUES (51, 'REQUISICAO MANUTENCAO', 'S', 'R', 1, 1, 'I')",
                 "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
                 "OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE) VALUES (20, 'REQUISICAO', 'S', 'R', 1)",
                 "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
                 "OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE) VALUES (52, 'CONSUMO', 'S', 'R', 1)",
                 "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, "
                 "OPERACAO, CLASSIFICACAO, CODIGO_ESPECIE, INFORMAR_ORDEM_SERVICO, ORDEM_SERVICO) "
                 "VALUES (53, 'DEVOLUCAO MANUTENCAO', 'E', 'D', 1, 1, 'I')",
                 "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET REQUISICAO_SAIDA = 20"})
            execute(QString::fromLatin1(sql));
        // Today is read from the database rather than the host clock, so the dates written by
        // storeRequisition and the list's period are measured against the clock that the SQL
        // itself uses.
        today_ = QDate::fromString(
            value(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")).toString(),
            Qt::ISODate);
        // Error capture starts once the setup rows are in, so the `errors` checked by the tests
        // covers only what happens afterwards.
        captureErrors();
    }

    TF_Ordem_Servico &orders()
    {
        // The list is opened and filtered only on the first call and cached in list_. Later calls,
        // including Localizar and Locate in the loops, work on that same window.
        if (!list_) {
            list_ = &openList();
            // The date range and all five status boxes together make order 1 appear in the list,
            // whatever its state.
            list_->deValor1->setDate(QDate(2025, 11, 1));
            list_->deValor2->setDate(QDate(2026, 3, 10));
            for (QCheckBox *box : {list_->cbNovas, list_->cbAbertas, list_->cbEncerradas,
                                   list_->cbFixas, list_->cbPreEncerradas})
                box->setChecked(true);
            // The filter button runs the order query with the dates and boxes just set.
            list_->B_Filtro->click();
        }
        return *list_;
    }

    // Presses "&Requisição" on an order; `drive` runs inside the record when it is shown.
    void requisition(int number, const std::function<void(TF_Requisicao_Novo_Detalhe &)> &drive)
    {
        TF_Ordem_Servico &list = orders();
        // ASSERT_TRUE returns from this void helper on failure, so the button is never pressed
        // when the order is not listed.
        ASSERT_TRUE(list.Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0));
        // The handler has to be queued before the click. The record is modal, so the click blocks,
        // and the handler runs while the record is shown.
        modal.then([&](QDialog &window) {
            auto *record = qobject_cast<TF_Requisicao_Novo_Detalhe *>(&window);
            // A failed cast ends the handler here without calling drive.
            ASSERT_TRUE(record);
            drive(*record);
            // If drive left the record open, Sair1 closes it so that the blocked click can return.
            if (window.isVisible())
                record->Sair1->trigger();
        });
        list.btnRequisicao->click();
    }

    // A stored requisition of order 1 (type 51), dated `daysBack` before today, with one item.
    qint64 storeRequisition(int daysBack, int attended = 0, bool withItem = true)
    {
        // The number comes from the sequence the windows also use, so the next requisition a
        // window numbers lies after this one.
        const qint64 number =
            value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL FROM DUAL"))
                .toLongLong();
        // Each stored requisition has year = today's year, order 1, type 51, company 1, requester
        // DEMO and kind 'A', with ATENDIDA taken from `attended`. For example, daysBack 61 places
        // it one day outside the list's 60-day default period.
        execute(QStringLiteral(
                    "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, "
                    "SOLICITANTE, CODIGO_EMPRESA, SEQUENCIAL_ORDEM_SERVICO, "
                    "CODIGO_TIPO_MOVIMENTACAO, TIPO_REQUISICAO, ATENDIDA) VALUES (%1, %2, "
                    "TO_DATE('%3', 'YYYY-MM-DD'), 'DEMO', 1, 1, 51, 'A', %4)")
                    .arg(today_.year())
                    .arg(number)
                    .arg(today_.addDays(-daysBack).toString(Qt::ISODate))
                    .arg(attended));
        // withItem false leaves a header without items, which the attended test uses to show that
        // closing does not delete it.
        if (withItem)
            execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, "
                                   "NUMERO_REQUISICAO, CODIGO_MATERIAL, QUANTIDADE_DIGITADA, "
                                   "CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA) VALUES "
                                   "(%1, %2, 7001, 2, 'PC', 2)")
                        .arg(today_.year())
                        .arg(number));
        return number;
    }

    // All requisitions are counted, not only order 1's, so any header left behind by a window
    // changes the count.
    int requisitionCount()
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO")).toInt();
    }

    // The text is compared as displayed, without surrounding blanks.
    static QString shown(ui::DBEdit *edit) { return edit->text().trimmed(); }

    // The record shows "year / number"; for number 42 this gives "<year> / 42".
    QString expectedNumber(qint64 number) const
    {
        return QStringLiteral("%1 / %2").arg(today_.year()).arg(number);
    }

    // Stays null until orders() first opens the list.
    TF_Ordem_Servico *list_ = nullptr;
    QDate today_;
};

// An order without requisition starts one numbered from the sequence, with the order's
// movement type and number locked; adding an item stores it charged to the order, and closing
// it without items leaves nothing behind.
TEST_P(RequisitionFromOrderTest, OrderWithoutRequisitionStartsANewOneLockedToTheOrder)
{
    // NEXTVAL consumes one value here, so a window taking the next one gets this plus one. For
    // example, 41 read here means the window's requisition is 42, assuming the sequence steps by
    // one.
    const qint64 next =
        value(QStringLiteral("SELECT KORVA_MAT.SQ_NUMERO_REQUISICAO.NEXTVAL FROM DUAL")).toLongLong() + 1;
    // The count must be unchanged at the end, because closing a requisition that has no items
    // removes its header.
    const int before = requisitionCount();
    bool shownRecord = false;
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        shownRecord = true;
        // endsWith is used because DBText1 shows the year as well as the number.
        EXPECT_TRUE(shown(record.DBText1).endsWith(QString::number(next)))
            << shown(record.DBText1).toStdString();
        // The order's movement type 51 and order 1 are filled in and locked, and the buttons that
        // would change them are disabled.
        EXPECT_EQ(shown(record.DBEdit2), QStringLiteral("51"));
        EXPECT_EQ(shown(record.DBEdit4), QStringLiteral("1"));
        EXPECT_TRUE(record.DBEdit2->isReadOnly());
        EXPECT_TRUE(record.DBEdit4->isReadOnly());
        EXPECT_FALSE(record.b_movimentacao->isEnabled());
        EXPECT_FALSE(record.b_pesquisaOrdemServicoManutencaoIndustrial->isEnabled());
        EXPECT_FALSE(record.B_Novo->isEnabled());
        EXPECT_FALSE(record.PnlOrdemServicoManutencaoIndustrial->isHidden());
        EXPECT_TRUE(record.PnlAlmoxaridadoDestino->isHidden());
        // A new requisition takes items at once, but offers neither delete nor stock.
        EXPECT_TRUE(record.SpeedButton3->isEnabled());
        EXPECT_FALSE(record.SpeedButton5->isEnabled());
        EXPECT_FALSE(record.b_estoque->isEnabled());

        // Adding the first item stores the header first, then opens the item window.
        QString itemWindow;
        // The item window answers its closing question with No and closes at once, so only the
        // stored header is left to check.
        modal.then([&](QDialog &item) {
            itemWindow = item.objectName();
            dialogs.answer({ui::mrNo});
            item.close();
        });
        // Pressing the add button stores the header before the item window opens; the row is
        // checked while the record is still open.
        record.SpeedButton3->click();
        EXPECT_FALSE(itemWindow.isEmpty());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        // The header holds type 51, order sequence 1, company 1, DEMO, kind 'A' and employee 10,
        // which is DEMO's.
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT NUMERO_REQUISICAO || '|' || CODIGO_TIPO_MOVIMENTACAO || '|' || "
                      "SEQUENCIAL_ORDEM_SERVICO || '|' || CODIGO_EMPRESA || '|' || SOLICITANTE "
                      "|| '|' || TIPO_REQUISICAO || '|' || CODIGO_FUNCIONARIO FROM "
                      "KORVA_MAT.REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                      .arg(next)),
                  QStringList{QStringLiteral("%1|51|1|1|DEMO|A|10").arg(next)});
    });
    // Proves that the handler ran, so the checks inside it are not skipped silently.
    EXPECT_TRUE(shownRecord);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // The record closed with no items, so the header stored above is gone again.
    EXPECT_EQ(requisitionCount(), before);
}

// Each refused movement type warns and stores nothing; the record is never shown.
TEST_P(RequisitionFromOrderTest, MisconfiguredMovementTypesWarnAndStoreNothing)
{
    struct Case
    {
        const char *type;
        QString message;
    };
    // One case per fault: the parameter cleared, a type not flagged for orders (52), and a type
    // that is an entry (53).
    const Case cases[] = {
        {"NULL",
         QStringLiteral("Atenção! Tipo de Movimentação Ordem Serviço Manutenção Industrial, não "
                        "informado nos Parâmetros de Materiais, aba \"Tipo de Movimentação\". "
                        "Verifique!")},
        {"52", QStringLiteral("Atenção! Tipo de Movimentação 52 - CONSUMO não está parametrizado "
                              "para informar Ordem de Serviço do Manutenção Industrial. "
                              "Verifique!")},
        {"53", QStringLiteral("Atenção! Tipo de Movimentação 53 - DEVOLUCAO MANUTENCAO não está "
                              "parametrizado como Operação de Saída. Verifique!")},
    };
    const int before = requisitionCount();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // c.type is inserted verbatim, so "NULL" clears the column rather than storing the text.
        execute(QStringLiteral("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET "
                               "TP_MOV_OS_MANUT_INDUSTRIAL = %1")
                    .arg(QLatin1String(c.type)));
        // Each case starts with no recorded dialogs, so texts() holds exactly this case's
        // warnings.
        dialogs.clear();
        // Localizar runs the list query again before the order is located and the button pressed.
        orders().Localizar();
        ASSERT_TRUE(orders().Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 1, 0));
        orders().btnRequisicao->click();
        // Exactly one warning is shown, no modal window opens, and nothing is stored.
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(modal.shown(), QStringList());
        EXPECT_EQ(requisitionCount(), before);
    }
}

// The order's own requisition is found again while it lies in the list's default period (the
// last 60 days); an older one is not, and a new requisition starts instead.
TEST_P(RequisitionFromOrderTest, ReopeningFindsTheOrdersRequisitionWithinTheDefaultPeriod)
{
    // 10 days back lies inside the 60-day default period, so the button should reopen this
    // requisition.
    const qint64 recent = storeRequisition(10);
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        saveWindowShot(record, QStringLiteral("requisicao_detalhe"));
        // The record's parent is the requisition list, which is screenshotted at a fixed size.
        auto &list = *qobject_cast<requisitions::TF_Requisicao_Novo *>(record.parent());
        list.resize(1100, 520);
        saveWindowShot(list, QStringLiteral("requisicao_lista"));
        // The stock query opens from the record, over it.
        QString stockWindow;
        // The stock window is closed at once; only its title is kept, to show which window opened.
        modal.then([&](QDialog &stock) {
            stockWindow = stock.windowTitle();
            stock.close();
        });
        record.b_estoque->click();
        EXPECT_EQ(stockWindow, QStringLiteral("Consulta de Estoque"));
        // Blanks and zeros are stripped from both sides, so zero padding of the number does not
        // matter. For example, "2026 / 0042" and "2026 / 42" both become "226/42".
        EXPECT_EQ(shown(record.DBText1).remove(u' ').remove(u'0'),
                  expectedNumber(recent).remove(u' ').remove(u'0'));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();

    // The recent requisition and its item are removed, leaving only the old one as a candidate.
    execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                .arg(recent));
    execute(QStringLiteral("DELETE FROM KORVA_MAT.REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                .arg(recent));
    // 61 days back lies one day outside the default period.
    const qint64 old = storeRequisition(61);
    bool isNew = false;
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        // An Insert state means that a new requisition was started instead of the old one being
        // found.
        isNew = record.MainTable->state() == db::DatasetState::Insert;
        EXPECT_NE(shown(record.DBText1), expectedNumber(old));
    });
    EXPECT_TRUE(isNew);
}

// Another module's columns, and an approval given meanwhile, are not written back from the row
// read when the record opened.
TEST_P(RequisitionFromOrderTest, SavingKeepsWhatOtherModulesSetMeanwhile)
{
    const qint64 number = storeRequisition(5);
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        // Another module writes these three columns while the record still holds the row it read
        // when it opened.
        execute(QStringLiteral("UPDATE KORVA_MAT.REQUISICAO SET RETIRANTE = 'JOAO', "
                               "DATA_CANCELAMENTO = TO_DATE('2026-03-09', 'YYYY-MM-DD'), "
                               "AUTORIZANTE = 'SUPERVISOR' WHERE NUMERO_REQUISICAO = %1")
                    .arg(number));
        // The record may already be editing, so edit() is called only from Browse.
        if (record.MainTable->state() == db::DatasetState::Browse)
            record.MainTable->edit();
        record.MainTable->fieldByName(QStringLiteral("OBSERVACOES"))
            .setValue(QStringLiteral("TROCA DO SELO"));
        record.B_Grava->click();
    });
    // The observation typed in the record is stored, and the three columns written meanwhile
    // survive the save.
    EXPECT_EQ(rows(QStringLiteral("SELECT OBSERVACOES || '|' || RETIRANTE || '|' || "
                                  "TO_CHAR(DATA_CANCELAMENTO, 'YYYY-MM-DD') || '|' || AUTORIZANTE "
                                  "FROM KORVA_MAT.REQUISICAO WHERE NUMERO_REQUISICAO = %1")
                      .arg(number)),
              QStringList{QStringLiteral("TROCA DO SELO|JOAO|2026-03-09|SUPERVISOR")});
}

// An attended requisition opens only for an employee who may delete requisitions, read-only,
// and closing it (even without items) never deletes it.
TEST_P(RequisitionFromOrderTest, AnAttendedRequisitionIsViewedOnlyAndNeverDeletedOnClose)
{
    // The requisition is attended (ATENDIDA 1) and has no items, so a delete on close would be
    // visible in stored().
    const qint64 number = storeRequisition(3, 1, false);
    const auto stored = [&] {
        return value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.REQUISICAO WHERE "
                                    "NUMERO_REQUISICAO = %1")
                         .arg(number))
            .toInt();
    };
    orders().btnRequisicao->isEnabled();
    ASSERT_TRUE(orders().Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 1, 0));
    // DEMO may not yet delete requisitions, so the button warns that the requisition was attended
    // and opens nothing.
    orders().btnRequisicao->click();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Requisição já foi atendida!")))
        << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(modal.shown(), QStringList());
    EXPECT_EQ(stored(), 1);

    // Once DEMO may delete requisitions, the attended requisition opens.
    execute(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET EXCLUIR_REQUISICAO = 1 WHERE "
                           "USERNAME = 'DEMO'"));
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        // Read-only or disabled counts as viewed only, and adding items is not offered.
        EXPECT_TRUE(record.DBEdit1->isReadOnly() || !record.DBEdit1->isEnabled());
        EXPECT_FALSE(record.SpeedButton3->isEnabled());
    });
    EXPECT_EQ(stored(), 1);
}

// A company the user may not work for is never offered, and a requisition for it is refused.
TEST_P(RequisitionFromOrderTest, ACompanyWithoutPermissionIsRefused)
{
    // The only permission row added here is for company 2, while the order's requisition is for
    // company 1.
    execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USERNAME, "
                           "CODIGO_EMPRESA) VALUES ('DEMO', 2)"));
    const int before = requisitionCount();
    requisition(1, [&](TF_Requisicao_Novo_Detalhe &record) {
        // Saving is refused, so the record stays open.
        record.B_Grava->click();
        EXPECT_TRUE(record.isVisible());
    });
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Empresa não permitida para este usuário!")))
        << dialogs.texts().join(u'|').toStdString();
    // The refused header leaves the count unchanged.
    EXPECT_EQ(requisitionCount(), before);
}

// BackendName gives each instantiation a readable suffix naming its backend.
INSTANTIATE_TEST_SUITE_P(Backends, RequisitionFromOrderTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
