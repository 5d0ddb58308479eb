// The service-order screens' main paths on each backend, on the fixture's plant. The server's
// clock is real on PostgreSQL: every date range is set here, never taken from "today".

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/CodeTables.h"
#include "service_orders/OrderVersion.h"
#include "service_orders/TF_Item_Servico_Terceiro.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "service_orders/TF_Ordem_ServicoStatements.h"
#include "service_orders/TF_Servico_Terceiro.h"
#include "ServiceOrderFixture.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTimeEdit>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace korva::test {
namespace {

using service_orders::TF_Ordem_Servico;
using service_orders::TF_Ordem_Servico_Detalhe;

// Each backend from allBackends() gets its own run of every test, and the backend reaches the
// fixture through the constructor. list_ keeps the one list window a test works on, so each helper
// after listPlant reads the same dataset and grid.
class ServiceOrderServerTest : public ServiceOrderFixture,
                               public ::testing::WithParamInterface<BackendKind>
{
protected:
    ServiceOrderServerTest()
        : ServiceOrderFixture(GetParam())
    {}

    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        // Errors are captured only after the fixture's own setup has run, so `errors` holds what
        // the test's steps raise, and expectNoMessages and the tests compare that.
        captureErrors();
    }

    // The list over the plant's dates, every situation ticked, of the company given (0 for
    // every company).
    TF_Ordem_Servico &listPlant(int company = 0)
    {
        // The window is opened once per test and then reused, so the field condition a test picks
        // in ComboCampo and its value stay in force for the next listPlant call.
        if (!list_)
            list_ = &openList();
        TF_Ordem_Servico &list = *list_;
        // The range is set again on every call, so an earlier call leaves no other range behind.
        list.deValor1->setDate(QDate(2026, 2, 1));
        list.deValor2->setDate(QDate(2026, 3, 10));
        for (QCheckBox *box :
             {list.cbNovas, list.cbAbertas, list.cbEncerradas, list.cbFixas, list.cbPreEncerradas})
            box->setChecked(true);
        // The combo's item data are company codes as qint64. An unknown code makes findData return
        // -1, which clears the selection, and the filter then still runs after the reported
        // failure.
        QComboBox &companies = *list.DBLookupComboBox1;
        companies.setCurrentIndex(companies.findData(QVariant(qint64(company))));
        EXPECT_GE(companies.currentIndex(), 0) << "company " << company;
        // The filter rereads Q_Ordem_Servico, which listed() and cell() then walk.
        list.B_Filtro->click();
        return list;
    }

