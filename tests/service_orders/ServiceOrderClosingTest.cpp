// The service-order closing, started from the list's "En&cerramento" and driven through the
// real windows: closing a pre-closed order with its stop times, a failure analysis and an asset
// transfer; cancelling a closing; leaving without storing; and what is refused.

#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/TF_Encerramento_Ordem_Servico.h"
#include "service_orders/TF_EncerramentoOrdemServicoAnalise.h"
#include "service_orders/TF_EncerramentoOrdemServicoTransferenciaAtivo.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "ServiceOrderFixture.h"
#include "WindowShot.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace korva::test {
namespace {

using service_orders::TF_Encerramento_Ordem_Servico;
using service_orders::TF_EncerramentoOrdemServicoAnalise;
using service_orders::TF_EncerramentoOrdemServicoTransferenciaAtivo;
using service_orders::TF_Ordem_Servico;

// The stored failure analyses, one "|"-joined row per analysis in key order, as compared by the
// tests.
const QString analysesStored =
    QStringLiteral("SELECT ID_ANALISE_FALHA, ID_FALHAS, ID_LOCAL_FALHAS, ID_CAUSA_FALHAS, "
                   "SEQUENCIAL_ORDEM_SERVICO FROM KORVA_MAN.ANALISE_FALHA ORDER BY 1");
// The stored asset transfers, in the same form as the analyses.
const QString transfersStored =
    QStringLiteral("SELECT ID_TRANSFERENCIA_ATIVO, CODIGO_EQUIPAMENTO_RET, "
                   "CODIGO_EQUIPAMENTO_INST, SEQUENCIAL_ORDEM_SERVICO, OBSERVACAO "
                   "FROM KORVA_MAN.TRANSFERENCIA_ATIVO ORDER BY 1");
// What the closing writes on an order, as the database holds it.
const QString closingStored =
    QStringLiteral("SELECT TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI'), USUARIO_ENCERRA, "
                   "KORVA.CONVERTE_NUMERO_EM_HORAS(HORARIO_PARADA_TOTAL), "
                   "KORVA.CONVERTE_NUMERO_EM_HORAS(HORARIO_PARADA_PARCIAL), OBSERVACAO, "
                   "KORVA_MAN.SITUACAO_OS(SEQUENCIAL_ORDEM_SERVICO) "
                   "FROM KORVA_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO = %1");
// Asked when a dialog is left with unsaved changes; RefusalsStoreNothing accepts it next to the
// warning it expects.
const QString saveQuestion = QStringLiteral("Dados alterados. Deseja gravar o registro?");

class ClosingTest : public ServiceOrderFixture
{
protected:
    // Defaults to the Sqlite backend; ClosingOnEachBackend passes its own backend.
    explicit ClosingTest(BackendKind kind = BackendKind::Sqlite)
        : ServiceOrderFixture(kind)
    {}

    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        captureErrors();
    }

    // The list over the plant's dates with every situation of every company.
    TF_Ordem_Servico &list()
    {
        // The list is opened and filtered on the first call only; later calls return the same
        // window with its filter already run.
        if (list_)
            return *list_;
        list_ = &openList();
        // The dates run from 1 Feb 2026 to 10 Mar 2026, and all five situation boxes are checked,
        // so every order the tests use is listed.
        list_->deValor1->setDate(QDate(2026, 2, 1));
        list_->deValor2->setDate(QDate(2026, 3, 10));
        for (QCheckBox *box : {list_->cbNovas, list_->cbAbertas, list_->cbEncerradas,
                               list_->cbFixas, list_->cbPreEncerradas})
            box->setChecked(true);
        QComboBox &companies = *list_->DBLookupComboBox1;
        // The company combo is set to the entry whose data is 0, which the list's header comment
        // calls every company.
        companies.setCurrentIndex(companies.findData(QVariant(qint64(0))));
        // Runs the filter with the settings above.
        list_->B_Filtro->click();
        return *list_;
    }

