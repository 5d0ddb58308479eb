// The equipment exchange a pre-closing may record ("Transferência Objeto Custo"): through the
// real dialog, its refusals, all or nothing at every statement, and with its writer killed.

#include "ExchangeRoundTrip.h"
#include "framework/NumEdit.h"
#include "framework/TF_PesquisaGlobal.h"
#include "module/Session.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/TF_Transferencia_Objeto_Custo.h"
#include "ServiceOrderFixture.h"
#include "StatementLog.h"
#include "WindowShot.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QToolBar>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace korva::test {
namespace {

using service_orders::TF_Transferencia_Objeto_Custo;

// Besides the fixture's plant (BMB-101, key 2, code 1010, in FUN-01 with its component
// MTR-101), a second line with a pump of two components and a spare pump:
//   5 FUN-02  code 2000  FUNDICAO - LINHA 2     root, cost object 100
//   6 BMB-201 code 2010  BOMBA CENTRIFUGA 201   in 5, cost object 100, EPI 1, measure 2,
//                                               priority 1, risk 1
//   7 MTR-201 code 2011  MOTOR ELETRICO 201     in 6, cost object 100
//   8 ACP-201 code 2012  ACOPLAMENTO 201        in 6, cost object 100
//   9 BMB-900 code 9000  BOMBA RESERVA          no parent, no components, cost object 300
// and order 10 on BMB-201. (Kept here: the other screens' tests count the fixture's
// equipment.)
const char *const spareSql[] = {
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '2000', 'FUN-02', 'FUNDICAO - LINHA 2', 'A', NULL, "
    "100, 1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
    "SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_PRIORIDADE) "
    "VALUES (KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '2010', 'BMB-201', 'BOMBA CENTRIFUGA 201', "
    "'A', 5, 100, 1, 1, 1, 2, 1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '2011', 'MTR-201', 'MOTOR ELETRICO 201', 'A', 6, "
    "100, 1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '2012', 'ACP-201', 'ACOPLAMENTO 201', 'A', 6, 100, "
    "1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '9000', 'BMB-900', 'BOMBA RESERVA', 'A', NULL, 300, "
    "1)",
    "INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, NUMERO_ORDEM_SERVICO, "
    "DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO, "
    "SEQUENCIAL_PROCEDIMENTO_PADRAO, SEQUENCIAL_TIPO_MANUTENCAO, SEQUENCIAL_OBJETO_INDUSTRIA, "
    "DATA_ABERTURA, CODIGO_EMPRESA) VALUES (KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL, 10, "
    "'TROCA DA BOMBA 201', 100, 10, 1, 1, 6, TO_DATE('2026-03-09 08:00', 'YYYY-MM-DD HH24:MI'), "
    "1)",
};

// Per equipment "key|parent|cost object|EPI|measure|priority|risk", then per recommendation
// row "R key|EPI|measure|priority|risk": everything an exchange may touch.
const QString plantDump = QStringLiteral(
    "SELECT SEQUENCIAL_OBJETO_INDUSTRIA, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, "
    "SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_PRIORIDADE, SEQUENCIAL_RISCO "
    "FROM KORVA_MAN.OBJETO_INDUSTRIA ORDER BY 1");
const QString recommendationDump = QStringLiteral(
    "SELECT 'R ' || SEQUENCIAL_OBJETO_INDUSTRIA, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, "
    "SEQUENCIAL_PRIORIDADE, SEQUENCIAL_RISCO FROM KORVA_MAN.RECOMENDACOES ORDER BY 1");

class EquipmentExchangeTest : public ServiceOrderFixture
{
protected:
    explicit EquipmentExchangeTest(BackendKind kind = BackendKind::Sqlite)
        : ServiceOrderFixture(kind)
    {}

    void SetUp() override
    {
        ServiceOrderFixture::SetUp();
        for (const char *sql : spareSql)
            execute(QString::fromUtf8(sql));
        captureErrors();
    }