    // "number|situation" of every listed order, in order.
    QStringList listed()
    {
        // Walking from first to eof moves the dataset's current record, so callers that need one
        // order locate it again afterwards.
        db::Query &q = *list_->Q_Ordem_Servico;
        QStringList shown;
        // The number comes back as a float and is rounded to an integer text: a stored 5.0 with
        // situation "Pré-Encerrada" gives "5|Pré-Encerrada".
        for (q.first(); !q.eof(); q.next())
            shown << QString::number(std::lround(
                         q.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).asFloat())) +
                         u'|' + q.fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString();
        return shown;
    }

    // The grid's text of an order's column, by caption.
    QString cell(int number, const QString &caption)
    {
        db::Query &q = *list_->Q_Ordem_Servico;
        // Locate makes the order the current record, and its record number is then used as the
        // grid row, so the model's rows are taken to follow the dataset's order.
        EXPECT_TRUE(q.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0)) << number;
        QAbstractItemModel &model = *list_->grdTableOrdemServico->model();
        for (int c = 0; c < model.columnCount(); ++c) {
            // The first column whose header text equals the caption wins. If no caption matches,
            // the test fails and an empty string is returned.
            if (model.headerData(c, Qt::Horizontal).toString() == caption)
                return model.index(q.recNo(), c).data().toString();
        }
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }

    QVariant stored(int number, const QString &column)
    {
        // Reads the database directly, not the list's dataset, so it shows what was stored and not
        // what the window holds. The column and the number are spliced into the statement text,
        // and the callers pass fixed column names.
        return value(QStringLiteral("SELECT %1 FROM KORVA_MAN.ORDEM_SERVICO "
                                    "WHERE NUMERO_ORDEM_SERVICO = %2")
                         .arg(column)
                         .arg(number));
    }

    // The order's stored columns that its closing and pre-closing write, and the situation
    // the database reports, to compare before and after.
    QString orderRow(int number)
    {
        // The dates are formatted to the second as text, so two calls compare equal only when
        // every written column and the reported situation are unchanged. An order with no row
        // gives an empty string.
        return rows(QStringLiteral(
                        "SELECT NUMERO_ORDEM_SERVICO, PRE_ENCERRADO, USUARIO_PRE_ENCERRA, "
                        "TO_CHAR(DATA_PRE_ENCERRAMENTO, 'YYYY-MM-DD HH24:MI:SS'), "
                        "TO_CHAR(DATA_ENCERRAMENTO, 'YYYY-MM-DD HH24:MI:SS'), USUARIO_ENCERRA, "
                        "OBSERVACAO, KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO) "
                        "FROM KORVA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = %1")
                        .arg(number))
            .join(u'\n');
    }

    void expectNoMessages()
    {
        // Both the captured errors and the message boxes shown must be empty. Their texts are
        // joined into the failure message so that a failure shows what was said.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }

    // The record's "&Grava" after typing a request text into the order, opened as B_Altera
    // opens it. True when stored (the record closed); a refused save leaves the record open,
    // and `kept` gets what it then shows and holds ("edit|field").
    bool saveRequest(int number, const QString &request, QString *kept = nullptr)
    {
        // listPlant must have run first, since list_ is dereferenced here.
        TF_Ordem_Servico &list = *list_;
        // The located order becomes the current record, and that is the record B_Altera opens.
        EXPECT_TRUE(list.Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0));
        bool stored = false;
        // The handler is queued before B_Altera is clicked, since that click opens the record
        // window and the handler is what drives it.
        modal.then([&](QDialog &window) {
            TF_Ordem_Servico_Detalhe &form = *list.F_Ordem_Servico_Detalhe;
            activate(window);
            typeInto(form.DBEdit2, request);
            form.B_Grava->click();
            // Visibility after &Grava tells the two outcomes apart: a stored record closes its
            // window and a refused one stays open.
            stored = !window.isVisible();
            if (stored)
                return;
            if (kept)
                *kept = form.DBEdit2->text() + u'|' +
                        text(*list.Q_Ordem_Servico, "DESCRICAO_ORDEM_SERVICO");
            dialogs.answer({ui::mrNo}); // the changes are not kept
            // The queued answer is consumed by the question B_Sair raises over the unsaved change.
            form.B_Sair->click();
        });
        list.B_Altera->click();
        return stored;
    }

    // Null until the first listPlant call; listed, cell and saveRequest all rely on it being set.
    TF_Ordem_Servico *list_ = nullptr;
};

// Another user's session on a connection of its own: one order as the list's dataset reads it,
// stored with the list's statements.
class OtherSession
{
public:
    // connection_ is declared before update_ and order_, so it is built before them and destroyed
    // after them. order_ names the "Outro" connection opened here.
    explicit OtherSession(HostFixture &host)
        : connection_(host.connectAnother(QStringLiteral("OUTRO"), QStringLiteral("Outro")))
    {
        namespace sql = service_orders::ordem_servico_sql;
        // The list's own modify, insert and delete statements, so a save here takes the same write
        // path as the window's.
        update_.modifySql = sql::modifyOrder();
        update_.insertSql = sql::insertOrder();
        update_.deleteSql = sql::deleteOrder();
        order_.setSql(QStringLiteral("SELECT * FROM KORVA_MAN.ORDEM_SERVICO "
                                     "WHERE NUMERO_ORDEM_SERVICO = :NUMERO"));
        order_.setUpdateObject(&update_);
    }

    void read(int number)
    {
        // The query is closed first so that the new parameter takes effect and Open reads the row
        // again.
        order_.close();
        order_.paramByName(QStringLiteral("NUMERO")).setValue(number);
        order_.Open();
    }

    // A new value of one field, stored as the list stores it: the refusal's text, empty when
    // stored.
    QString save(const char *field, const QVariant &value)
    {
        // edit, setValue and post change only the dataset's cached row; writeOrders is what sends
        // it to the database.
        order_.edit();
        order_.fieldByName(QString::fromLatin1(field)).setValue(value);
        order_.post();
        try {
            service_orders::writeOrders(order_);
            return {};
        } catch (const std::exception &error) {
            // The refused change is dropped from the cache, so a later read and save start from
            // the database's row.
            order_.cancelUpdates();
            return ui::errorText(error);
        }
    }

private:
    std::unique_ptr<TestConnection> connection_;
    db::UpdateSql update_;
    db::Query order_{QStringLiteral("Outro")};
};

// The refusal text expected when a row was changed after it was read; it matches the literal
// compared in the closing-race test.
const QString staleRow = QStringLiteral("O registro foi alterado ou excluído por outro usuário "
                                        "desde que foi lido. Releia os dados.");

