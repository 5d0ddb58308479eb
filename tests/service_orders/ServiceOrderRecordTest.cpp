/*
 * Drives the service-order list and its detail window through their buttons, fields and grids
 * against a database, then checks what the form fills in, which pages and messages it shows, and
 * what ends up stored. Each test opens the list and reaches the detail window in one of two ways:
 * by queuing a handler on modal and clicking the list's new button, or through alter with an
 * order's key. The queued handler runs while the window is modal, so its checks see the live form,
 * and the click returns only after the window has closed. Afterwards the test compares stored
 * rows, recorded dialog texts and captured errors.
 */
#include "framework/TF_EntryGrid.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/CodeTables.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "ServiceOrderFixture.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <functional>
#include <memory>

using namespace korva;
using service_orders::TF_Ordem_Servico;
using service_orders::TF_Ordem_Servico_Detalhe;

namespace {

// Adds helpers that read page visibility and grid cells and type a labour line. Tests call them
// only while a detail window is open.
class ServiceOrderRecordTest : public test::ServiceOrderFixture
{
protected:
    // The base setup must run before captureErrors. Most tests end by requiring the captured
    // errors to be empty, and the refused-line test expects exactly one.
    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        captureErrors();
    }

    // A page counts as shown when its tab is visible in PageControl1, whether or not it is the
    // current page. indexOf turns the page widget into the tab position that isTabVisible takes.
    static bool pageShown(TF_Ordem_Servico_Detalhe &form, QWidget *page)
    {
        return form.PageControl1->isTabVisible(form.PageControl1->indexOf(page));
    }

    // The cells of a detail grid as shown, "a|b|c" per row.
    static QStringList cells(ui::DBGrid *grid)
    {
        // Reads each model cell's display text, so times come out as the grid formats them (for
        // example "01:30") rather than as stored values.
        QStringList shown;
        QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList line;
            for (int column = 0; column < model->columnCount(); ++column)
                line << model->index(row, column).data().toString();
            // A two-column row with MECANICO and 01:30 becomes "MECANICO|01:30".
            shown << line.join(u'|');
        }
        return shown;
    }

    // Edits the grid row of the current labour record: column 0 through its combo box and column 1
    // through its time editor. It does not post, so the caller decides when the line is stored.
    // Q_MaoObra must already be in insert or edit state, otherwise the grid is read-only.
    static void typeLine(TF_Ordem_Servico_Detalhe &form, const QString &description,
                         const QTime &time)
    {
        const int row = form.Q_MaoObra->recNo();
        editCell<QComboBox>(form.grdMaoObra, row, 0,
                            [&](QComboBox &combo) { combo.setCurrentText(description); });
        editCell<QTimeEdit>(form.grdMaoObra, row, 1, [&](QTimeEdit &edit) { edit.setTime(time); });
    }
};

// ---------------------------------------------------------------------------------------