    // The list's row of the order made current.
    db::Query &row(int number)
    {
        db::Query &orders = *list().Q_Ordem_Servico;
        // EXPECT rather than ASSERT, so the query is still returned when the order is not found
        // and its current row stays where it was.
        EXPECT_TRUE(orders.Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0)) << number;
        return orders;
    }

    // "En&cerramento" on the order; `drive` acts on the closing window while it shows.
    void closing(int number, const std::function<void(TF_Encerramento_Ordem_Servico &)> &drive)
    {
        row(number);
        modal.then([this, drive](QDialog &shown) {
            activate(shown);
            // The cast assumes that the first modal window shown by b_Encerrar is the closing
            // window, which the `modal.shown()` checks confirm.
            drive(static_cast<TF_Encerramento_Ordem_Servico &>(shown));
        });
        // The click returns only after the closing window has closed, so `drive` has run by then.
        list().b_Encerrar->click();
    }

    // Types over a masked stop time from its start: a digit as typed, "_" skips a place.
    static void typeStopTime(QLineEdit *edit, const QString &keys)
    {
        edit->setFocus();
        // Home puts the cursor at the mask's start. For "1_:3_" the helper types 1, steps right,
        // skips the ':', types 3 and steps right, so "1_:3_" is displayed until the field is left.
        QTest::keyClick(edit, Qt::Key_Home);
        for (QChar key : keys) {
            if (key == u'_')
                QTest::keyClick(edit, Qt::Key_Right);
            else if (key != u':')
                QTest::keyClicks(edit, QString(key));
        }
    }

    static void typeNote(QWidget *memo, const QString &text)
    {
        memo->setFocus();
        QTest::keyClicks(memo, text);
    }

    // What the grid shows, row by row, its cells joined by "|".
    static QStringList shown(ui::GridTableView *grid)
    {
        // Reads the display text of every cell of the grid's model, in row and column order.
        QStringList rows;
        QAbstractItemModel &model = *grid->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c).data().toString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    // Column `column` (0-based) of every row a search dialog offers.
    static QStringList offered(framework::TF_PesquisaGlobal5 &search, int column)
    {
        QStringList values;
        db::Query &rows = *search.Query;
        // Walks the search query from its first row to eof, which leaves it past its last row;
        // callers move it again before picking a row.
        for (rows.first(); !rows.eof(); rows.next())
            values << rows.field(column).asString();
        return values;
    }

    // Returns the closing columns of the order whose key is `order`, one "|"-joined row.
    QStringList stored(int order) { return rows(closingStored.arg(order)); }

    void expectNoErrors() { EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString(); }

private:
    // Non-owning, and null until the first `list()` call opens the window.
    TF_Ordem_Servico *list_ = nullptr;
};

class ClosingOnEachBackend : public ClosingTest, public ::testing::WithParamInterface<BackendKind>
{
protected:
    // The backend is taken from the test parameter and passed to ClosingTest, so each
    // instantiation runs against its own backend.
    ClosingOnEachBackend()
        : ClosingTest(GetParam())
    {}
};

// ---------------------------------------------------------------------------------------------