TEST_P(ServiceOrderServerTest, LocalizarListsThePlantsOrdersByCompanyAndText)
{
    TF_Ordem_Servico &list = listPlant();
    // Order 9 was opened before the range.
    EXPECT_EQ(listed(), QStringList({"1|Nova", "2|Aberta", "3|Encerrada", "4|Fixa",
                                     "5|Pré-Encerrada", "6|Aberta", "7|Nova", "8|Nova"}));
    // Counts the eight orders listed above.
    EXPECT_EQ(list.lbContagem->text(), QStringLiteral("8 ordens de serviço"));
    // Computed columns: labour 01:30 + 00:45, and the plan alert of 7 days after 02/03.
    EXPECT_EQ(cell(1, QStringLiteral("Tempo Estimado")), QStringLiteral("02:15"));
    // Order 2 has no labour lines, so its computed time is empty rather than "00:00".
    EXPECT_EQ(cell(2, QStringLiteral("Tempo Estimado")), QString());
    // The number is shown padded to eleven digits: 1 shows as "00000000001".
    EXPECT_EQ(cell(1, QStringLiteral("Ordem Serviço")), QStringLiteral("00000000001"));
    // Only the dd/MM/yyyy part of the shown value is compared, so any time of day is ignored.
    EXPECT_EQ(cell(6, QStringLiteral("Previsão Entrega")).left(10), QStringLiteral("09/03/2026"));

    // Company 1 lists every order but 7 and company 2 lists only 7; together they make the eight
    // listed for every company.
    listPlant(1);
    EXPECT_EQ(listed(), QStringList({"1|Nova", "2|Aberta", "3|Encerrada", "4|Fixa",
                                     "5|Pré-Encerrada", "6|Aberta", "8|Nova"}));
    listPlant(2);
    EXPECT_EQ(listed(), QStringList({"7|Nova"}));

    // A text condition with a quote matches the text, and a quote cannot widen it.
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DESCRICAO_ORDEM_SERVICO = "
                           "'VAZAMENTO D''AGUA NA GAXETA' WHERE NUMERO_ORDEM_SERVICO = 2"));
    const int field = list.ComboCampo->findText(QStringLiteral("Descrição Ordem Serviço"));
    ASSERT_GE(field, 0);
    list.ComboCampo->setCurrentIndex(field);
    // Choosing a text field shows edValor; the test stops here if it does not, since the typing
    // below would then reach no editor.
    ASSERT_TRUE(list.edValor->isVisibleTo(&list));
    typeInto(list.edValor, QStringLiteral("o d'ag")); // shown and matched in upper case
    // The text condition picked above stays in force, since listPlant reuses the same window.
    listPlant();
    EXPECT_EQ(listed(), QStringList({"2|Aberta"}));
    // The value tries to close the quote and add an always-true test. No order is listed, so the
    // whole value was matched as one text.
    list.edValor->setText(QStringLiteral("CORREIA' OR 'X' = 'X"));
    listPlant();
    EXPECT_EQ(listed(), QStringList());

    list.ComboCampo->setCurrentIndex(list.ComboCampo->findText(QStringLiteral("Ordem Serviço")));
    // A numeric field swaps the text editor for neValor, and only order 5 is listed, so the
    // earlier text condition no longer applies.
    ASSERT_TRUE(list.neValor->isVisibleTo(&list));
    list.neValor->setValue(5);
    listPlant();
    EXPECT_EQ(listed(), QStringList({"5|Pré-Encerrada"}));
    expectNoMessages();
}