    QStringList plant() { return rows(plantDump) + rows(recommendationDump); }

    // Shows the dialog for an order as the list does, drives it, and gives its OK mark.
    bool runDialog(double order, const std::function<void(TF_Transferencia_Objeto_Custo &)> &drive,
                   int *result = nullptr)
    {
        TF_Transferencia_Objeto_Custo dialog;
        dialog.xSequencial_Ordem_Servico = order;
        modal.then([&](QDialog &window) {
            activate(window);
            drive(dialog);
        });
        const int shown = dialog.ShowModal();
        if (result)
            *result = shown;
        return dialog.OK;
    }

    // "code description" of a recommendation row.
    static QString recommendation(const TF_Transferencia_Objeto_Custo::RecommendationRow &row)
    {
        return row.code->text() + u' ' + row.description->text();
    }
};

class EquipmentExchangeBackendTest : public EquipmentExchangeTest,
                                     public ::testing::WithParamInterface<BackendKind>
{
protected:
    EquipmentExchangeBackendTest()
        : EquipmentExchangeTest(GetParam())
    {}
};

INSTANTIATE_TEST_SUITE_P(Backends, EquipmentExchangeBackendTest, ::testing::ValuesIn(allBackends()),
                         BackendName());

// BMB-101 (order 1) leaves its place in FUN-01 for BMB-201 of FUN-02: they swap parents and
// components, the removed pump gets the cost object typed, the installed one the removed one's,
// and each stores the recommendations of its group.
TEST_P(EquipmentExchangeBackendTest, ExchangeSwapsPlacesComponentsCostObjectsAndStoresAdvice)
{
    const QStringList before = plant();
    int result = 0;
    const bool ok = runDialog(
        1,
        [&](TF_Transferencia_Objeto_Custo &w) {
            EXPECT_EQ(w.focusWidget(), w.ed_Atual_Objeto_Custo_Novo);
            EXPECT_EQ(w.ed_Atual_Equipamento->text() + " " +
                          w.ed_Atual_Equipamento_Descricao->text(),
                      QStringLiteral("1010 BOMBA CENTRIFUGA 101"));
            EXPECT_EQ(w.ed_Atual_Objeto_Custo->text() + " " +
                          w.ed_Atual_Objeto_Custo_Descricao->text(),
                      QStringLiteral("200 UTILIDADES"));
            EXPECT_EQ(w.ed_Novo_Objeto_Custo_Novo->text() + " " +
                          w.ed_Novo_Objeto_Custo_Novo_Descricao->text(),
                      QStringLiteral("200 UTILIDADES"));
            QStringList advice;
            for (const auto &row : w.Atual_Recomendacoes)
                advice << recommendation(row);
            EXPECT_EQ(advice, (QStringList{"2 CINTO DE SEGURANCA", "1 BLOQUEIO ELETRICO",
                                           "2 URGENTE", "2 MEDIO"}));

            typeInto(w.ed_Atual_Objeto_Custo_Novo, QStringLiteral("300"));
            leaveTo(w.ed_Novo_Equipamento_Novo);
            EXPECT_EQ(w.ed_Atual_Objeto_Custo_Novo_Descricao->text(), QStringLiteral("LAMINADOR"));
            typeInto(w.ed_Novo_Equipamento_Novo, QStringLiteral("2010"));
            leaveTo(w.Atual_Recomendacoes[3].code);
            EXPECT_EQ(w.ed_Novo_Equipamento_Novo_Descricao->text() + " / " +
                          w.ed_Novo_Objeto_Custo_Atual->text() + " " +
                          w.ed_Novo_Objeto_Custo_Atual_Descricao->text(),
                      QStringLiteral("BOMBA CENTRIFUGA 201 / 100 MANUTENCAO MECANICA"));
            advice.clear();
            for (const auto &row : w.Novo_Recomendacoes)
                advice << recommendation(row);
            EXPECT_EQ(advice,
                      (QStringList{"1 LUVAS E OCULOS", "2 ISOLAR AREA", "1 NORMAL", "1 BAIXO"}));

            // The removed pump's risk changes to ALTO; the new pump's measure to a code that
            // is in no row, which stores an empty key.
            typeInto(w.Atual_Recomendacoes[3].code, QStringLiteral("3"));
            leaveTo(w.Novo_Recomendacoes[1].code);
            EXPECT_EQ(recommendation(w.Atual_Recomendacoes[3]), QStringLiteral("3 ALTO"));
            typeInto(w.Novo_Recomendacoes[1].code, QStringLiteral("9"));
            leaveTo(w.ed_Atual_Objeto_Custo_Novo);
            EXPECT_EQ(recommendation(w.Novo_Recomendacoes[1]), QStringLiteral("9 "));

            EXPECT_FALSE(
                saveWindowShot(w, QStringLiteral("F_Transferencia_Objeto_Custo")).isEmpty());
            dialogs.answer({ui::mrYes});
            w.SpeedButton1->click();
        },
        &result);
    EXPECT_TRUE(ok);
    EXPECT_EQ(result, ui::mrOk);
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirma Transferência do Equipamento?"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // Key|parent|cost object|EPI|measure|priority|risk; keys of the code tables = their codes.
    QStringList after = before;
    after[1] = QStringLiteral("2|5|300|2|1|2|3"); // BMB-101: FUN-02's place, risk 3
    after[2] = QStringLiteral("3|6|200|1|2|1|3"); // MTR-101 now under BMB-201
    after[5] = QStringLiteral("6|1|200|1||1|1");  // BMB-201: FUN-01's place, measure empty
    after[6] = QStringLiteral("7|2|100||||");     // MTR-201 and ACP-201 under BMB-101
    after[7] = QStringLiteral("8|2|100||||");
    EXPECT_EQ(before[2], QStringLiteral("3|2|200|1|2|1|3"));
    EXPECT_EQ(before[6], QStringLiteral("7|6|100||||"));
    const int r = int(rows(plantDump).size());
    after[r + 1] = QStringLiteral("R 2|2|1|2|3");
    after[r + 5] = QStringLiteral("R 6|1||1|1");
    EXPECT_EQ(plant(), after);
}

// Failing each statement of the exchange in turn (the fault switch of the connection), the
// touched tables stay exactly as before, until the first run that fails none.
TEST_P(EquipmentExchangeBackendTest, ExchangeIsAllOrNothingAtEveryStatement)
{
    db::Database &data = db::Database::byName(db::DataBaseName);
    const QStringList before = plant();
    int failed = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        data.failStatement(n);
        try {
            service_orders::exchangeEquipment(round_trip::forth());
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("Falha provocada para teste: o comando não foi executado."));
            EXPECT_FALSE(data.inTransaction());
            EXPECT_EQ(plant(), before);
            ++failed;
            continue;
        }
        EXPECT_TRUE(data.statementFaultPending()) << "the exchange ran " << n - 1 << " statements";
        data.clearStatementFault();
        break;
    }
    // At least six reads (the right, both equipment, the cost object, both lists of components)
    // and six writes (two placements, two moves of components, two recommendation rows).
    EXPECT_GE(failed, 12);
    EXPECT_NE(plant(), before);
    const QStringList exchanged = plant();
    EXPECT_EQ(exchanged[1], QStringLiteral("2|5|100|2|2|2|2"));
    EXPECT_EQ(exchanged[5], QStringLiteral("6|1|200|1|1|1|1"));
}