TEST_F(ServiceOrderRecordTest, NewOrderTakesTheEquipmentDefaultsAndIsStoredOnceInOneTransaction)
{
    // The handler queued on modal runs during the B_Novo click further down, while the new order's
    // window is open.
    TF_Ordem_Servico &list = openList();
    std::unique_ptr<test::StatementLog> log;
    modal.then([&](QDialog &window) {
        TF_Ordem_Servico_Detalhe &form = *list.F_Ordem_Servico_Detalhe;
        activate(window);
        db::Query &order = *list.Q_Ordem_Servico;
        // B_Novo leaves the order query in insert state with defaults filled in before the window
        // shows.
        ASSERT_EQ(order.state(), db::DatasetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), form.DBEdit1);
        // Key and number from the sequence, the server's date, the user's employee and "0".
        EXPECT_EQ(text(order, "SEQUENCIAL_ORDEM_SERVICO"), QStringLiteral("10"));
        EXPECT_EQ(text(order, "NUMERO_ORDEM_SERVICO"), QStringLiteral("10"));
        // The key 10 is shown padded with zeros to eleven digits.
        EXPECT_EQ(form.DBEdit1->text(), QStringLiteral("00000000010")); // as the list shows it
        EXPECT_EQ(order.fieldByName(QStringLiteral("DATA_ABERTURA")).asDateTime(), serverNow());
        EXPECT_EQ(text(order, "CODIGO_FUNCIONARIO"), QStringLiteral("10"));
        EXPECT_EQ(text(order, "NOME_FUNCIONARIO"), QStringLiteral("ANA PAULA SOUZA"));
        EXPECT_EQ(form.DBEdit13->text(), QStringLiteral("0"));
        EXPECT_EQ(text(order, "SEQUENCIAL_PROCEDIMENTO_PADRAO"), QStringLiteral("1"));
        EXPECT_EQ(form.DBRadioGroup2->value(), QStringLiteral("P"));
        EXPECT_EQ(form.DBRadioGroup1->value(), QStringLiteral("I"));

        typeInto(form.DBEdit2, QStringLiteral("TROCAR SELO MECANICO"));
        typeInto(form.DBEdit4, QStringLiteral("1")); // the planner's own risk stays
        // Moving focus to DBEdit9 leaves the risk field, whose value must survive the equipment
        // lookup that follows.
        leaveTo(form.DBEdit9);
        typeInto(form.DBEdit9, QStringLiteral("BMB-101"));
        // Leaving the tag field looks up the equipment BMB-101 and fills its key and description,
        // together with the defaults checked below.
        leaveTo(form.DBEdit10);

        EXPECT_EQ(text(order, "SEQUENCIAL_OBJETO_INDUSTRIA"), QStringLiteral("2"));
        EXPECT_EQ(text(order, "DESCRICAO_OBJETO_INDUSTRIA"),
                  QStringLiteral("BOMBA CENTRIFUGA 101"));
        // Each entry joins a code or key with its description, so a missing lookup shows up as a
        // wrong pair.
        const QStringList filled{
            text(order, "CODIGO_OBJETO_CUSTO") + " " + text(order, "DESCRICAO_OBJETO_CUSTO"),
            text(order, "SEQUENCIAL_RISCO") + " " + text(order, "DESCRICAO_RISCO"),
            text(order, "SEQUENCIAL_SEGURANCA") + " " + text(order, "DESCRICAO_SEGURANCA"),
            text(order, "SEQUENCIAL_PROVIDENCIA") + " " + text(order, "DESCRICAO_PROVIDENCIA"),
            text(order, "SEQUENCIAL_PRIORIDADE") + " " + text(order, "DESCRICAO_PRIORIDADE"),
        };
        // Risk 1 BAIXO is the value typed into DBEdit4, kept rather than replaced by an equipment
        // default.
        const QStringList expected{"200 UTILIDADES", "1 BAIXO", "2 CINTO DE SEGURANCA",
                                   "1 BLOQUEIO ELETRICO", "2 URGENTE"};
        EXPECT_EQ(filled, expected);
        EXPECT_EQ(
            form.findChild<QLineEdit *>(QStringLiteral("DBText_DESCRICAO_PRIORIDADE"))->text(),
            QStringLiteral("URGENTE"));
        test::saveWindowShot(window, QStringLiteral("service_order_record_new"));

        // The log starts just before the save, so it holds only the statements the save issues.
        // Because it is created inside the handler, the check after the click also proves the
        // handler ran.
        log = std::make_unique<test::StatementLog>(host.connectionName());
        form.B_Grava->click();
    });
    list.B_Novo->click();
    ASSERT_TRUE(log);

    // Both the captured errors and the recorded dialog texts must be empty for the save to count
    // as silent.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The stored row holds the typed description, the equipment defaults, the user's employee 10
    // and the P/I defaults, all under key 10.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
            "SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, "
            "SEQUENCIAL_PRIORIDADE, SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_FUNCIONARIO, "
            "SEQUENCIAL_PROCEDIMENTO_PADRAO, PROPRIA_TERCEIRO, INTERNO_EXTERNO, CODIGO_EMPRESA "
            "FROM KORVA_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO = 10")),
        QStringList{"10|TROCAR SELO MECANICO|200|1|2|1|2|2|10|1|P|I|1"});

    // One insert of the order, between the save's BEGIN and its COMMIT.
    QStringList writes;
    // Keeps the first word of BEGIN, COMMIT and any statement touching KORVA_MAN__ORDEM_SERVICO.
    // The \b stops longer table names that start with ORDEM_SERVICO from matching, so an insert
    // into the order table is recorded as "INSERT".
    for (const QString &statement : log->statements()) {
        const QString verb = statement.section(u' ', 0, 0).toUpper();
        if (verb == QStringLiteral("BEGIN") || verb == QStringLiteral("COMMIT") ||
            statement.contains(
                QRegularExpression(QStringLiteral("INTO KORVA_MAN__ORDEM_SERVICO\\b"))))
            writes << verb;
    }
    // Exactly one write, which fails if the save inserts twice or writes outside its transaction.
    EXPECT_EQ(writes, QStringList({"BEGIN", "INSERT", "COMMIT"}));

    // The list shows the new order as the database reports it: new, in red.
    list.Localizar();
    db::Query &order = *list.Q_Ordem_Servico;
    ASSERT_TRUE(order.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), 10, 0));
    EXPECT_EQ(text(order, "DESCRICAO_SITUACAO"), QStringLiteral("Nova"));
    const int row = order.recNo();
    // The current row is drawn in selection colours, which would hide the red. Moving to another
    // row avoids this: row 0 moves to 1, any other row moves to 0.
    order.moveTo(row == 0 ? 1 : 0); // the current row is drawn in the selection's colours
    const QModelIndex cell = list.grdTableOrdemServico->model()->index(row, 1);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(ServiceOrderRecordTest, EquipmentTagAndCodesThatMatchNothing)
{
    TF_Ordem_Servico &list = openList();
    // Order 1 starts with equipment 2, BOMBA CENTRIFUGA 101 in the first test.
    alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        db::Query &order = *list.Q_Ordem_Servico;
        ASSERT_EQ(text(order, "SEQUENCIAL_OBJETO_INDUSTRIA"), QStringLiteral("2"));

        // An empty tag clears the equipment key and description but leaves the cost object that
        // equipment had set.
        typeInto(form.DBEdit9, QString());
        leaveTo(form.DBEdit10);
        EXPECT_TRUE(order.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).isNull());
        EXPECT_TRUE(order.fieldByName(QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA")).isNull());
        EXPECT_EQ(text(order, "CODIGO_OBJETO_CUSTO"), QStringLiteral("200")); // left alone

        // An unknown tag brings up one warning, keeps focus in the tag field and leaves the
        // equipment fields null.
        typeInto(form.DBEdit9, QStringLiteral("XYZ-999"));
        leaveTo(form.DBEdit10);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text,
                  QStringLiteral("Equipamento inválido ou não cadastrado!"));
        EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Warning);
        EXPECT_EQ(QApplication::focusWidget(), form.DBEdit9);
        EXPECT_TRUE(order.fieldByName(QStringLiteral("SEQUENCIAL_OBJETO_INDUSTRIA")).isNull());
        EXPECT_TRUE(order.fieldByName(QStringLiteral("DESCRICAO_OBJETO_INDUSTRIA")).isNull());
        dialogs.clear();
        typeInto(form.DBEdit9, QStringLiteral("BMB-101")); // corrected, so the form may close
        leaveTo(form.DBEdit10);

        // Other codes that match nothing just leave no description and no key behind.
        typeInto(form.DBEdit4, QStringLiteral("9"));
        leaveTo(form.DBEdit7);
        EXPECT_TRUE(order.fieldByName(QStringLiteral("SEQUENCIAL_RISCO")).isNull());
        EXPECT_TRUE(order.fieldByName(QStringLiteral("DESCRICAO_RISCO")).isNull());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    });
    // The stored equipment is still 2, so none of the edits above reached the database.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Nothing was saved.
    EXPECT_EQ(
        value(QStringLiteral("SELECT SEQUENCIAL_OBJETO_INDUSTRIA FROM KORVA_MAN.ORDEM_SERVICO "
                             "WHERE SEQUENCIAL_ORDEM_SERVICO = 1"))
            .toInt(),
        2);
}