TEST_P(ServiceOrderServerTest, NewOrderWithAnEquipmentTagIsStoredOnceWithTheEquipmentsDefaults)
{
    TF_Ordem_Servico &list = listPlant();
    QDateTime opened;
    modal.then([&](QDialog &window) {
        TF_Ordem_Servico_Detalhe &form = *list.F_Ordem_Servico_Detalhe;
        activate(window);
        db::Query &order = *list.Q_Ordem_Servico;
        // A failed ASSERT inside the handler returns from the handler only, not from the test.
        ASSERT_EQ(order.state(), db::DatasetState::Insert);
        // While still in Insert state the new record already carries its sequence, 10, which is
        // also the number it is stored under.
        EXPECT_EQ(text(order, "SEQUENCIAL_ORDEM_SERVICO"), QStringLiteral("10"));
        // Kept so that the stored opening time can be compared with the one the form showed.
        opened = order.fieldByName(QStringLiteral("DATA_ABERTURA")).asDateTime();

        typeInto(form.DBEdit2, QStringLiteral("TROCAR SELO MECANICO"));
        typeInto(form.DBEdit4, QStringLiteral("1")); // the planner's own risk stays
        // Leaving a field triggers its exit handling. Leaving the tag edit is what fills the
        // equipment's description and priority checked below.
        leaveTo(form.DBEdit9);
        typeInto(form.DBEdit9, QStringLiteral("BMB-101"));
        leaveTo(form.DBEdit10);
        EXPECT_EQ(text(order, "DESCRICAO_OBJETO_INDUSTRIA"),
                  QStringLiteral("BOMBA CENTRIFUGA 101"));
        EXPECT_EQ(text(order, "DESCRICAO_PRIORIDADE"), QStringLiteral("URGENTE"));
        form.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    // Opens the record window that the queued handler drives.
    list.B_Novo->click();

    expectNoMessages();
    // Only one row carries the typed description, so the order was stored once. The risk is 1 as
    // typed, while the other codes came from the equipment.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
            "SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, "
            "SEQUENCIAL_PRIORIDADE, SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_FUNCIONARIO, "
            "SEQUENCIAL_PROCEDIMENTO_PADRAO, PROPRIA_TERCEIRO, INTERNO_EXTERNO, CODIGO_EMPRESA, "
            "PRE_ENCERRADO FROM KORVA_MAN.ORDEM_SERVICO "
            "WHERE DESCRICAO_ORDEM_SERVICO = 'TROCAR SELO MECANICO'")),
        QStringList{"10|TROCAR SELO MECANICO|200|1|2|1|2|2|10|1|P|I|1|0"});
    // Opened at the server's time, stored as the form showed it.
    ASSERT_TRUE(opened.isValid());
    EXPECT_EQ(stored(10, QStringLiteral("DATA_ABERTURA")).toDateTime(), opened);
    const QDateTime server = value(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
    // The difference is taken in either direction, so the opening time must lie within 120 seconds
    // of the server's SYSDATE.
    EXPECT_LE(std::abs(opened.secsTo(server)), 120) << opened.toString(Qt::ISODate).toStdString();
}

TEST_P(ServiceOrderServerTest, LabourLineIsStoredAtOnce)
{
    listPlant();
    alter(*list_, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        db::Query &labour = *form.Q_MaoObra;
        form.PageControl1->setCurrentWidget(form.TabMaoObra);
        // The two stored lines: 01:30 + 00:45 = 02:15.
        EXPECT_EQ(form.lbTotalMaoObra->text(), QStringLiteral("Total: 02:15"));
        // A line typed in the grid's editors, then posted.
        const auto line = [&](const QString &description, const QTime &time) {
            form.b_adiciona->click();
            ASSERT_EQ(labour.state(), db::DatasetState::Insert);
            // The inserted line's record number is used as the grid row whose editors are filled.
            const int row = labour.recNo();
            editCell<QComboBox>(form.grdMaoObra, row, 0,
                                [&](QComboBox &combo) { combo.setCurrentText(description); });
            editCell<QTimeEdit>(form.grdMaoObra, row, 1,
                                [&](QTimeEdit &edit) { edit.setTime(time); });
            // guarded turns a failing post into a message box, which is why the duplicate's
            // refusal shows up in dialogs.texts() rather than as an exception.
            ui::guarded(&form, [&] { labour.post(); });
        };

        // Typed in lower case; it is stored as "SOLDADOR".
        line(QStringLiteral("soldador"), QTime(1, 15));
        EXPECT_EQ(labour.state(), db::DatasetState::Browse);
        // 02:15 + 01:15 = 03:30.
        EXPECT_EQ(form.lbTotalMaoObra->text(), QStringLiteral("Total: 03:30"));
        // Stored while the order itself is never saved.
        EXPECT_EQ(rows(QStringLiteral("SELECT MAO_DE_OBRA, TO_CHAR(TEMPO_ESTIMADO, 'HH24:MI') "
                                      "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                      "WHERE SEQUENCIAL_ORDEM_SERVICO = 1 "
                                      "ORDER BY ID_ORDEM_SERV_MAO_OBRA")),
                  QStringList({"MECANICO|01:30", "ELETRICISTA|00:45", "SOLDADOR|01:15"}));

        // The same labour twice is refused and the line dropped.
        line(QStringLiteral("MECANICO"), QTime(2, 0));
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Mão de obra MECANICO já existe!")});
        // Cleared so that the expectNoMessages check at the end of the test only sees messages
        // raised after it.
        dialogs.clear();
        // Still three lines: the refused one was dropped from the dataset.
        EXPECT_EQ(labour.recordCount(), 3);
    });
    expectNoMessages();
    // The duplicate never reached the table either.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                   "WHERE SEQUENCIAL_ORDEM_SERVICO = 1"))
                  .toInt(),
              3);
}