TEST_P(ClosingOnEachBackend, PreClosedOrderIsClosedWithStopTimesAnAnalysisAndATransfer)
{
    // Taken before the closing so that, on backends other than Sqlite, the stored closing time can
    // be checked against the test's own clock.
    const QDateTime started = QDateTime::currentDateTime();
    QStringList causes;
    QStringList equipment;
    closing(5, [&](TF_Encerramento_Ordem_Servico &w) {
        EXPECT_EQ(w.windowTitle(), "Encerramento Ordem Serviço");
        EXPECT_EQ(w.B_OK->text(), "&Encerra Ordem Serviço");
        EXPECT_EQ(w.DBEdit1->text(), "00000000005");
        EXPECT_EQ(w.DBText1->text(), "TROCA DE CORREIA");
        if (GetParam() == BackendKind::Sqlite) {
            EXPECT_EQ(w.deDataEncerramento->text(), "10/03/2026 14:30"); // the workstation's
        }
        // The closing window opens on the analysis page.
        EXPECT_EQ(w.PageControl1->currentWidget(), w.tsAnalise);

        // A "_" leaves its place blank; once the field is left the blanks read as zeros, so
        // "1_:3_" becomes "10:30", the value stored at the end.
        typeStopTime(w.edtParadaTotal, QStringLiteral("1_:3_"));
        EXPECT_EQ(w.edtParadaTotal->displayText(), "1_:3_");
        leaveTo(w.edtParadaParcial);
        EXPECT_EQ(w.edtParadaTotal->text(), "10:30");
        // "0045" fills all four places and is stored as "00:45".
        typeStopTime(w.edtParadaParcial, QStringLiteral("0045"));
        leaveTo(w.DBMemo1);
        typeNote(w.DBMemo1, QStringLiteral("CORREIA TROCADA E ALINHADA"));

        // Queued before btnAdicionaAnalise is clicked; the search handler inside is queued in turn
        // before F3 is pressed.
        modal.then([&](QDialog &shown) {
            auto &analise = static_cast<TF_EncerramentoOrdemServicoAnalise &>(shown);
            activate(shown);
            EXPECT_EQ(QApplication::focusWidget(), analise.edtFalha);
            // Leaving each code field looks up its description, which is checked before the next
            // code is typed.
            typeInto(analise.edtFalha, QStringLiteral("1"));
            leaveTo(analise.edtLocal);
            EXPECT_EQ(analise.edtDescricaoFalha->text(), "VAZAMENTO");
            typeInto(analise.edtLocal, QStringLiteral("2"));
            leaveTo(analise.edtCausa);
            EXPECT_EQ(analise.edtDescricaoLocal->text(), "SELO MECANICO");
            // F3 offers the active causes; a word that matches one picks it at once.
            modal.then([&](QDialog &dialog) {
                auto &search = static_cast<framework::TF_PesquisaGlobal5 &>(dialog);
                // Column 1 of the cause search holds the descriptions; it is read before the
                // search changes the dialog's rows.
                causes = offered(search, 1);
                search.Word_Search->setText(QStringLiteral("lubri"));
                search.B_Localiza->click();
            });
            // F3 shows the search modally; the match on "lubri" closes it and fills in cause 2,
            // with no OK click.
            QTest::keyClick(analise.edtCausa, Qt::Key_F3);
            EXPECT_EQ(analise.edtCausa->text(), "2");
            EXPECT_EQ(analise.edtDescricaoCausa->text(), "FALTA DE LUBRIFICACAO");
            EXPECT_FALSE(saveWindowShot(shown, QStringLiteral("F_EncerramentoOrdemServicoAnalise"))
                             .isEmpty());
            // Saves the analysis line and closes the dialog, so btnAdicionaAnalise returns.
            analise.B_Grava->click();
        });
        w.btnAdicionaAnalise->click();
        // The grid shows the failure, location and cause codes, each followed by its description.
        EXPECT_EQ(shown(w.grdAnalise),
                  QStringList{"1|VAZAMENTO|2|SELO MECANICO|2|FALTA DE LUBRIFICACAO"});

        // The transfer page is made current before its add button is used.
        w.PageControl1->setCurrentWidget(w.tsTransferencia);
        modal.then([&](QDialog &shown) {
            auto &transferencia =
                static_cast<TF_EncerramentoOrdemServicoTransferenciaAtivo &>(shown);
            activate(shown);
            typeInto(transferencia.edtRetirado, QStringLiteral("BMB-101"));
            leaveTo(transferencia.edtInstalado);
            EXPECT_EQ(transferencia.edtDescricaoRetirado->text(), "BOMBA CENTRIFUGA 101");
            modal.then([&](QDialog &dialog) {
                auto &search = static_cast<framework::TF_PesquisaGlobal5 &>(dialog);
                equipment = offered(search, 1);
                // Locating by the name of column 1 moves the search to MTR-101, and B_OK then
                // picks that row.
                ASSERT_TRUE(search.Query->Locate(search.Query->field(1).name(),
                                                 QStringLiteral("MTR-101"), 0));
                search.B_OK->click();
            });
            transferencia.btnInstalado->click();
            EXPECT_EQ(transferencia.edtInstalado->text(), "MTR-101");
            EXPECT_EQ(transferencia.edtDescricaoInstalado->text(), "MOTOR ELETRICO 101");
            typeNote(transferencia.mmObservacao, QStringLiteral("MOTOR RESERVA"));
            EXPECT_FALSE(saveWindowShot(
                             shown, QStringLiteral("F_EncerramentoOrdemServicoTransferenciaAtivo"))
                             .isEmpty());
            transferencia.B_Grava->click();
        });
        w.btnAdicionaTransferencia->click();
        // The tags are shown by key: BMB-101 as 2 and MTR-101 as 3, the same keys stored in the
        // transfer row.
        EXPECT_EQ(shown(w.grdTransferencia),
                  QStringList{"2|BOMBA CENTRIFUGA 101|3|MOTOR ELETRICO 101"});
        EXPECT_FALSE(saveWindowShot(w, QStringLiteral("F_Encerramento_Ordem_Servico")).isEmpty());

        // Answers the confirmation asked before the closing, checked in `dialogs.texts()` below.
        dialogs.answer({ui::mrOk});
        w.B_OK->click();
        EXPECT_FALSE(w.isVisible());
    });

    // Only active rows were offered: the inactive cause and the deactivated compressor not.
    EXPECT_EQ(causes, QStringList({"DESGASTE NATURAL", "FALTA DE LUBRIFICACAO"}));
    EXPECT_EQ(equipment, QStringList({"BMB-101", "FUN-01", "MTR-101"}));
    // Analysis 1, with failure 1, location 2 and cause 2, on order 5.
    EXPECT_EQ(rows(analysesStored), QStringList{"1|1|2|2|5"});
    EXPECT_EQ(rows(transfersStored), QStringList{"1|2|3|5|MOTOR RESERVA"});

    const QStringList closed = stored(5);
    ASSERT_EQ(closed.size(), 1);
    const QStringList columns = closed.first().split(u'|');
    // The date is skipped here because it depends on the backend; the rest holds the user, both
    // stop times, the note and situation "E".
    EXPECT_EQ(columns.mid(1),
              QStringList({"DEMO", "10:30", "00:45", "CORREIA TROCADA E ALINHADA", "E"}));
    if (GetParam() == BackendKind::Sqlite) {
        EXPECT_EQ(columns.first(), "10/03/2026 14:30");
    } else {
        // The stored date has only minutes, so it is parsed back and compared in seconds with the
        // times taken around the test.
        const QDateTime at = QDateTime::fromString(columns.first(), "dd/MM/yyyy HH:mm");
        EXPECT_GE(at.secsTo(started), 0) << columns.first().toStdString();
        EXPECT_LE(at.secsTo(QDateTime::currentDateTime()), 120) << columns.first().toStdString();
    }

    // The list ran Localizar again and shows what the database reports.
    EXPECT_EQ(text(row(5), "DESCRICAO_SITUACAO"), "Encerrada");
    // Each window is listed once, in the order it was shown; the two searches are the F3 search
    // and the btnInstalado search.
    EXPECT_EQ(modal.shown(),
              QStringList({"F_Encerramento_Ordem_Servico", "F_EncerramentoOrdemServicoAnalise",
                           "F_PesquisaGlobal5", "F_EncerramentoOrdemServicoTransferenciaAtivo",
                           "F_PesquisaGlobal5"}));
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirma encerramento dessa Ordem Serviço?"});
    expectNoErrors();
}