TEST_F(ServiceOrderRecordTest, OwnWorkHidesOutsourcedServicesAndIsAlwaysInternal)
{
    TF_Ordem_Servico &list = openList();
    // Order 8 is outsourced external work with one outsourced service line.
    alter(list, 8, [&](TF_Ordem_Servico_Detalhe &form) {
        db::Query &order = *list.Q_Ordem_Servico;
        // Outsourced external work lists its services.
        EXPECT_TRUE(pageShown(form, form.TabServicoTerceiro));
        EXPECT_EQ(form.Q_Servico_Terceiro->recordCount(), 1);
        form.PageControl1->setCurrentWidget(form.TabServicoTerceiro);
        test::saveWindowShot(form, QStringLiteral("service_order_record_outsourced"));

        form.DBRadioGroup1->findChild<QRadioButton *>(QStringLiteral("DBRadioGroup10"))->click();
        EXPECT_EQ(text(order, "INTERNO_EXTERNO"), QStringLiteral("I"));
        EXPECT_FALSE(pageShown(form, form.TabServicoTerceiro));
        form.DBRadioGroup1->findChild<QRadioButton *>(QStringLiteral("DBRadioGroup11"))->click();
        EXPECT_TRUE(pageShown(form, form.TabServicoTerceiro));

        // "Própria" turns "Externo" back to "Interno".
        QRadioButton *propria =
            form.DBRadioGroup2->findChild<QRadioButton *>(QStringLiteral("DBRadioGroup20"));
        // Focus goes to the button first, so moving to DBEdit2 leaves the group. The checks that
        // follow run after that move, once Própria has turned Externo back into Interno.
        propria->setFocus();
        propria->click();
        leaveTo(form.DBEdit2);
        EXPECT_EQ(text(order, "PROPRIA_TERCEIRO"), QStringLiteral("P"));
        EXPECT_EQ(text(order, "INTERNO_EXTERNO"), QStringLiteral("I"));
        EXPECT_EQ(form.DBRadioGroup1->value(), QStringLiteral("I"));
        EXPECT_FALSE(pageShown(form, form.TabServicoTerceiro));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ServiceOrderRecordTest, LabourLinesAreCheckedAndStoredAtOnce)
{
    TF_Ordem_Servico &list = openList();
    alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        db::Query &labour = *form.Q_MaoObra;
        form.PageControl1->setCurrentWidget(form.TabMaoObra);
        // In browse state the labour grid is read-only; only the add and change buttons open it
        // for typing.
        EXPECT_TRUE(form.grdMaoObra->isReadOnly());
        EXPECT_EQ(cells(form.grdMaoObra), QStringList({"MECANICO|01:30", "ELETRICISTA|00:45"}));
        // 01:30 plus 00:45 gives the 02:15 total.
        EXPECT_EQ(form.lbTotalMaoObra->text(), QStringLiteral("Total: 02:15"));
        EXPECT_TRUE(form.labourSuggestions().contains(QStringLiteral("MECANICO")));

        // A line typed in the grid, then posted.
        const auto line = [&](const QString &description, const QTime &time) {
            // Adding puts Q_MaoObra into insert state and makes the grid editable, which typeLine
            // relies on.
            form.b_adiciona->click();
            EXPECT_EQ(labour.state(), db::DatasetState::Insert);
            EXPECT_FALSE(form.grdMaoObra->isReadOnly());
            typeLine(form, description, time);
            // The post runs under ui::guarded with the form, so refusals show up as the recorded
            // dialog messages checked in the loop.
            ui::guarded(&form, [&] { labour.post(); });
        };
        struct Refusal
        {
            QString description;
            QTime time;
            QString message;
            db::DatasetState after; // a duplicate drops the line; the others keep it
        };
        // Three refusals: no description, a zero time, and a description the order already has.
        // Only the duplicate drops the line and goes back to browse.
        const Refusal refusals[] = {
            {QString(), QTime(1, 0), QStringLiteral("Mão de obra não foi informada!"),
             db::DatasetState::Insert},
            {QStringLiteral("SOLDADOR"), QTime(0, 0),
             QStringLiteral("Tempo estimado não foi informada!"), db::DatasetState::Insert},
            {QStringLiteral("MECANICO"), QTime(2, 0),
             QStringLiteral("Mão de obra MECANICO já existe!"), db::DatasetState::Browse},
        };
        for (const Refusal &r : refusals) {
            SCOPED_TRACE(r.message.toStdString());
            dialogs.clear();
            line(r.description, r.time);
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages().front().text, r.message);
            EXPECT_EQ(dialogs.messages().front().type, ui::MsgDlgType::Error);
            EXPECT_EQ(labour.state(), r.after);
            // A line still in insert state is cancelled, so the next case starts from browse with
            // the same two records.
            if (labour.state() == db::DatasetState::Insert)
                labour.cancel();
        }
        EXPECT_EQ(labour.recordCount(), 2);

        dialogs.clear();
        // Lowercase input is accepted and stored as SOLDADOR, and 02:15 plus 01:15 makes the 03:30
        // total.
        line(QStringLiteral("soldador"), QTime(1, 15));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(labour.state(), db::DatasetState::Browse);
        EXPECT_EQ(form.lbTotalMaoObra->text(), QStringLiteral("Total: 03:30"));
        test::saveWindowShot(form, QStringLiteral("service_order_record_labour"));
        // Stored before the order itself is saved, which never happens here.
        EXPECT_EQ(rows(QStringLiteral("SELECT MAO_DE_OBRA, TO_CHAR(TEMPO_ESTIMADO, 'HH24:MI') "
                                      "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                      "WHERE SEQUENCIAL_ORDEM_SERVICO = 1 "
                                      "ORDER BY ID_ORDEM_SERV_MAO_OBRA")),
                  QStringList({"MECANICO|01:30", "ELETRICISTA|00:45", "SOLDADOR|01:15"}));

        // A line changed in the grid is stored when the grid is left.
        labour.first();
        // Changing puts the first line, MECANICO, into edit state and moves focus into the grid.
        form.b_modifica->click();
        ASSERT_EQ(labour.state(), db::DatasetState::Edit);
        EXPECT_EQ(QApplication::focusWidget(), form.grdMaoObra);
        editCell<QTimeEdit>(form.grdMaoObra, 0, 1,
                            [](QTimeEdit &edit) { edit.setTime(QTime(2, 0)); });
        // Leaving the grid posts the edited line, so the new 02:00 is stored without a save.
        leaveTo(form.DBEdit2);
        EXPECT_EQ(labour.state(), db::DatasetState::Browse);
        EXPECT_EQ(
            value(QStringLiteral("SELECT TO_CHAR(TEMPO_ESTIMADO, 'HH24:MI') FROM "
                                 "KORVA_MAN.ORDEM_SERV_MAO_OBRA WHERE MAO_DE_OBRA = 'MECANICO'"))
                .toString(),
            QStringLiteral("02:00"));

        // Deleting is stored at once too.
        labour.first();
        // The first line is MECANICO again; after the delete, no stored row with that description
        // remains.
        form.b_exclui->click();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                       "WHERE MAO_DE_OBRA = 'MECANICO'"))
                      .toInt(),
                  0);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A line the database refuses is dropped from the grid, so that a later store of another