TEST_P(ServiceOrderServerTest, SaveRefusesAnOrderClosedSinceItWasReadAndKeepsLongTexts)
{
    TF_Ordem_Servico &list = listPlant();
    db::Query &orders = *list.Q_Ordem_Servico;
    // post only changes the cached row, applyUpdates sends it and commitUpdates settles the cache.
    // A refusal throws from applyUpdates, so commitUpdates is then skipped.
    const auto store = [&] {
        orders.post();
        orders.applyUpdates();
        orders.commitUpdates();
    };

    // Closed or pre-closed by another connection after the list read it.
    const char *changes[] = {
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = SYSDATE WHERE "
        "NUMERO_ORDEM_SERVICO = 2",
        "UPDATE KORVA_MAN.ORDEM_SERVICO SET PRE_ENCERRADO = '1' WHERE NUMERO_ORDEM_SERVICO = 2",
    };
    for (const char *change : changes) {
        SCOPED_TRACE(change);
        // Each pass lists again, so the list reads the row before the other change is made.
        listPlant();
        ASSERT_TRUE(orders.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 2, 0));
        // Run after the list read the row and before the edit, so the row the list holds is
        // already out of date when it is saved.
        execute(QString::fromLatin1(change));
        orders.edit();
        orders.fieldByName(QStringLiteral("OBRA")).setValue(QStringLiteral("STALE"));
        try {
            store();
            ADD_FAILURE() << "the stale row was written";
        } catch (const std::exception &error) {
            EXPECT_EQ(ui::errorText(error),
                      QStringLiteral("O registro foi alterado ou excluído por outro usuário desde "
                                     "que foi lido. Releia os dados."));
        }
        // Drops the refused change so that the next pass, and the save further down, start without
        // a pending update.
        orders.cancelUpdates();
        EXPECT_TRUE(stored(2, QStringLiteral("OBRA")).isNull());
        // Returns order 2 to open and not pre-closed for the next pass.
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = NULL, "
                               "PRE_ENCERRADO = '0' WHERE NUMERO_ORDEM_SERVICO = 2"));
    }

    // Read again, the closed order saves: its closing time compares equal as read. Its text,
    // longer than the list reads, is kept when another field changes.
    const QString longText = QString(300, u'A') + QStringLiteral("FIM");
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = SYSDATE, "
                           "OBSERVACAO = '%1' WHERE NUMERO_ORDEM_SERVICO = 2")
                .arg(longText));
    listPlant();
    ASSERT_TRUE(orders.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 2, 0));
    // The list reads only the first 255 characters of the text.
    EXPECT_EQ(orders.fieldByName(QStringLiteral("OBSERVACAO")).asString().size(), 255);
    orders.edit();
    orders.fieldByName(QStringLiteral("OBRA")).setValue(QStringLiteral("OB-1"));
    store();
    EXPECT_EQ(stored(2, QStringLiteral("OBRA")).toString(), QStringLiteral("OB-1"));
    // The full 303 characters survive, so the cut value the list read was not written over the
    // stored text.
    EXPECT_EQ(stored(2, QStringLiteral("OBSERVACAO")).toString(), longText);
    expectNoMessages();
}

