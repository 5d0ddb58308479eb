/*
 * Drives the outsourced-services window of a service order and its line window through scripted
 * modal dialogs, then checks the rows they store. Each test queues handlers with modal.then before
 * the NovoRegistro, AlteraRegistro or ConsultaRegistro call that shows the window. Each handler
 * runs while its dialog is shown and queues the next one for any window it opens. The fixture
 * keeps the order list open and positions its row on the order under test. It builds the services
 * dataset, its data source and the window over them, and the window reads the order's situation
 * from that list row. Stored rows are compared as '|'-joined strings.
 */
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Guard.h"
#include "service_orders/TF_Item_Servico_Terceiro.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Servico_Terceiro.h"
#include "ServiceOrderFixture.h"
#include "WindowShot.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace korva;
using service_orders::TF_Item_Servico_Terceiro;
using service_orders::TF_Servico_Terceiro;

namespace {

// Order 8's service in the plant, and the one this file adds to each of orders 3 and 5.
const QString servicosDaOrdem =
    QStringLiteral("SELECT SEQUENCIAL_SERVICO_TERCEIROS, SEQUENCIAL_OBJETO_INDUSTRIA, "
                   "SEQUENCIAL_FORNECEDOR, DOCUMENTO, VALOR FROM KORVA_MAN.SERVICO_TERCEIROS "
                   "WHERE SEQUENCIAL_ORDEM_SERVICO = %1 ORDER BY SEQUENCIAL_SERVICO_TERCEIROS");
// Lines of one service: the line's key and the service type's key, which is not the code typed.
// Code 10 is stored as 1 and code 20 as 2.
const QString linhasDoServico =
    QStringLiteral("SELECT SEQUENCIAL_ITEM_SERVICO, SEQUENCIAL_SERVICO "
                   "FROM KORVA_MAN.ITEM_SERVICO_TERCEIRO WHERE SEQUENCIAL_SERVICO_TERCEIROS = %1 "
                   "ORDER BY SEQUENCIAL_ITEM_SERVICO");

class OutsourcedServicesTest : public test::ServiceOrderFixture
{
protected:
    // Runs after the base fixture has built the plant, so the added services take the sequence's
    // next keys after the plant's service on order 8.
    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        // A service on a closed and on a pre-closed order (keys 2 and 3).
        for (int ordem : {3, 5}) {
            // The order number fills both %1 placeholders, so order 3's document is "NF 903".
            // Every added service has supplier 501 and value 300.
            execute(QStringLiteral("INSERT INTO KORVA_MAN.SERVICO_TERCEIROS VALUES "
                                   "(KORVA_MAN.SQ_SERVICO_TERCEIROS.NEXTVAL, %1, 3, 501, "
                                   "TO_DATE('2026-03-02', 'YYYY-MM-DD'), 'NF 90%1', 300)")
                        .arg(ordem));
        }
        captureErrors();
    }

    void TearDown() override
    {
        window.reset(); // before the dataset it hangs its checks on
        // The source wraps servicos by raw pointer, so it goes before the dataset.
        source.reset();
        servicos.reset();
        ServiceOrderFixture::TearDown();
    }

    // The list's row of the order, with every situation listed.
    db::Query &ordem(int key)
    {
        // Opened once per test and reused. Every situation box is checked so that closed and
        // pre-closed orders are listed too, and Localizar loads the rows.
        if (!list) {
            list = &openList();
            for (QCheckBox *box : {list->cbNovas, list->cbAbertas, list->cbEncerradas,
                                   list->cbFixas, list->cbPreEncerradas})
                box->setChecked(true);
            list->Localizar();
        }
        db::Query &rows = *list->Q_Ordem_Servico;
        // EXPECT, not ASSERT, so the test continues with a failure message. The returned query is
        // the one the window was built over, so relocating it changes the situation that the
        // window's checks read.
        EXPECT_TRUE(rows.Locate(QStringLiteral("SEQUENCIAL_ORDEM_SERVICO"), key, 0)) << key;
        return rows;
    }