// line does not write it behind the user's back.
TEST_F(ServiceOrderRecordTest, ARefusedLabourLineIsNotWrittenByALaterDelete)
{
    // The key the next line takes from the sequence is already used by another order's line.
    execute(QStringLiteral("INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA VALUES (3, 2, 'PINTOR', "
                           "TO_DATE('2026-03-05 01:00', 'YYYY-MM-DD HH24:MI'))"));
    // The post below fails on that duplicate key, giving the single captured error.
    TF_Ordem_Servico &list = openList();
    alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        db::Query &labour = *form.Q_MaoObra;
        form.PageControl1->setCurrentWidget(form.TabMaoObra);
        form.b_adiciona->click();
        typeLine(form, QStringLiteral("SOLDADOR"), QTime(1, 0));
        ui::guarded(&form, [&] { labour.post(); });
        EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        // After the failure nothing is left pending, and the grid shows only the two stored lines.
        EXPECT_FALSE(labour.updatesPending());
        EXPECT_EQ(cells(form.grdMaoObra), QStringList({"MECANICO|01:30", "ELETRICISTA|00:45"}));

        // The other line goes away; then the user deletes a line of this order.
        execute(QStringLiteral("DELETE FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                               "WHERE ID_ORDEM_SERV_MAO_OBRA = 3"));
        ASSERT_TRUE(labour.Locate(QStringLiteral("MAO_DE_OBRA"), QStringLiteral("ELETRICISTA"), 0));
        form.b_exclui->click();
    });
    // Still one error. Of the stored lines only MECANICO remains: ELETRICISTA was deleted, PINTOR
    // removed above, and SOLDADOR never written.
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT MAO_DE_OBRA FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA "
                                  "ORDER BY ID_ORDEM_SERV_MAO_OBRA")),
              QStringList{"MECANICO"});
}