// Two users save other fields of the same open order: a save over a row stored since it was
// read is refused and overwrites nothing, whoever stored it (the window, another session, a
// plain UPDATE of another program); a user's own saves follow one another.
TEST_P(ServiceOrderServerTest, SaveOverAnOrderStoredSinceItWasReadIsRefusedAndOverwritesNothing)
{
    TF_Ordem_Servico &list = listPlant();
    // The other session reads order 2 before the window saves it twice.
    OtherSession other(host);
    other.read(2);

    // The window's user saves the request twice in a row: both stored.
    EXPECT_TRUE(saveRequest(2, QStringLiteral("VAZAMENTO NA GAXETA 1")));
    EXPECT_TRUE(saveRequest(2, QStringLiteral("VAZAMENTO NA GAXETA 2")));
    expectNoMessages();
    EXPECT_EQ(stored(2, QStringLiteral("DESCRICAO_ORDEM_SERVICO")).toString(),
              QStringLiteral("VAZAMENTO NA GAXETA 2"));

    // The other user read the order before: the save of another field is refused.
    EXPECT_EQ(other.save("OBRA", QStringLiteral("OB-9")), staleRow);
    // The refused save wrote neither its field nor anything else.
    EXPECT_TRUE(stored(2, QStringLiteral("OBRA")).isNull());
    EXPECT_EQ(stored(2, QStringLiteral("DESCRICAO_ORDEM_SERVICO")).toString(),
              QStringLiteral("VAZAMENTO NA GAXETA 2"));

    // Read again, it is stored; now the window's row is the older one. Its save is refused,
    // and the record keeps what was typed.
    other.read(2);
    // An empty result means the save was stored.
    EXPECT_EQ(other.save("OBRA", QStringLiteral("OB-9")), QString());
    QString kept;
    EXPECT_FALSE(saveRequest(2, QStringLiteral("VAZAMENTO NA GAXETA 3"), &kept));
    // Exactly one captured error, and it is the stale-row refusal.
    EXPECT_EQ(errors, QStringList{staleRow});
    // The typed text is both in the edit and in the dataset's field after the refusal.
    EXPECT_EQ(kept, QStringLiteral("VAZAMENTO NA GAXETA 3|VAZAMENTO NA GAXETA 3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRICAO_ORDEM_SERVICO, OBRA "
                                  "FROM KORVA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = 2")),
              QStringList{QStringLiteral("VAZAMENTO NA GAXETA 2|OB-9")});

    // Listed again, the window saves; then a plain UPDATE of another program counts as well:
    // the pre-closing over it is refused.
    errors.clear();
    dialogs.clear();
    listPlant();
    EXPECT_TRUE(saveRequest(2, QStringLiteral("VAZAMENTO NA GAXETA 4")));
    // The row's version right after the window's save.
    const qint64 version = stored(2, QStringLiteral("VERSAO_REGISTRO")).toLongLong();
    execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRACIVMEC = 'CV' "
                           "WHERE NUMERO_ORDEM_SERVICO = 2"));
    // A plain UPDATE that does not name the version still raises it by one, so the window's next
    // write sees the row as changed.
    EXPECT_EQ(stored(2, QStringLiteral("VERSAO_REGISTRO")).toLongLong(), version + 1);
    // No to the transfer question, then Yes to pre-closing.
    dialogs.answer({ui::mrNo, ui::mrYes});
    list.b_PreEncerrar->click();
    EXPECT_EQ(errors, QStringList{staleRow});
    EXPECT_EQ(rows(QStringLiteral("SELECT DESCRICAO_ORDEM_SERVICO, OBRA, OBRACIVMEC, "
                                  "PRE_ENCERRADO FROM KORVA_MAN.ORDEM_SERVICO "
                                  "WHERE NUMERO_ORDEM_SERVICO = 2")),
              QStringList{QStringLiteral("VAZAMENTO NA GAXETA 4|OB-9|CV|0")});
    // The refused pre-closing left nothing cached to send later.
    EXPECT_FALSE(list.Q_Ordem_Servico->updatesPending());
}