TEST_P(ClosingOnEachBackend, ClosedOrderIsLockedAndItsCancellationReadsTheSituationBack)
{
    QString situationShown;
    closing(3, [&](TF_Encerramento_Ordem_Servico &w) {
        // On a closed order the main button offers cancelling the closing.
        EXPECT_EQ(w.B_OK->text(), "Cancela &Encerramento");
        EXPECT_EQ(w.deDataEncerramento->text(), "21/02/2026 16:00"); // the order's own
        // Each editor must be either disabled or a read-only QLineEdit; `qobject_cast` gives null
        // for widgets that are not line edits, so those must be disabled.
        for (QWidget *editor : std::initializer_list<QWidget *>{
                 w.deDataEncerramento, w.edtParadaTotal, w.edtParadaParcial, w.DBMemo1,
                 w.btnAdicionaAnalise, w.btnAlteraAnalise, w.btnExcluiAnalise,
                 w.btnAdicionaTransferencia, w.btnAlteraTransferencia, w.btnExcluiTransferencia})
            EXPECT_TRUE(!editor->isEnabled() || (qobject_cast<QLineEdit *>(editor) &&
                                                 qobject_cast<QLineEdit *>(editor)->isReadOnly()))
                << editor->objectName().toStdString();
        EXPECT_TRUE(w.B_OK->isEnabled());
        EXPECT_TRUE(w.grdAnalise->isEnabled()); // still read and scrolled
        EXPECT_FALSE(
            saveWindowShot(w, QStringLiteral("F_Encerramento_Ordem_Servico_Encerrada")).isEmpty());

        // No: nothing changes and the window stays.
        dialogs.answer({ui::mrNo});
        w.B_OK->click();
        EXPECT_TRUE(w.isVisible());
        dialogs.answer({ui::mrYes});
        w.B_OK->click();
        EXPECT_FALSE(w.isVisible());
        // Read inside the handler, after the cancellation and before `closing` returns, from the
        // list's current row.
        situationShown = text(*list().Q_Ordem_Servico, "SITUACAO");
    });

    // Nothing booked and never pre-closed: the database now reports the order as new. The user
    // who had closed it stays recorded.
    EXPECT_EQ(situationShown, "N");
    // In query order: empty date, user DEMO, empty stop times and note, and situation N.
    EXPECT_EQ(stored(3), QStringList{"|DEMO||||N"});
    EXPECT_EQ(text(row(3), "DESCRICAO_SITUACAO"), "Nova");
    const QString question =
        QStringLiteral("Ordem Serviço já Encerrada! Deseja Cancelar Encerramento?");
    EXPECT_EQ(dialogs.texts(), QStringList({question, question}));
    expectNoErrors();
}