    // The outsourced services of an order in their window, as the record form sets them up.
    TF_Servico_Terceiro &abreServicos(int key)
    {
        db::Query &os = ordem(key);
        // Replaces the dataset that any existing window and source still point at. Callers reset
        // the window first when they open a second one.
        servicos = std::make_unique<db::Query>();
        service_orders::prepareServicoTerceiro(*servicos, update);
        // The dataset holds only the given order's services.
        servicos->paramByName(QStringLiteral("Sequencial_Ordem_Servico")).setValue(key);
        servicos->Open();
        source = std::make_unique<ui::DataSource>(servicos.get());
        window = std::make_unique<TF_Servico_Terceiro>(*source, os);
        return *window;
    }

    // Writes straight to the dataset, bypassing the edit controls and their exit checks.
    void setField(const QString &name, const QVariant &value)
    {
        servicos->fieldByName(name).setValue(value);
    }

    // A new service of order 8 with every field filled as the checks want it.
    void preencheServico()
    {
        // MTR-101 is stored as equipment key 3 and supplier code 500 as 500, as the final stored
        // row in EachCheckOfAServiceRowRefusesThePost shows.
        setField(QStringLiteral("NUMERO_TAG"), QStringLiteral("MTR-101"));
        setField(QStringLiteral("CODIGO_FORNECEDOR"), 500);
        setField(QStringLiteral("DATA"), QDateTime(QDate(2026, 3, 9), QTime()));
        setField(QStringLiteral("DOCUMENTO"), QStringLiteral("NF 5010"));
        setField(QStringLiteral("VALOR"), 640.0);
    }

    // Not owned: it points at the window openList returns.
    service_orders::TF_Ordem_Servico *list = nullptr;
    std::unique_ptr<db::Query> servicos;
    // Filled by prepareServicoTerceiro with the statements the services dataset stores through.
    db::UpdateSql update;
    std::unique_ptr<ui::DataSource> source;
    std::unique_ptr<TF_Servico_Terceiro> window;
};

// ---------------------------------------------------------------------------------------