TEST_P(ServiceOrderServerTest, OutsourcedServiceWithAServiceTypeLineIsStored)
{
    listPlant();
    alter(*list_, 8, [&](TF_Ordem_Servico_Detalhe &form) {
        service_orders::TF_Servico_Terceiro &service = *form.F_Servico_Terceiro;
        service_orders::TF_Item_Servico_Terceiro &line = *service.F_Item_Servico_Terceiro;
        form.PageControl1->setCurrentWidget(form.TabServicoTerceiro);
        // The handlers are nested: the outer one drives the service window, and the inner one is
        // queued before service.adiciona opens the line window.
        modal.then([&](QDialog &shown) {
            activate(shown);
            typeInto(service.DBEdit1, QStringLiteral("MTR-101"));
            // Leaving the equipment tag fills its description, just as leaving the supplier code
            // below fills the supplier's name.
            leaveTo(service.DBEdit3);
            EXPECT_EQ(service.DBEdit2->text(), QStringLiteral("MOTOR ELETRICO 101"));
            typeInto(service.DBEdit3, QStringLiteral("500"));
            leaveTo(service.DBEdit5);
            EXPECT_EQ(service.DBEdit4->text(), QStringLiteral("TORNEARIA PRECISA LTDA"));
            // The date is set on the dataset directly rather than typed into an editor.
            form.Q_Servico_Terceiro->fieldByName(QStringLiteral("DATA"))
                .setValue(QDateTime(QDate(2026, 3, 9), QTime()));
            typeInto(service.DBEdit5, QStringLiteral("NF 5001"));
            typeInto(service.RxDBCalcEdit1, QStringLiteral("780.25"));
            modal.then([&](QDialog &lineWindow) {
                activate(lineWindow);
                typeInto(line.DBEdit1, QStringLiteral("20"));
                line.B_Grava->click();
                EXPECT_FALSE(lineWindow.isVisible());
            });
            service.adiciona->click();
            service.B_Grava->click();
            EXPECT_FALSE(shown.isVisible());
        });
        // Opens the service window that the outer handler drives.
        form.adiciona->click();
        // The order's existing service plus the new one.
        EXPECT_EQ(form.Q_Servico_Terceiro->recordCount(), 2);
    });
    expectNoMessages();
    // Windows are listed in the order they were shown, so the line window came from the service
    // window.
    EXPECT_EQ(modal.shown(), QStringList({"F_Ordem_Servico_Detalhe", "F_Servico_Terceiro",
                                          "F_Item_Servico_Terceiro"}));
    // The existing service 1 is unchanged, and the new service 2 got line service 2.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT S.SEQUENCIAL_SERVICO_TERCEIROS, S.SEQUENCIAL_OBJETO_INDUSTRIA, "
                  "S.SEQUENCIAL_FORNECEDOR, TO_CHAR(S.DATA, 'YYYY-MM-DD'), S.DOCUMENTO, S.VALOR, "
                  "I.SEQUENCIAL_SERVICO FROM KORVA_MAN.SERVICO_TERCEIROS S "
                  "LEFT JOIN KORVA_MAN.ITEM_SERVICO_TERCEIRO I "
                  "ON I.SEQUENCIAL_SERVICO_TERCEIROS = S.SEQUENCIAL_SERVICO_TERCEIROS "
                  "WHERE S.SEQUENCIAL_ORDEM_SERVICO = 8 ORDER BY 1")),
              QStringList(
                  {"1|2|500|2026-03-09|NF 4471|1200.5|1", "2|3|500|2026-03-09|NF 5001|780.25|2"}));
}

TEST_P(ServiceOrderServerTest, NewRiskGetsTheHighestCodePlusOne)
{
    // A gap stays a gap: the code follows the highest one.
    execute(QStringLiteral("UPDATE KORVA_MAN.RISCO_SERVICO_OS SET CODIGO_RISCO = 7 "
                           "WHERE SEQUENCIAL_RISCO = 3"));
    service_orders::TF_Risco_Servico browse;
    browse.show();
    activate(browse);
    service_orders::TF_Risco_Servico_Detalhe &record = *browse.F_Risco_Servico_Detalhe;
    QString codeShown;
    modal.then([&](QDialog &window) {
        activate(window);
        // The code is read before saving, so it is the one proposed while the window is open.
        codeShown = record.DBEdit1->text();
        typeInto(record.DBEdit2, QStringLiteral("CRITICO"));
        record.B_Grava->click();
        EXPECT_FALSE(window.isVisible());
    });
    browse.B_Novo->click();

    EXPECT_EQ(codeShown, QStringLiteral("8"));
    // The stored code matches the one shown.
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQUENCIAL_RISCO, CODIGO_RISCO, DESCRICAO "
                                  "FROM KORVA_MAN.RISCO_SERVICO_OS ORDER BY 1")),
              QStringList({"1|1|BAIXO", "2|2|MEDIO", "3|7|ALTO", "4|8|CRITICO"}));
    expectNoMessages();
}

// ---- pre-closing ---------------------------------------------------------------------------