// A statement failing anywhere in a closing or in its cancellation stores nothing, and the
// window stays open on the order as it is stored.
TEST_P(ClosingOnEachBackend, ClosingAndItsCancellationAreAllOrNothingAtEveryStatement)
{
    // The loop arms a fault on statement n of the module's database for n = 1, 2 and so on. If the
    // fault is still pending after the click, the operation ran fewer than n statements, so it
    // completed with no fault and the loop for that order stops.
    db::Database &moduleDatabase = db::Database::byName(db::DataBaseName);
    for (const int number : {5, 3}) { // pre-closed, then closed
        SCOPED_TRACE(number);
        int failures = 0;
        for (int n = 1; n < 40; ++n) {
            SCOPED_TRACE(n);
            const QStringList before = stored(number);
            const QString situationBefore = text(row(number), "SITUACAO");
            bool whole = false;
            errors.clear();
            closing(number, [&](TF_Encerramento_Ordem_Servico &w) {
                // Order 3 is asked the cancellation question with Yes/No, and order 5 the closing
                // confirmation with OK.
                dialogs.answer({number == 3 ? ui::mrYes : ui::mrOk});
                moduleDatabase.failStatement(n);
                w.B_OK->click();
                whole = moduleDatabase.statementFaultPending();
                // Clears a fault that was never reached, so it cannot fail the queries made by the
                // checks that follow.
                moduleDatabase.clearStatementFault();
                if (whole)
                    return;
                EXPECT_TRUE(w.isVisible());
                // Each failed run must raise exactly one error and store nothing.
                EXPECT_EQ(errors.size(), 1);
                EXPECT_EQ(stored(number), before);
                // The list's row must still show the situation it had before the click.
                EXPECT_EQ(text(*list().Q_Ordem_Servico, "SITUACAO"), situationBefore);
                w.B_Sair->click();
            });
            // The run that completed with no fault must have stored something and raised no error.
            if (whole) {
                EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
                EXPECT_NE(stored(number), before);
                break;
            }
            ++failures;
        }
        // failures counts the statements that were failed one by one before the run that
        // completed; for example, an operation of four statements fails at n = 1 to 4 and
        // completes at n = 5, giving four. At least three are required for the cancellation and at
        // least one for the closing.
        EXPECT_GE(failures, number == 3 ? 3 : 1);
    }
}

// Runs ClosingOnEachBackend once for each backend in `allBackends()`, naming each instance with
// `BackendName()`.
INSTANTIATE_TEST_SUITE_P(Backends, ClosingOnEachBackend, ::testing::ValuesIn(allBackends()),
                         BackendName());

TEST_F(ClosingTest, LeavingAfterEditingStoresNothing)
{
    closing(5, [&](TF_Encerramento_Ordem_Servico &w) {
        typeStopTime(w.edtParadaTotal, QStringLiteral("0230"));
        leaveTo(w.DBMemo1);
        typeNote(w.DBMemo1, QStringLiteral("NAO GRAVAR"));
        w.B_Sair->click();
        EXPECT_FALSE(w.isVisible());
    });
    db::Query &order = row(5);
    // The list's row is back in Browse with no pending updates, so the edits made in the window
    // were dropped.
    EXPECT_EQ(order.state(), db::DatasetState::Browse);
    EXPECT_FALSE(order.updatesPending());
    // Nothing of the closing is stored, and the order is still in situation P.
    EXPECT_EQ(stored(5), QStringList{"|||||P"});
    // Leaving the closing window after editing asks no question.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    expectNoErrors();
}