TEST_F(OutsourcedServicesTest, FirstLineOfANewServiceSavesTheServiceFirst)
{
    TF_Servico_Terceiro &w = abreServicos(8);
    TF_Item_Servico_Terceiro &item = *w.F_Item_Servico_Terceiro;
    QStringList storedWhenTheLineOpened;

    // Runs while the new service's window is shown. Leaving each code edit runs its lookup, which
    // fills the description next to it. DATA is set on the dataset directly, not typed.
    modal.then([&](QDialog &shown) {
        activate(shown);
        EXPECT_EQ(QApplication::focusWidget(), w.DBEdit1);
        typeInto(w.DBEdit1, QStringLiteral("BMB-101"));
        leaveTo(w.DBEdit3);
        EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("BOMBA CENTRIFUGA 101"));
        typeInto(w.DBEdit3, QStringLiteral("501"));
        leaveTo(w.DBEdit5);
        EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("ELETRO MOTORES SUL LTDA"));
        setField(QStringLiteral("DATA"), QDateTime(QDate(2026, 3, 9), QTime()));
        typeInto(w.DBEdit5, QStringLiteral("NF 5001"));
        typeInto(w.RxDBCalcEdit1, QStringLiteral("780"));

        // Adding the first line of an unsaved service stores the service before the line window
        // opens, and the next handler records the stored rows at that moment to prove it.
        w.adiciona->click();

        // Back from the line: the grid shows it, the service is in edit again.
        EXPECT_EQ(servicos->state(), db::DatasetState::Edit);
        ASSERT_EQ(w.Q_Item_Servico_Terceiro->recordCount(), 1);
        EXPECT_EQ(w.Q_Item_Servico_Terceiro->fieldByName(QStringLiteral("DESCRICAO")).asString(),
                  QStringLiteral("REBOBINAMENTO"));
        EXPECT_FALSE(test::saveWindowShot(shown, QStringLiteral("F_Servico_Terceiro")).isEmpty());
        w.B_Grava->click();
    });
    modal.then([&](QDialog &shown) {
        // Read before anything in the line window is saved.
        storedWhenTheLineOpened = rows(servicosDaOrdem.arg(8));
        activate(shown);
        EXPECT_EQ(item.DBEdit3->text(), QStringLiteral("2")); // the line's key, shown
        typeInto(item.DBEdit1, QStringLiteral("20"));
        EXPECT_FALSE(
            test::saveWindowShot(shown, QStringLiteral("F_Item_Servico_Terceiro")).isEmpty());
        item.B_Grava->click();
    });
    // Shows the window modally; the queued handlers run inside this call, in order.
    w.NovoRegistro(servicos.get());

    // Service 1 comes from the plant and SetUp added 2 and 3, so the new one is 4. BMB-101 is
    // equipment key 2 and supplier 501 is stored as 501.
    const QStringList expected{QStringLiteral("1|2|500|NF 4471|1200.5"),
                               QStringLiteral("4|2|501|NF 5001|780")};
    EXPECT_EQ(storedWhenTheLineOpened, expected);
    EXPECT_EQ(rows(servicosDaOrdem.arg(8)), expected);
    EXPECT_EQ(rows(linhasDoServico.arg(4)), QStringList{QStringLiteral("2|2")});
    EXPECT_EQ(modal.shown(), QStringList({QStringLiteral("F_Servico_Terceiro"),
                                          QStringLiteral("F_Item_Servico_Terceiro")}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, SearchesOfferTheirRowsAndStoreTheChosenColumn)
{
    TF_Servico_Terceiro &w = abreServicos(8);
    QStringList offered;
    // Builds a search handler that lists one column of every offered row, picks the row whose
    // column holds wanted, and confirms it. column and wanted are copied because the handler runs
    // after pick has returned.
    const auto pick = [&](int column, const QVariant &wanted) {
        return [&, column, wanted](QDialog &shown) {
            auto &search = static_cast<framework::TF_PesquisaGlobal &>(shown);
            db::Query &rows = *search.Query;
            offered.clear();
            for (rows.first(); !rows.eof(); rows.next())
                offered << rows.field(column).asString();
            // A failed ASSERT here only leaves the handler, so the checks after the search then
            // fail too.
            ASSERT_TRUE(rows.Locate(rows.field(column).name(), wanted, 0));
            search.B_OK->click();
        };
    };

    modal.then([&](QDialog &shown) {
        activate(shown);
        // Equipment of every state, the deactivated compressor included.
        modal.then(pick(1, QStringLiteral("CMP-900")));
        // F3 on the equipment code opens the search; the handler queued above answers it.
        QTest::keyClick(w.DBEdit1, Qt::Key_F3);
        EXPECT_EQ(offered, QStringList({QStringLiteral("BMB-101"), QStringLiteral("CMP-900"),
                                        QStringLiteral("FUN-01"), QStringLiteral("MTR-101")}));
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("CMP-900"));
        EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("COMPRESSOR ANTIGO"));

        // The supplier is searched with the button and stored by its code.
        modal.then(pick(1, 500));
        w.btForne->click();
        EXPECT_EQ(servicos->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asInteger(), 500);
        EXPECT_EQ(w.DBEdit4->text(), QStringLiteral("TORNEARIA PRECISA LTDA"));

        // The whole price table; its third column becomes the value.
        modal.then(pick(2, 780));
        // F3 on the value searches the price table; column 2 of the chosen row is written to
        // VALOR.
        w.RxDBCalcEdit1->setFocus();
        QTest::keyClick(w.RxDBCalcEdit1, Qt::Key_F3);
        EXPECT_EQ(offered, QStringList({QStringLiteral("350"), QStringLiteral("780")}));
        EXPECT_EQ(servicos->fieldByName(QStringLiteral("VALOR")).asFloat(), 780.0);
    });
    w.NovoRegistro(servicos.get());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, UnknownCodesAreRefusedWhereTypedAndKeepTheFocus)
{
    TF_Servico_Terceiro &w = abreServicos(8);
    TF_Item_Servico_Terceiro &item = *w.F_Item_Servico_Terceiro;
    struct Case
    {
        ui::DBEdit *code;
        QString typed;
        ui::DBEdit *description;
        QString message;
    };

    modal.then([&](QDialog &shown) {
        activate(shown);
        // Each unknown code must be refused when its edit is left, with the description next to it
        // left empty and the focus kept on it.
        const Case cases[] = {
            {w.DBEdit1, QStringLiteral("XYZ-999"), w.DBEdit2,
             QStringLiteral("Equipamento inválido ou não cadastrado!")},
            {w.DBEdit3, QStringLiteral("999"), w.DBEdit4,
             QStringLiteral("Fornecedor inválido ou não cadastrado!")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            dialogs.clear();
            typeInto(c.code, c.typed);
            leaveTo(w.DBEdit5);
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(QApplication::focusWidget(), c.code);
            EXPECT_TRUE(c.description->text().isEmpty());
            // A valid code replaces the refused one, so the next case and the line below start
            // from a row that passes.
            typeInto(c.code,
                     c.code == w.DBEdit1 ? QStringLiteral("BMB-101") : QStringLiteral("500"));
        }
        // Leaves the last code edit with its valid value before a line is added.
        leaveTo(w.DBEdit5);

        // The line window's only field is left by its save.
        modal.then([&](QDialog &line) {
            activate(line);
            dialogs.clear();
            // 99 is not a known service code.
            typeInto(item.DBEdit1, QStringLiteral("99"));
            item.B_Grava->click();
            EXPECT_TRUE(line.isVisible());
            EXPECT_EQ(dialogs.texts(),
                      QStringList{QStringLiteral("Serviço inválido ou não cadastrado!")});
            EXPECT_EQ(QApplication::focusWidget(), item.DBEdit1);
            EXPECT_TRUE(item.DBEdit2->text().isEmpty());
        });
        w.adiciona->click();
    });
    // Opens the plant's service 1 of order 8 for changing, so adding a line does not first store a
    // new service.
    w.AlteraRegistro(servicos.get());

    // The refused line left the service's one line, code 10 stored as 1, unchanged.
    EXPECT_EQ(rows(linhasDoServico.arg(1)), QStringList{QStringLiteral("1|1")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, EachCheckOfAServiceRowRefusesThePost)
{
    TF_Servico_Terceiro &w = abreServicos(8);
    struct Case
    {
        int ordem; // whose situation the list's row gives
        const char *field;
        QVariant value;
        QString message;
        QWidget *focus; // after the refusal; none for the order's situation
    };
    const Case cases[] = {
        {3, nullptr, {}, QStringLiteral("Ordem de Serviço Encerrada!"), nullptr},
        {5, nullptr, {}, QStringLiteral("Ordem de Serviço Pré-Encerrada!"), nullptr},
        {8, "NUMERO_TAG", QStringLiteral("  "),
         QStringLiteral("É necessário informar o Equipamento!"), w.DBEdit1},
        {8,
         "CODIGO_FORNECEDOR",
         {},
         QStringLiteral("É necessário informar o Fornecedor!"),
         w.DBEdit3},
        {8, "DATA", {}, QStringLiteral("É necessário informar a Data!"), w.wwDBDateTimePicker1},
        {8, "DOCUMENTO", QStringLiteral(" "), QStringLiteral("É necessário informar o Documento!"),
         w.DBEdit5},
        {8, "VALOR", 0.0, QStringLiteral("É necessário informar o Valor!"), w.RxDBCalcEdit1},
        // Typed past the lookups: stored, the row would lose its equipment or supplier.
        {8, "NUMERO_TAG", QStringLiteral("XYZ-999"),
         QStringLiteral("Equipamento inválido ou não cadastrado!"), w.DBEdit1},
        {8, "CODIGO_FORNECEDOR", 999, QStringLiteral("Fornecedor inválido ou não cadastrado!"),
         w.DBEdit3},
    };

    modal.then([&](QDialog &shown) {
        activate(shown);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.message.toStdString());
            // Relocating the list row makes the window check the situation of this case's order: 3
            // is closed and 5 pre-closed.
            ordem(c.ordem);
            preencheServico();
            // A case without a field keeps the valid value preencheServico wrote.
            if (c.field)
                setField(QString::fromLatin1(c.field), c.value);
            // Somewhere else than the field at fault, and not on a code whose exit would
            // check first.
            QWidget *start =
                c.focus == w.DBEdit5 ? static_cast<QWidget *>(w.RxDBCalcEdit1) : w.DBEdit5;
            // The focus after a refusal must be on the field at fault, or stay here when the
            // refusal is for the order's situation.
            start->setFocus();
            dialogs.clear();

            w.B_Grava->click();

            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(QApplication::focusWidget(), c.focus ? c.focus : start);
            // After a refusal the row stays in Insert, and only the plant's service is stored.
            EXPECT_EQ(servicos->state(), db::DatasetState::Insert);
            EXPECT_EQ(rows(servicosDaOrdem.arg(8)).size(), 1);
        }
        // With every check passed the row stores the keys its codes stand for.
        ordem(8);
        preencheServico();
        dialogs.clear();
        w.B_Grava->click();
        EXPECT_FALSE(shown.isVisible());
    });
    w.NovoRegistro(servicos.get());

    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    // The new service still takes key 4, so none of the refused posts stored a row.
    EXPECT_EQ(rows(servicosDaOrdem.arg(8)), QStringList({QStringLiteral("1|2|500|NF 4471|1200.5"),
                                                         QStringLiteral("4|3|500|NF 5010|640")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, LinesAreRefusedOnClosedOrdersAndWithoutAKnownService)
{
    enum Entry { Altera, Consulta };
    struct Case
    {
        int ordem;
        int servico; // the order's outsourced service
        Entry entry;
        QString code; // typed, then the line saved with the focus elsewhere
        QString message;
        bool lineWindowShown;
    };
    const Case cases[] = {
        // Changing the service stores it first, and that refuses already.
        {3, 2, Altera, QStringLiteral("10"), QStringLiteral("Ordem de Serviço Encerrada!"), false},
        {5, 3, Altera, QStringLiteral("10"), QStringLiteral("Ordem de Serviço Pré-Encerrada!"),
         false},
        // Only viewing it: the line's own check refuses.
        {3, 2, Consulta, QStringLiteral("10"), QStringLiteral("Ordem de Serviço Encerrada!"), true},
        {5, 3, Consulta, QStringLiteral("10"), QStringLiteral("Ordem de Serviço Pré-Encerrada!"),
         true},
        {8, 1, Altera, QString(), QStringLiteral("É necessário informar o Serviço!"), true},
        {8, 1, Altera, QStringLiteral("99"), QStringLiteral("Serviço inválido ou não cadastrado!"),
         true},
    };
    // Each case opens a fresh window on its order, so no dataset or window state carries over
    // between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString() + (c.entry == Altera ? " changing" : " viewing"));
        // Reset before abreServicos replaces the dataset the old window's checks hang on.
        window.reset();
        TF_Servico_Terceiro &w = abreServicos(c.ordem);
        TF_Item_Servico_Terceiro &item = *w.F_Item_Servico_Terceiro;
        const QStringList before = rows(linhasDoServico.arg(c.servico));
        bool lineWindowShown = false;
        // Shadows the fixture's modal, so a handler for a line window that never opens is dropped
        // with this case.
        test::ModalScript modal; // a line window not shown leaves no handler behind
        modal.then([&](QDialog &shown) {
            activate(shown);
            modal.then([&](QDialog &line) {
                lineWindowShown = true;
                activate(line);
                db::Query &lines = *w.Q_Item_Servico_Terceiro;
                // Set on the dataset, and the edit's focus cleared, so the save's own check
                // refuses the line instead of the edit's exit check.
                lines.fieldByName(QStringLiteral("CODIGO_SERVICO")).setValue(c.code);
                item.DBEdit1->clearFocus();
                dialogs.clear();
                item.B_Grava->click();
                EXPECT_TRUE(line.isVisible());
                EXPECT_EQ(lines.state(), db::DatasetState::Insert);
                // Only an empty code is expected to move the focus to the code edit.
                if (c.code.isEmpty()) {
                    EXPECT_EQ(QApplication::focusWidget(), item.DBEdit1);
                }
            });
            dialogs.clear();
            w.adiciona->click();
        });
        // Changing stores the service before the line window opens, which is refused on closed and
        // pre-closed orders. Viewing skips that store, so the line's own check refuses.
        if (c.entry == Altera)
            w.AlteraRegistro(servicos.get());
        else
            w.ConsultaRegistro(servicos.get());

        EXPECT_EQ(lineWindowShown, c.lineWindowShown);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        // In every case, the service's stored lines are left as they were.
        EXPECT_EQ(rows(linhasDoServico.arg(c.servico)), before);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, ARowOfAnotherSupplierThanTheEquipmentsKeepsItsSupplier)
{
    // Order 8's service: supplier 500 on BMB-101, whose own supplier is 501.
    TF_Servico_Terceiro &w = abreServicos(8);
    // The plant's service on order 8 has supplier 500 on BMB-101, whose own supplier is 501.
    ASSERT_EQ(servicos->recordCount(), 1);
    EXPECT_EQ(servicos->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asInteger(), 500);
    EXPECT_EQ(servicos->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
              QStringLiteral("TORNEARIA PRECISA LTDA"));
    EXPECT_EQ(servicos->fieldByName(QStringLiteral("NUMERO_TAG")).asString(),
              QStringLiteral("BMB-101"));

    modal.then([&](QDialog &shown) {
        activate(shown);
        EXPECT_EQ(w.DBEdit3->text(), QStringLiteral("500"));
        EXPECT_EQ(w.Q_Item_Servico_Terceiro->recordCount(), 1);
        // Only the document changes; the supplier edit is not touched.
        typeInto(w.DBEdit5, QStringLiteral("NF 4472"));
        w.B_Grava->click();
        EXPECT_FALSE(shown.isVisible());
    });
    w.AlteraRegistro(servicos.get());

    EXPECT_EQ(rows(servicosDaOrdem.arg(8)), QStringList{QStringLiteral("1|2|500|NF 4472|1200.5")});
    // Reopened from the database, so the check reads the stored supplier, not the dataset's cached
    // value.
    servicos->close();
    servicos->Open();
    EXPECT_EQ(servicos->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asInteger(), 500);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(OutsourcedServicesTest, LinesAreChangedFromTheGridAndDeletedAfterTheQuestion)
{
    TF_Servico_Terceiro &w = abreServicos(8);
    TF_Item_Servico_Terceiro &item = *w.F_Item_Servico_Terceiro;
    QStringList tipos;

    modal.then([&](QDialog &shown) {
        activate(shown);
        // Double click on the line: its window, where F3 searches the service types.
        modal.then([&](QDialog &line) {
            activate(line);
            EXPECT_EQ(item.DBEdit1->text(), QStringLiteral("10"));
            modal.then([&](QDialog &dialog) {
                auto &search = static_cast<framework::TF_PesquisaGlobal &>(dialog);
                db::Query &rows = *search.Query;
                // Column 2 of the service types is their type shown as text.
                for (rows.first(); !rows.eof(); rows.next())
                    tipos << rows.field(2).asString();
                // Picks code 20 in column 1, REBOBINAMENTO.
                ASSERT_TRUE(rows.Locate(rows.field(1).name(), 20, 0));
                search.B_OK->click();
            });
            item.DBEdit1->setFocus();
            QTest::keyClick(item.DBEdit1, Qt::Key_F3);
            EXPECT_EQ(item.DBEdit2->text(), QStringLiteral("REBOBINAMENTO"));
            item.B_Grava->click();
            EXPECT_FALSE(line.isVisible());
        });
        // ASSERT, so the call below is never made on an empty handler.
        ASSERT_NE(w.DBGrid1->onDblClick, nullptr);
        w.DBGrid1->onDblClick();
        // The changed line keeps key 1 and now stores service key 2 for code 20.
        EXPECT_EQ(rows(linhasDoServico.arg(1)), QStringList{QStringLiteral("1|2")});
        EXPECT_EQ(
            w.Q_Item_Servico_Terceiro->fieldByName(QStringLiteral("CODIGO_SERVICO")).asInteger(),
            20);

        // The two deletes take their answers in order: No keeps the line, and Yes deletes it.
        dialogs.answer({ui::mrNo, ui::mrYes});
        w.exclui->click();
        EXPECT_EQ(rows(linhasDoServico.arg(1)), QStringList{QStringLiteral("1|2")});
        w.exclui->click();
        EXPECT_TRUE(rows(linhasDoServico.arg(1)).isEmpty());
        EXPECT_TRUE(w.Q_Item_Servico_Terceiro->isEmpty());
    });
    w.AlteraRegistro(servicos.get());

    // The type's letter as text: REBOBINAMENTO is E, SOLDA is M.
    EXPECT_EQ(tipos, QStringList({QStringLiteral("Elétrico"), QStringLiteral("Mecânico")}));
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Deseja excluir registro?"),
                                            QStringLiteral("Deseja excluir registro?")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