TEST_P(ServiceOrderServerTest, PreClosingStoresAtOnceAndItsCancelShowsTheDatabasesSituation)
{
    TF_Ordem_Servico &list = listPlant();
    db::Query &orders = *list.Q_Ordem_Servico;
    ASSERT_TRUE(orders.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 2, 0));
    ASSERT_TRUE(list.b_PreEncerrar->isEnabled());

    // Taken from the server, so it can be compared with the pre-closing time the server stores.
    const QDateTime before = value(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
    // Answers are consumed in order: No to the transfer question, then Yes to pre-closing.
    dialogs.answer({ui::mrNo, ui::mrYes});
    list.b_PreEncerrar->click();
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Deseja fazer transferência de "
                                                           "equipamento?"),
                                            QStringLiteral("Pré-Encerrar Ordem Serviço? ")}));
    EXPECT_EQ(stored(2, QStringLiteral("PRE_ENCERRADO")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored(2, QStringLiteral("USUARIO_PRE_ENCERRA")).toString(), QStringLiteral("DEMO"));
    const QDateTime at = stored(2, QStringLiteral("DATA_PRE_ENCERRAMENTO")).toDateTime();
    // at.secsTo(before) is before minus at, so the two checks allow a stored time from 1 second
    // before `before` to 120 seconds after it.
    EXPECT_GE(at.secsTo(before), -120) << "the server's date, not another one";
    EXPECT_LE(at.secsTo(before), 1);
    // The database function is given order 2's sequence and reports "P".
    EXPECT_EQ(value(QStringLiteral("SELECT KORVA_MAN.SITUACAO_OS(2) FROM DUAL")).toString(),
              QStringLiteral("P"));
    // The grid shows the new situation without listing again.
    EXPECT_EQ(cell(2, QStringLiteral("Situação")), QStringLiteral("Pré-Encerrada"));
    // Nothing is left cached: the pre-closing was stored at once.
    EXPECT_FALSE(orders.updatesPending());
    EXPECT_EQ(orders.fieldByName(QStringLiteral("NUMERO_ORDEM_SERVICO")).asInteger(), 2)
        << "the list stays on the order";

    // Again on the same order: the transfer question first, then the cancel.
    dialogs.clear();
    // Same answers as before; on a pre-closed order the second question is the cancel.
    dialogs.answer({ui::mrNo, ui::mrYes});
    list.b_PreEncerrar->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("Deseja fazer transferência de equipamento?"),
                           QStringLiteral("Ordem Serviço pré-encerrada!\n\rDeseja cancelar o "
                                          "pré-encerramento?")}));
    EXPECT_EQ(stored(2, QStringLiteral("PRE_ENCERRADO")).toString(), QStringLiteral("0"));
    // Work was booked on order 2: the database reports it open again.
    EXPECT_EQ(orders.fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("A"));
    EXPECT_EQ(cell(2, QStringLiteral("Situação")), QStringLiteral("Aberta"));
    EXPECT_FALSE(orders.updatesPending());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A statement failing anywhere in a pre-closing or its cancel leaves the order, and the row
// the list shows, as they were.
TEST_P(ServiceOrderServerTest, PreClosingAndItsCancelAreAllOrNothingAtEveryStatement)
{
    db::Database &moduleDatabase = db::Database::byName(db::DataBaseName);
    // One pass pre-closes an open order and the other cancels a pre-closed one.
    for (const bool cancelling : {false, true}) {
        SCOPED_TRACE(cancelling ? "cancel" : "pre-closing");
        // Sets the starting state each pass needs: '0' before pre-closing, '1' before cancelling.
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET PRE_ENCERRADO = '%1' "
                               "WHERE NUMERO_ORDEM_SERVICO = 2")
                    .arg(cancelling ? QStringLiteral("1") : QStringLiteral("0")));
        int failures = 0;
        // Makes the n-th statement fail for n = 1, 2, 3 and so on, until the action runs fewer
        // than n statements, which ends the loop through the break below.
        for (int n = 1; n < 40; ++n) {
            SCOPED_TRACE(n);
            TF_Ordem_Servico &list = listPlant();
            db::Query &orders = *list.Q_Ordem_Servico;
            ASSERT_TRUE(orders.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 2, 0));
            const QString storedBefore = orderRow(2);
            const QString shownBefore = orders.fieldByName(QStringLiteral("SITUACAO")).asString();
            errors.clear();
            dialogs.answer({ui::mrNo, ui::mrYes});
            // Armed after listPlant, so the list's own reading statements are not counted.
            moduleDatabase.failStatement(n);
            list.b_PreEncerrar->click();
            // A fault still pending means the action ran fewer than n statements.
            const bool reached = !moduleDatabase.statementFaultPending();
            // Cleared on every pass, including the last, so an unreached fault does not stay armed
            // for the next listing.
            moduleDatabase.clearStatementFault();
            if (!reached) {
                // The action ran fewer statements: it is whole.
                ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
                // With no failure the whole action ran and changed the stored row; this also
                // confirms that the row compared on the failing passes was one the action writes.
                EXPECT_NE(orderRow(2), storedBefore);
                break;
            }
            ++failures;
            // Each failing statement gives exactly one error, and the stored row, the shown
            // situation and the cache all stay as they were.
            EXPECT_EQ(errors.size(), 1);
            EXPECT_EQ(orderRow(2), storedBefore);
            EXPECT_EQ(orders.fieldByName(QStringLiteral("SITUACAO")).asString(), shownBefore);
            EXPECT_FALSE(orders.updatesPending());
        }
        // Requires at least three failing statements for the cancel and one for the pre-closing,
        // so that the all-or-nothing check covered more than a single statement.
        EXPECT_GE(failures, cancelling ? 3 : 1);
    }
}

// Each backend from allBackends() becomes its own instance, named through BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceOrderServerTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

} // namespace
} // namespace korva::test