// The pump without parent, components nor recommendation row: BMB-101 goes out of the tree,
// its motor moves to the spare, which takes its place and gets its row inserted.
TEST_F(EquipmentExchangeTest, SpareWithoutParentComponentsOrAdviceTakesThePlace)
{
    execute(QStringLiteral("DELETE KORVA_MAN.RECOMENDACOES WHERE SEQUENCIAL_OBJETO_INDUSTRIA = 9"));
    StatementLog log(host.connectionName());
    const bool ok = runDialog(1, [&](TF_Transferencia_Objeto_Custo &w) {
        typeInto(w.ed_Atual_Objeto_Custo_Novo, QStringLiteral("300"));
        typeInto(w.ed_Novo_Equipamento_Novo, QStringLiteral("9000"));
        leaveTo(w.ed_Atual_Objeto_Custo_Novo);
        EXPECT_EQ(w.ed_Novo_Equipamento_Novo_Descricao->text(), QStringLiteral("BOMBA RESERVA"));
        for (const auto &row : w.Novo_Recomendacoes)
            EXPECT_EQ(recommendation(row), QStringLiteral("0 "));
        typeInto(w.Novo_Recomendacoes[0].code, QStringLiteral("1"));
        dialogs.answer({ui::mrYes});
        w.SpeedButton1->click(); // the code still typed counts
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.ran(QStringLiteral("IN (0)"))) << "the spare's empty list of components";
    EXPECT_TRUE(log.ran(QStringLiteral("IN (3)")));
    const QStringList after = plant();
    EXPECT_EQ(after[1], QStringLiteral("2||300|2|1|2|2"));
    EXPECT_EQ(after[2], QStringLiteral("3|9|200|1|2|1|3"));
    EXPECT_EQ(after[8], QStringLiteral("9|1|200|1|||"));
    EXPECT_TRUE(after.contains(QStringLiteral("R 9|1|||"))) << after.join(u'\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Each refusal is told before the question, stores nothing and leaves the dialog open.
TEST_F(EquipmentExchangeTest, RefusedExchangesStoreNothing)
{
    struct Case
    {
        const char *name;
        double order;
        const char *costObject;
        const char *equipment;
        const char *setUp; // and its undoing after the case
        const char *undo;
        QString message;
    };
    const Case cases[] = {
        {"order without equipment", 2, "100", "2010", nullptr, nullptr,
         "Ordem de Serviço sem Equipamento!"},
        {"the current equipment", 1, "100", "1010", nullptr, nullptr,
         "O Equipamento Novo é o próprio Equipamento Atual!"},
        {"its parent", 1, "100", "1000", nullptr, nullptr,
         "O Equipamento Novo é o equipamento pai do Equipamento Atual!"},
        {"its component", 1, "100", "1011", nullptr, nullptr,
         "O Equipamento Novo é componente do Equipamento Atual!"},
        {"no update right", 1, "100", "2010", "BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 1, 0); END;",
         "BEGIN KORVA.PKG_KORVA.SET_DIREITOS(0, 0, 0); END;",
         "Você não tem permissão para alterar registros."},
        {"unknown cost object", 1, "999", "2010", nullptr, nullptr, "Objeto Custo não existe!"},
        {"no cost object", 1, "", "2010", nullptr, nullptr, "Objeto Custo não existe!"},
        {"unknown equipment", 1, "100", "7777", nullptr, nullptr, "Equipamento não existe!"},
        {"a code two equipment have", 1, "100", "2010",
         "UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET CODIGO_CTE = '2010' WHERE "
         "SEQUENCIAL_OBJETO_INDUSTRIA = 9",
         "UPDATE KORVA_MAN.OBJETO_INDUSTRIA SET CODIGO_CTE = '9000' WHERE "
         "SEQUENCIAL_OBJETO_INDUSTRIA = 9",
         "Existe mais de um Equipamento com esse código!"},
    };
    const QStringList before = plant();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp)
            execute(QString::fromUtf8(c.setUp));
        dialogs.clear();
        bool stayedOpen = false;
        int result = 0;
        const bool ok = runDialog(
            c.order,
            [&](TF_Transferencia_Objeto_Custo &w) {
                typeInto(w.ed_Atual_Objeto_Custo_Novo, QString::fromUtf8(c.costObject));
                typeInto(w.ed_Novo_Equipamento_Novo, QString::fromUtf8(c.equipment));
                leaveTo(w.ed_Atual_Objeto_Custo_Novo);
                dialogs.answer({ui::mrYes});
                w.SpeedButton1->click();
                stayedOpen = w.isVisible();
                w.SpeedButton2->click();
            },
            &result);
        if (c.undo)
            execute(QString::fromUtf8(c.undo));
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(ok);
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(plant(), before);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// "No" to the question keeps the dialog open; "&Cancela" and the window's close box leave
// without the mark; nothing is stored.
TEST_F(EquipmentExchangeTest, NoCancelAndCloseBoxStoreNothingAndLeaveTheMarkCleared)
{
    const QStringList before = plant();
    bool stayedOpen = false;
    EXPECT_FALSE(runDialog(1, [&](TF_Transferencia_Objeto_Custo &w) {
        typeInto(w.ed_Atual_Objeto_Custo_Novo, QStringLiteral("100"));
        typeInto(w.ed_Novo_Equipamento_Novo, QStringLiteral("2010"));
        dialogs.answer({ui::mrNo});
        w.SpeedButton1->click();
        stayedOpen = w.isVisible();
        w.SpeedButton2->click();
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialogs.texts(), QStringList{"Confirma Transferência do Equipamento?"});
    EXPECT_FALSE(runDialog(1, [&](TF_Transferencia_Objeto_Custo &w) { w.close(); }));
    EXPECT_EQ(plant(), before);
}

// F3 and the buttons open the shared search on word search; the second column comes back
// into the edit, whose exit runs. The equipment offered are those of the cost object typed in
// the current group.
TEST_F(EquipmentExchangeTest, SearchesFillTheCodeAndItsDescriptions)
{
    framework::TF_PesquisaGlobal &search = *module::globals().F_PesquisaGlobal;
    const auto pick = [&](const QString &word, const QString &code, QStringList *offered) {
        modal.then([&, word, code, offered](QDialog &) {
            EXPECT_TRUE(search.WordSearch);
            EXPECT_EQ(search.ResultField, 2);
            search.Word_Search->setText(word);
            search.B_Pesquisa->click();
            db::Query &q = *search.Query;
            for (q.first(); !q.eof(); q.next()) {
                if (offered)
                    *offered << q.field(1).asString() + u' ' + q.field(0).asString();
            }
            ASSERT_TRUE(q.Locate(QStringLiteral("Código"), code, 0));
            search.B_OK->click();
        });
    };
    QStringList equipmentOffered;
    EXPECT_FALSE(runDialog(1, [&](TF_Transferencia_Objeto_Custo &w) {
        pick(QStringLiteral("MANUT"), QStringLiteral("100"), nullptr);
        QTest::keyClick(w.ed_Atual_Objeto_Custo_Novo, Qt::Key_F3);
        EXPECT_EQ(w.ed_Atual_Objeto_Custo_Novo->text() + " " +
                      w.ed_Atual_Objeto_Custo_Novo_Descricao->text(),
                  QStringLiteral("100 MANUTENCAO MECANICA"));

        pick(QStringLiteral("BOMBA"), QStringLiteral("2010"), &equipmentOffered);
        w.bt_Novo_Equipamento_Novo->click();
        EXPECT_EQ(w.ed_Novo_Equipamento_Novo->text() + " " +
                      w.ed_Novo_Equipamento_Novo_Descricao->text() + " " +
                      w.ed_Novo_Objeto_Custo_Atual->text(),
                  QStringLiteral("2010 BOMBA CENTRIFUGA 201 100"));

        pick(QStringLiteral("ALT"), QStringLiteral("3"), nullptr);
        w.Novo_Recomendacoes[3].code->setFocus();
        QTest::keyClick(w.Novo_Recomendacoes[3].code, Qt::Key_F3);
        EXPECT_EQ(recommendation(w.Novo_Recomendacoes[3]), QStringLiteral("3 ALTO"));
        w.SpeedButton2->click();
    }));
    // BMB-101 (cost object 200) and BMB-900 (300) are not offered.
    EXPECT_EQ(equipmentOffered, QStringList{"2010 BOMBA CENTRIFUGA 201"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The dialog as the user sees it: its caption, fixed size, commands and the Part's labels.
TEST_F(EquipmentExchangeTest, DialogShowsItsGroupsAndLabels)
{
    TF_Transferencia_Objeto_Custo dialog;
    EXPECT_FALSE(dialog.OK);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Transferência Objeto Custo"));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.SpeedButton1->text() + " / " + dialog.SpeedButton1->toolTip(),
              QStringLiteral("&Sair / Fechar a tela"));
    EXPECT_EQ(dialog.SpeedButton2->text() + " / " + dialog.SpeedButton2->toolTip(),
              QStringLiteral("&Cancela / Grava e fecha a tela"));
    const auto labels = [](QGroupBox *box) {
        QStringList texts;
        for (QLabel *label : box->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            texts << label->text();
        return box->title() + u':' + texts.join(u',');
    };
    EXPECT_EQ(labels(dialog.gb_Atual),
              QStringLiteral(" Atual :Equipamento Atual,Objeto Custo Atual,Objeto Custo Novo"));
    EXPECT_EQ(labels(dialog.gb_Novo),
              QStringLiteral(" Novo :Equipamento Novo,Objeto Custo Atual,Objeto Custo Novo"));
    for (QGroupBox *box : {dialog.gb_Atual_Recomendacoes, dialog.gb_Novo_Recomendacoes})
        EXPECT_EQ(labels(box),
                  QStringLiteral(" Recomendações :EPI's,Providência,Prioridade,Risco"));
    EXPECT_TRUE(dialog.ed_Atual_Objeto_Custo_Novo->isReadOnly() == false &&
                dialog.ed_Novo_Equipamento_Novo->isReadOnly() == false &&
                dialog.ed_Novo_Objeto_Custo_Novo->isReadOnly());
}

// A writer running exchanges back and forth is killed at random moments: every time, the plant
// is in one of the two states a whole number of exchanges gives.
TEST_F(EquipmentExchangeTest, KilledWriterLeavesEveryExchangeWholeOrAbsent)
{
    service_orders::exchangeEquipment(round_trip::forth());
    const QStringList exchanged = plant();
    service_orders::exchangeEquipment(round_trip::back());
    const QStringList home = plant();
    ASSERT_NE(exchanged, home);

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    int atHome = 0;
    int away = 0;
    int midway = 0; // kills that left a transaction's rollback journal behind
    const QString journal = host.serverName() + QStringLiteral("-journal");
    for (int kill = 0; kill < 110; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(KORVA_EXCHANGE_WRITER), {host.serverName()});
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().toStdString();
        ASSERT_EQ(writer.readLine().trimmed(), QByteArray("ready"))
            << writer.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(30000));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer stopped by itself: " << writer.readAllStandardError().toStdString();
        if (QFile::exists(journal))
            ++midway;
        const QStringList now = plant();
        if (now == home)
            ++atHome;
        else if (now == exchanged)
            ++away;
        else
            FAIL() << "after kill " << kill << ":\n" << now.join(u'\n').toStdString();
    }
    // Both states were met, so the writer got through exchanges between the kills, and some
    // kills fell inside an exchange's writes.
    EXPECT_GT(atHome, 0);
    EXPECT_GT(away, 0);
    EXPECT_GT(midway, 0);
    std::printf("killed writer: %d kills inside an exchange's writes, %d at home, %d away\n",
                midway, atHome, away);
}

} // namespace
} // namespace korva::test