TEST_F(ServiceOrderRecordTest, AddingLabourToANewOrderSavesTheOrderFirst)
{
    TF_Ordem_Servico &list = openList();
    modal.then([&](QDialog &window) {
        TF_Ordem_Servico_Detalhe &form = *list.F_Ordem_Servico_Detalhe;
        activate(window);
        db::Query &order = *list.Q_Ordem_Servico;
        // Only a description and DBEdit10 are filled in before the labour page is used.
        typeInto(form.DBEdit2, QStringLiteral("REVISAR REDUTOR"));
        typeInto(form.DBEdit10, QStringLiteral("100"));
        leaveTo(form.DBEdit5);
        form.PageControl1->setCurrentWidget(form.TabMaoObra);
        // Adding a line to an order not yet stored saves the order first, so the line has a key to
        // point to.
        form.b_adiciona->click();

        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(
            value(QStringLiteral("SELECT DESCRICAO_ORDEM_SERVICO FROM KORVA_MAN.ORDEM_SERVICO "
                                 "WHERE NUMERO_ORDEM_SERVICO = 10"))
                .toString(),
            QStringLiteral("REVISAR REDUTOR"));
        // After that store the order is in edit state rather than insert, so the later save
        // updates the row instead of inserting it again.
        EXPECT_EQ(order.state(), db::DatasetState::Edit); // still being edited
        ASSERT_EQ(form.Q_MaoObra->state(), db::DatasetState::Insert);
        // The new line already carries the order's key 10.
        EXPECT_EQ(text(*form.Q_MaoObra, "SEQUENCIAL_ORDEM_SERVICO"), QStringLiteral("10"));
        typeLine(form, QStringLiteral("TORNEIRO"), QTime(3, 0));

        // The save posts the line, and changes the stored order.
        typeInto(form.DBEdit2, QStringLiteral("REVISAR REDUTOR E ACOPLAMENTO"));
        // The save posts the pending labour line and updates the order's description.
        form.B_Grava->click();
    });
    list.B_Novo->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // One order row with key 10 and the second description, which proves the save updated the row
    // instead of adding another.
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQUENCIAL_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO "
                                  "FROM KORVA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = 10")),
              QStringList{"10|REVISAR REDUTOR E ACOPLAMENTO"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT SEQUENCIAL_ORDEM_SERVICO, MAO_DE_OBRA "
                            "FROM KORVA_MAN.ORDEM_SERV_MAO_OBRA WHERE MAO_DE_OBRA = 'TORNEIRO'")),
        QStringList{"10|TORNEIRO"});
}