TEST_F(ClosingTest, PageRowsAreChangedByDoubleClickAndDeletedAfterTheQuestion)
{
    // The rows are inserted before the window opens so that both pages show them; the expectations
    // assume the sequences give keys 1 and 2.
    for (const char *sql : {"INSERT INTO KORVA_MAN.ANALISE_FALHA VALUES "
                            "(KORVA_MAN.SQ_ANALISE_FALHA.NEXTVAL, 1, 1, 1, 5)",
                            "INSERT INTO KORVA_MAN.ANALISE_FALHA VALUES "
                            "(KORVA_MAN.SQ_ANALISE_FALHA.NEXTVAL, 2, 2, 2, 5)",
                            "INSERT INTO KORVA_MAN.TRANSFERENCIA_ATIVO VALUES "
                            "(KORVA_MAN.SQ_TRANSFERENCIA_ATIVO.NEXTVAL, 2, 3, 5, 'MOTOR RESERVA')"})
        execute(QString::fromUtf8(sql));

    closing(5, [&](TF_Encerramento_Ordem_Servico &w) {
        EXPECT_EQ(shown(w.grdAnalise),
                  QStringList({"1|VAZAMENTO|1|MANCAL|1|DESGASTE NATURAL",
                               "2|RUIDO EXCESSIVO|2|SELO MECANICO|2|FALTA DE LUBRIFICACAO"}));
        // No keeps the first analysis; Yes deletes it.
        dialogs.answer({ui::mrNo});
        w.btnExcluiAnalise->click();
        EXPECT_EQ(shown(w.grdAnalise).size(), 2);
        dialogs.answer({ui::mrYes});
        w.btnExcluiAnalise->click();
        EXPECT_EQ(shown(w.grdAnalise),
                  QStringList{"2|RUIDO EXCESSIVO|2|SELO MECANICO|2|FALTA DE LUBRIFICACAO"});

        w.PageControl1->setCurrentWidget(w.tsTransferencia);
        // Queued before the double click, which opens the transfer dialog on the clicked row.
        modal.then([&](QDialog &dialog) {
            auto &t = static_cast<TF_EncerramentoOrdemServicoTransferenciaAtivo &>(dialog);
            activate(dialog);
            EXPECT_EQ(t.edtRetirado->text(), "BMB-101");
            EXPECT_EQ(t.edtInstalado->text(), "MTR-101");
            typeInto(t.edtInstalado, QStringLiteral("FUN-01"));
            leaveTo(t.mmObservacao);
            EXPECT_EQ(t.edtDescricaoInstalado->text(), "FUNDICAO - LINHA 1");
            t.B_Grava->click();
        });
        QApplication::processEvents(); // the page laid out
        // Aims at column 1 of the first row; the single click selects the row before the double
        // click opens it.
        const QRect cell = w.grdTransferencia->visualRect(w.grdTransferencia->model()->index(0, 1));
        QTest::mouseClick(w.grdTransferencia->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.grdTransferencia->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(shown(w.grdTransferencia),
                  QStringList{"2|BOMBA CENTRIFUGA 101|1|FUNDICAO - LINHA 1"});
        w.B_Sair->click();
    });

    // The lines are stored by their dialogs; the order itself is left as it was.
    EXPECT_EQ(rows(analysesStored), QStringList{"2|2|2|2|5"});
    // The installed key changed from 3 to 1, which is FUN-01; the transfer key and the note are
    // unchanged.
    EXPECT_EQ(rows(transfersStored), QStringList{"1|2|1|5|MOTOR RESERVA"});
    EXPECT_EQ(stored(5), QStringList{"|||||P"});
    // Only two windows are counted; the delete questions are message dialogs, not windows in this
    // list.
    EXPECT_EQ(modal.shown(), QStringList({"F_Encerramento_Ordem_Servico",
                                          "F_EncerramentoOrdemServicoTransferenciaAtivo"}));
    EXPECT_EQ(dialogs.texts(),
              QStringList({"Deseja excluir registro?", "Deseja excluir registro?"}));
    expectNoErrors();
}

TEST_F(ClosingTest, RefusalsStoreNothing)
{
    using Analise = TF_EncerramentoOrdemServicoAnalise;
    using Transferencia = TF_EncerramentoOrdemServicoTransferenciaAtivo;
    // Each refusal stops with its warning and leaves the dialog open; the user then clears what
    // was refused and leaves without saving.
    const auto analysis = [this](const std::function<void(Analise &)> &drive) {
        // Builds a closing-window driver that opens a new analysis, runs `drive` in it, answers No
        // to any save question, leaves the dialog, and then leaves the closing window.
        return [this, drive](TF_Encerramento_Ordem_Servico &w) {
            modal.then([this, drive](QDialog &shown) {
                activate(shown);
                drive(static_cast<Analise &>(shown));
                EXPECT_TRUE(shown.isVisible());
                // The No is for the save question that leaving may ask; the check on the message
                // texts allows it.
                dialogs.answer({ui::mrNo});
                static_cast<Analise &>(shown).B_Sair->click();
            });
            w.btnAdicionaAnalise->click();
            w.B_Sair->click();
        };
    };
    const auto transfer = [this](const std::function<void(Transferencia &)> &drive) {
        return [this, drive](TF_Encerramento_Ordem_Servico &w) {
            modal.then([this, drive](QDialog &shown) {
                activate(shown);
                drive(static_cast<Transferencia &>(shown));
                EXPECT_TRUE(shown.isVisible());
                dialogs.answer({ui::mrNo});
                static_cast<Transferencia &>(shown).B_Sair->click();
            });
            w.btnAdicionaTransferencia->click();
            w.B_Sair->click();
        };
    };
    // A code typed and left, refused on the spot; cleared before leaving.
    const auto inactiveCode = [&](ui::DBEdit *Analise::*edit, ui::DBEdit *Analise::*next) {
        return analysis([this, edit, next](Analise &a) {
            typeInto(a.*edit, QStringLiteral("3"));
            leaveTo(a.*next);
            // Lets the refusal's pending events run before focus is checked; the refused field
            // must take focus back.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), a.*edit);
            // Clearing the refused code keeps the exit from raising the warning again, since
            // exactly one is expected.
            typeInto(a.*edit, QString());
        });
    };

    // One refusal: `before` and `after` change the database around it and undo the change, `drive`
    // acts on the closing window, and `windows` is how many modal windows must have been shown.
    struct Refusal
    {
        const char *what;
        std::function<void()> before;
        std::function<void(TF_Encerramento_Ordem_Servico &)> drive; // none: no window
        QString warning;
        std::function<void()> after;
        int windows = 2; // the closing window and the dialog
    };
    const Refusal refusals[] = {
        {"inactive equipment tag", nullptr, transfer([this](Transferencia &t) {
             typeInto(t.edtRetirado, QStringLiteral("CMP-900"));
             leaveTo(t.edtInstalado);
             QApplication::processEvents();
             EXPECT_EQ(t.edtRetirado->text(), QString()); // the tag is cleared
         }),
         QStringLiteral("Equipamento não cadastrado no Sistema!"), nullptr},
        {"equipment deactivated before the save", nullptr, transfer([this](Transferencia &t) {
             typeInto(t.edtRetirado, QStringLiteral("BMB-101"));
             leaveTo(t.edtInstalado);
             typeInto(t.edtInstalado, QStringLiteral("MTR-101"));
             leaveTo(t.mmObservacao);
             // The tag is deactivated after both tags were accepted, so the refusal comes from the
             // check made on save. The `after` step sets it active again for the later cases.
             execute(QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET ESTADO = 'D' "
                                    "WHERE NUMERO_TAG = 'MTR-101'"));
             t.B_Grava->click();
             EXPECT_EQ(QApplication::focusWidget(), t.edtInstalado);
             typeInto(t.edtInstalado, QString());
         }),
         QStringLiteral("Equipamento não cadastrado no Sistema!"),
         [this] {
             execute(QStringLiteral("UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET ESTADO = 'A' "
                                    "WHERE NUMERO_TAG = 'MTR-101'"));
         }},
        {"inactive failure", nullptr, inactiveCode(&Analise::edtFalha, &Analise::edtLocal),
         QStringLiteral("Falha não cadastrada no Sistema!"), nullptr},
        {"inactive location", nullptr, inactiveCode(&Analise::edtLocal, &Analise::edtCausa),
         QStringLiteral("Local da Falha não cadastrada no Sistema!"), nullptr},
        {"inactive cause", nullptr, inactiveCode(&Analise::edtCausa, &Analise::edtFalha),
         QStringLiteral("Causa da Falha não cadastrada no Sistema!"), nullptr},
        {"cause deactivated before the save", nullptr, analysis([this](Analise &a) {
             for (ui::DBEdit *edit : {a.edtFalha, a.edtLocal, a.edtCausa}) {
                 typeInto(edit, QStringLiteral("1"));
                 // Each of the three fields gets code 1 and is left, for edtFalha to edtLocal and
                 // for the others back to edtFalha, so that each lookup runs.
                 leaveTo(a.edtFalha == edit ? a.edtLocal : a.edtFalha);
             }
             // Deactivated only after the lookups have passed; the `after` step restores it so the
             // later cases see cause 1 active.
             execute(QStringLiteral("UPDATE KORVA_MAN.CAUSA_FALHAS SET ATIVO = 0 "
                                    "WHERE ID_CAUSA_FALHAS = 1"));
             a.B_Grava->click();
             EXPECT_EQ(QApplication::focusWidget(), a.edtCausa);
             typeInto(a.edtCausa, QString());
         }),
         QStringLiteral("Causa da Falha não cadastrada no Sistema!"),
         [this] {
             execute(QStringLiteral("UPDATE KORVA_MAN.CAUSA_FALHAS SET ATIVO = 1 "
                                    "WHERE ID_CAUSA_FALHAS = 1"));
         }},
        {"closing date emptied", nullptr,
         [](TF_Encerramento_Ordem_Servico &w) {
             // Only the closing window is shown in this case, so `windows` is 1.
             typeInto(w.deDataEncerramento, QString());
             w.B_OK->click(); // refused before the confirmation is asked
             EXPECT_TRUE(w.isVisible());
             w.B_Sair->click();
         },
         QStringLiteral("É obrigatório informar a Data de Encerramento!"), nullptr, 1},
        {"no update right",
         [this] { execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 1, 0); END;")); },
         nullptr, QStringLiteral("Você não tem permissão para alterar registros."),
         [this] { execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 0, 0); END;")); },
         0},
    };

    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        dialogs.clear();
        // `modal.shown()` grows over the whole test, so each case counts only the windows added
        // since it started.
        const qsizetype windowsBefore = modal.shown().size();
        if (refusal.before)
            refusal.before();
        if (refusal.drive) {
            closing(5, refusal.drive);
        } else {
            // Without a driver no handler is queued, so the order is made current and its button
            // clicked directly.
            row(5);
            list().b_Encerrar->click();
        }
        if (refusal.after)
            refusal.after();

        const QStringList texts = dialogs.texts();
        // The warning must appear exactly once, and the only other texts allowed are save
        // questions.
        EXPECT_EQ(texts.count(refusal.warning), 1) << texts.join(u'\n').toStdString();
        EXPECT_EQ(texts.size() - texts.count(refusal.warning) - texts.count(saveQuestion), 0)
            << texts.join(u'\n').toStdString();
        EXPECT_EQ(modal.shown().size() - windowsBefore, refusal.windows);
        // Every case must leave the analyses and transfers empty and the order untouched.
        EXPECT_TRUE(rows(analysesStored).isEmpty());
        EXPECT_TRUE(rows(transfersStored).isEmpty());
        EXPECT_EQ(stored(5), QStringList{"|||||P"});
    }
    expectNoErrors();
}