TEST_F(ServiceOrderRecordTest, PagesShowWhatWasBookedOnTheOrder)
{
    TF_Ordem_Servico &list = openList();
    // Order 2 is opened with the extra true argument and is only inspected.
    alter(
        list, 2,
        [&](TF_Ordem_Servico_Detalhe &form) {
            // Order 2 opens on the bulletin page, with the verification and outsourced pages
            // hidden.
            EXPECT_EQ(form.PageControl1->currentWidget(), form.TabBoletim);
            EXPECT_FALSE(pageShown(form, form.TabVerificacao));
            EXPECT_FALSE(pageShown(form, form.TabServicoTerceiro));
            // 90 normal and 30 extra minutes.
            const QStringList bulletin = cells(form.grdBoletim);
            ASSERT_EQ(bulletin.size(), 1);
            // Columns 4 to 6 hold the total, normal and extra times: 01:30 plus 00:30 gives 02:00.
            EXPECT_EQ(bulletin.front().section(u'|', 4, 6), QStringLiteral("02:00|01:30|00:30"));
            // Four pieces requested, one given back.
            QStringList quantities;
            for (const QString &item : cells(form.grdItemRequisicao))
                quantities << item.section(u'|', 0, 0) + " " + item.section(u'|', 3, 4);
            EXPECT_EQ(quantities, QStringList({"7001 4|PC", "7001 -1|PC"}));
            EXPECT_EQ(form.Q_AplicacaoDireta->recordCount(), 1);
            // Only shown: nothing to add to it.
            EXPECT_FALSE(form.b_adiciona->isEnabled());
            EXPECT_FALSE(form.adiciona->isEnabled());
            test::saveWindowShot(form, QStringLiteral("service_order_record_open"));
        },
        true);
    // Order 6 shows its verification page with two records, and adding stays enabled there.
    alter(list, 6, [&](TF_Ordem_Servico_Detalhe &form) {
        EXPECT_TRUE(pageShown(form, form.TabVerificacao));
        EXPECT_EQ(form.Q_Verificacao->recordCount(), 2);
        EXPECT_TRUE(form.b_adiciona->isEnabled());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ServiceOrderRecordTest, AddingAnOutsourcedServiceToANewOrderSavesTheOrderFirst)
{
    TF_Ordem_Servico &list = openList();
    QString serviceOrderKey;
    modal.then([&](QDialog &window) {
        TF_Ordem_Servico_Detalhe &form = *list.F_Ordem_Servico_Detalhe;
        activate(window);
        typeInto(form.DBEdit2, QStringLiteral("USINAR FLANGE"));
        typeInto(form.DBEdit10, QStringLiteral("200"));
        leaveTo(form.DBEdit5);
        EXPECT_FALSE(pageShown(form, form.TabServicoTerceiro));
        // Terceiro (DBRadioGroup21) and then Externo (DBRadioGroup11) are needed before the
        // outsourced page shows.
        form.DBRadioGroup2->findChild<QRadioButton *>(QStringLiteral("DBRadioGroup21"))->click();
        form.DBRadioGroup1->findChild<QRadioButton *>(QStringLiteral("DBRadioGroup11"))->click();
        ASSERT_TRUE(pageShown(form, form.TabServicoTerceiro));
        form.PageControl1->setCurrentWidget(form.TabServicoTerceiro);

        // Queued before the add click, this handler runs when the outsourced service window opens,
        // while the service line is still in insert state.
        modal.then([&](QDialog &service) {
            EXPECT_EQ(service.objectName(), QStringLiteral("F_Servico_Terceiro"));
            EXPECT_EQ(form.Q_Servico_Terceiro->state(), db::DatasetState::Insert);
            serviceOrderKey = text(*form.Q_Servico_Terceiro, "SEQUENCIAL_ORDEM_SERVICO");
            // Stored by now, while the service is being typed.
            EXPECT_EQ(
                rows(QStringLiteral("SELECT PROPRIA_TERCEIRO, INTERNO_EXTERNO FROM "
                                    "KORVA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = 10")),
                QStringList{"T|E"});
        });
        form.adiciona->click();
        // As with labour, the order is left in edit state after the store triggered by adding.
        EXPECT_EQ(list.Q_Ordem_Servico->state(), db::DatasetState::Edit);
        // Leaving closes the window at once; no unsaved-changes question is recorded.
        form.B_Sair->click();
        EXPECT_FALSE(form.isVisible()); // nothing left unsaved to ask about
    });
    list.B_Novo->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(serviceOrderKey, QStringLiteral("10"));
}

TEST_F(ServiceOrderRecordTest, CodeSearchesAndTableWindowsBesideTheCodes)
{
    TF_Ordem_Servico &list = openList();
    alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        framework::TF_PesquisaGlobal &search = *module::globals().F_PesquisaGlobal;
        QStringList offered;
        modal.then([&](QDialog &dialog) {
            // Each search row is read as its second field followed by its first, giving code then
            // description.
            for (search.Query->first(); !search.Query->eof(); search.Query->next())
                offered << search.Query->field(1).asString() + " " +
                               search.Query->field(0).asString();
            // Picking code 3 and confirming fills the code, key and description of the risk, as
            // checked below.
            ASSERT_TRUE(search.Query->Locate(QStringLiteral("Código"), 3, 0));
            Q_UNUSED(dialog);
            search.B_OK->click();
        });
        form.DBEdit4->setFocus();
        // F3 in the risk field opens the shared search window, whose handler queued above collects
        // the rows offered.
        QTest::keyClick(form.DBEdit4, Qt::Key_F3);

        // The rows come in description order, not code order.
        EXPECT_EQ(offered, QStringList({"3 ALTO", "1 BAIXO", "2 MEDIO"}));
        db::Query &order = *list.Q_Ordem_Servico;
        EXPECT_EQ(text(order, "CODIGO_RISCO") + " " + text(order, "SEQUENCIAL_RISCO") + " " +
                      text(order, "DESCRICAO_RISCO"),
                  QStringLiteral("3 3 ALTO"));

        // Every search lists its table with the captions offered; a cancel changes nothing.
        struct Search
        {
            ui::SpeedButton *button;
            // For example "Nome|Código 3" means two columns and three rows.
            QString offered; // captions, then the count of rows
        };
        // The equipment search offers 3 rows because only active equipment is listed.
        const Search searches[] = {
            {form.btForne, "Nome|Código 3"},
            {form.b_responsavel, "Nome|Código 3"},
            {form.b_responsavel2, "Nome|Código 3"},
            {form.btObjeto_Industria, "Descrição|Número TAG|Código CTE 3"}, // active only
            {form.btObjeto_Custo, "Descrição|Código 3"},
            {form.btRisco, "Descrição|Código 3"},
            {form.btTipo_Manutencao, "Descrição|Código 2"},
            {form.btPrioridade, "Descrição|Código 2"},
            {form.btSeguranca, "Descrição|Código 2"},
            {form.btProvidencia, "Descrição|Código 2"},
            {form.btProcedimento, "Descrição|Código 2"},
            {form.SpeedButton5, "Empresa|Código 2"},
        };
        for (const Search &c : searches) {
            SCOPED_TRACE(c.button->objectName().toStdString());
            QString listed;
            modal.then([&](QDialog &) {
                QStringList captions;
                for (const db::ColumnInfo &column : search.Query->columns())
                    captions << column.name;
                // Records the column names and the row count, then cancels, so nothing in the
                // order changes.
                listed = captions.join(u'|') + " " + QString::number(search.Query->recordCount());
                search.B_Cancela->click();
            });
            c.button->click();
            EXPECT_EQ(listed, c.offered);
        }
        // After all the cancelled searches the risk is still the 3 picked earlier.
        EXPECT_EQ(text(order, "CODIGO_RISCO"), QStringLiteral("3"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

        // The table windows beside the codes, each modal and gone afterwards.
        const QStringList before = modal.shown();
        for (ui::SpeedButton *button : {form.SpeedButton4, form.SpeedButton3, form.SpeedButton8,
                                        form.SpeedButton10, form.SpeedButton6, form.SpeedButton1})
            button->click();
        EXPECT_EQ(modal.shown().mid(before.size()),
                  QStringList({"F_Tipo_Manutencao", "F_Risco_Servico", "F_Seguranca",
                               "F_Providencia", "F_Prioridade_Servico", "F_Procedimento_Padrao"}));
        // Once pending events are processed, no TF_EntryGrid2 may remain among the form's
        // children.
        QApplication::processEvents();
        EXPECT_TRUE(form.findChildren<framework::TF_EntryGrid2 *>().isEmpty());
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// From an order's record, the risk table beside the code: a new risk takes the highest code
// plus one, and a code another risk has is refused.
TEST_F(ServiceOrderRecordTest, NewRiskFromTheOrderRecordTakesTheNextCode)
{
    TF_Ordem_Servico &list = openList();
    QStringList codesShown;
    alter(list, 1, [&](TF_Ordem_Servico_Detalhe &form) {
        // SpeedButton3 opens the risk browse window, inside which two new-risk records are opened
        // in turn.
        modal.then([&](QDialog &window) {
            auto &browse = dynamic_cast<service_orders::TF_Risco_Servico &>(window);
            service_orders::TF_Risco_Servico_Detalhe &record = *browse.F_Risco_Servico_Detalhe;
            activate(window);
            // The first record offers code 4 (highest 3 plus one) and is saved as EXPLOSAO.
            modal.then([&](QDialog &recordWindow) {
                activate(recordWindow);
                codesShown << record.DBEdit1->text();
                typeInto(record.DBEdit2, QStringLiteral("EXPLOSAO"));
                record.B_Grava->click();
            });
            browse.B_Novo->click();
            // The second record offers 5. Typing 4 over it brings up the duplicate-code message
            // and keeps the window open.
            modal.then([&](QDialog &recordWindow) {
                activate(recordWindow);
                codesShown << record.DBEdit1->text();
                typeInto(record.DBEdit1, QStringLiteral("4"));
                typeInto(record.DBEdit2, QStringLiteral("QUEDA"));
                dialogs.clear();
                record.B_Grava->click();
                EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Código já cadastrado!")});
                EXPECT_TRUE(recordWindow.isVisible());
                // No is queued for the question raised on leaving, so the refused risk is dropped
                // and not stored.
                dialogs.answer({ui::mrNo}); // leave without the refused risk
                record.B_Sair->click();
            });
            browse.B_Novo->click();
            browse.B_Sair->click();
        });
        form.SpeedButton3->click();
    });
    // The codes offered were 4 and then 5, and only EXPLOSAO was added to the three existing
    // risks.
    EXPECT_EQ(codesShown, (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO_RISCO, DESCRICAO FROM KORVA_MAN.RISCO_SERVICO_OS "
                                  "ORDER BY CODIGO_RISCO")),
              QStringList({"1|BAIXO", "2|MEDIO", "3|ALTO", "4|EXPLOSAO"}));
}

} // namespace