TEST_F(ClosingTest, ClosingAnOrderSomeoneElseClosedMeanwhileStoresNothing)
{
    closing(5, [&](TF_Encerramento_Ordem_Servico &w) {
        typeNote(w.DBMemo1, QStringLiteral("NAO GRAVAR"));
        // The order is closed directly in the database after the window has read it.
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET DATA_ENCERRAMENTO = "
                               "TO_DATE('2026-03-10 09:00', 'YYYY-MM-DD HH24:MI'), "
                               "USUARIO_ENCERRA = 'CMENDES' WHERE SEQUENCIAL_ORDEM_SERVICO = 5"));
        dialogs.answer({ui::mrOk});
        w.B_OK->click();

        // Refused through the error window; the window stays, still offering the closing.
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QStringLiteral("Releia os dados")))
            << errors.first().toStdString();
        EXPECT_EQ(w.B_OK->text(), "&Encerra Ordem Serviço");
        // After the refusal the list's row is in Edit with its closing date still null.
        EXPECT_EQ(list().Q_Ordem_Servico->state(), db::DatasetState::Edit);
        EXPECT_TRUE(
            list().Q_Ordem_Servico->fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull());
        w.B_Sair->click();
    });
    EXPECT_FALSE(list().Q_Ordem_Servico->updatesPending());
    // Only the other user's closing is stored; the note typed here is not.
    EXPECT_EQ(stored(5), QStringList{"10/03/2026 09:00|CMENDES||||E"});
}

// Another user stored another field of the order after the window read it: the closing is
// refused and stores nothing, and the window keeps what was typed for another try.
TEST_F(ClosingTest, ClosingAnOrderSomeoneElseChangedMeanwhileKeepsTheTyping)
{
    closing(5, [&](TF_Encerramento_Ordem_Servico &w) {
        typeNote(w.DBMemo1, QStringLiteral("TROCADA A CORREIA"));
        // A field the closing window does not edit is changed directly in the database; the
        // closing is still refused.
        execute(QStringLiteral("UPDATE KORVA_MAN.ORDEM_SERVICO SET OBRA = 'OB-5' "
                               "WHERE SEQUENCIAL_ORDEM_SERVICO = 5"));
        dialogs.answer({ui::mrOk});
        w.B_OK->click();

        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QStringLiteral("Releia os dados")))
            << errors.first().toStdString();
        // The typed note survives the refusal.
        EXPECT_EQ(w.DBMemo1->toPlainText(), QStringLiteral("TROCADA A CORREIA"));
        EXPECT_EQ(w.B_OK->text(), "&Encerra Ordem Serviço");
        w.B_Sair->click();
    });
    EXPECT_FALSE(list().Q_Ordem_Servico->updatesPending());
    EXPECT_EQ(stored(5), QStringList{"|||||P"});
    // The other user's change is kept.
    EXPECT_EQ(value(QStringLiteral("SELECT OBRA FROM KORVA_MAN.ORDEM_SERVICO "
                                   "WHERE SEQUENCIAL_ORDEM_SERVICO = 5"))
                  .toString(),
              QStringLiteral("OB-5"));
}

TEST_F(ClosingTest, CancellingStoresBothChangesOrNeither)
{
    // The second store of the cancellation (the situation read back) is refused by the database;
    // the row version's own update goes through.
    QSqlQuery trigger(QSqlDatabase::database(host.connectionName()));
    // The trigger aborts any update of the order that leaves the closing date null both before and
    // after and keeps the row version, which is the second write of the cancellation as the
    // comment above describes.
    ASSERT_TRUE(trigger.exec(QStringLiteral(
        "CREATE TRIGGER RECUSA_SEGUNDA_GRAVACAO BEFORE UPDATE ON KORVA_MAN__ORDEM_SERVICO "
        "WHEN OLD.DATA_ENCERRAMENTO IS NULL AND NEW.DATA_ENCERRAMENTO IS NULL "
        "AND NEW.VERSAO_REGISTRO = OLD.VERSAO_REGISTRO "
        "BEGIN SELECT RAISE(ABORT, 'segunda gravação recusada'); END")))
        << trigger.lastError().text().toStdString();

    closing(3, [&](TF_Encerramento_Ordem_Servico &w) {
        dialogs.answer({ui::mrYes});
        w.B_OK->click();
        // The refused cancellation raises one error and leaves the window open.
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QStringLiteral("segunda gravação recusada")))
            << errors.first().toStdString();
        // The row shows the order as it is still stored: closed, the cancellation on offer.
        db::Query &order = *list().Q_Ordem_Servico;
        EXPECT_EQ(order.state(), db::DatasetState::Edit);
        EXPECT_FALSE(order.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull());
        EXPECT_EQ(text(order, "SITUACAO"), "E");
        w.B_Sair->click();
    });
    // The date and situation "E" are still stored, so the first write of the cancellation was not
    // kept either.
    EXPECT_EQ(stored(3), QStringList{"21/02/2026 16:00|DEMO||||E"});
}

} // namespace
} // namespace korva::test
