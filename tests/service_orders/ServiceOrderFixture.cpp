/*
 * Builds a small plant in the suite database and gives tests helpers that drive the service-order
 * windows as a user would. SetUp creates the module session, inserts the plant rows, then the
 * orders, then the bookings that refer to the orders by key, so these three groups must stay in
 * that order. On SQLite it then freezes the server and workstation clocks at serverNow(), writes
 * the session rows, makes company 1 current and syncs the module. Windows from openList are kept
 * as guarded pointers so TearDown deletes only those still alive, before it removes the error hook
 * and frees the session. alter locates an order, scripts the modal detail window through `modal`
 * and `dialogs`, and then opens it.
 */
#include "ServiceOrderFixture.h"

#include "module/Session.h"
#include "module/WorkstationClock.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ModalResult.h"
#include "service_orders/TF_Ordem_Servico.h"
#include "service_orders/TF_Ordem_Servico_Detalhe.h"
#include "TestConnection.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace korva::test {

namespace {

// Each statement in the Oracle dialect; keys come from the sequences in the order written.
const char *const plantSql[] = {
    "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
    "VALUES (2, 'Laminação Rio Claro Ltda')",
    "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, TP_MOV_OS_MANUT_INDUSTRIAL) "
    "VALUES (1, 51)",
    "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, TP_MOV_OS_MANUT_INDUSTRIAL) "
    "VALUES (2, 51)",

    "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
    "CODIGO_EMPRESA) VALUES (10, 'ANA PAULA SOUZA', 'DEMO', '1', 1)",
    "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
    "CODIGO_EMPRESA) VALUES (11, 'CARLOS MENDES', 'CMENDES', '1', 1)",
    "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
    "CODIGO_EMPRESA) VALUES (12, 'JOSE RIBEIRO', NULL, '2', 1)",
    "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, SITUACAO, "
    "CODIGO_EMPRESA) VALUES (13, 'MARTA LIMA', 'MLIMA', '1', 2)",

    "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA) "
    "VALUES (100, 'MANUTENCAO MECANICA', 1)",
    "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA) "
    "VALUES (200, 'UTILIDADES', 1)",
    "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, CODIGO_EMPRESA) "
    "VALUES (300, 'LAMINADOR', 2)",

    "INSERT INTO KORVA_MAN.TIPO_MANUTENCAO_OS VALUES "
    "(KORVA_MAN.SQ_TIPO_MANUTENCAO_OS.NEXTVAL, 1, 'CORRETIVA', 'C')",
    "INSERT INTO KORVA_MAN.TIPO_MANUTENCAO_OS VALUES "
    "(KORVA_MAN.SQ_TIPO_MANUTENCAO_OS.NEXTVAL, 2, 'PREVENTIVA', 'P')",
    "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (KORVA_MAN.SQ_RISCO_SERVICO_OS.NEXTVAL, 1, "
    "'BAIXO')",
    "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (KORVA_MAN.SQ_RISCO_SERVICO_OS.NEXTVAL, 2, "
    "'MEDIO')",
    "INSERT INTO KORVA_MAN.RISCO_SERVICO_OS VALUES (KORVA_MAN.SQ_RISCO_SERVICO_OS.NEXTVAL, 3, "
    "'ALTO')",
    "INSERT INTO KORVA_MAN.SEGURANCA_OS VALUES "
    "(KORVA_MAN.SQ_SEGURANCA_OS.NEXTVAL, 1, 'LUVAS E OCULOS')",
    "INSERT INTO KORVA_MAN.SEGURANCA_OS VALUES "
    "(KORVA_MAN.SQ_SEGURANCA_OS.NEXTVAL, 2, 'CINTO DE SEGURANCA')",
    "INSERT INTO KORVA_MAN.PROVIDENCIA_OS VALUES "
    "(KORVA_MAN.SQ_PROVIDENCIA_OS.NEXTVAL, 1, 'BLOQUEIO ELETRICO')",
    "INSERT INTO KORVA_MAN.PROVIDENCIA_OS VALUES "
    "(KORVA_MAN.SQ_PROVIDENCIA_OS.NEXTVAL, 2, 'ISOLAR AREA')",
    "INSERT INTO KORVA_MAN.PRIORIDADE_SERVICO_OS VALUES "
    "(KORVA_MAN.SQ_PRIORIDADE_SERVICO_OS.NEXTVAL, 1, 'NORMAL')",
    "INSERT INTO KORVA_MAN.PRIORIDADE_SERVICO_OS VALUES "
    "(KORVA_MAN.SQ_PRIORIDADE_SERVICO_OS.NEXTVAL, 2, 'URGENTE')",

    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO VALUES "
    "(KORVA_MAN.SQ_PROCEDIMENTO_PADRAO.NEXTVAL, '0', 'PADRAO GERAL')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO VALUES "
    "(KORVA_MAN.SQ_PROCEDIMENTO_PADRAO.NEXTVAL, 'POP-010', 'TROCA DE ROLAMENTOS')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM VALUES "
    "(KORVA_MAN.SQ_PROCEDIMENTO_PADRAO_ITEM.NEXTVAL, 1, '1', 'ISOLAR E SINALIZAR A AREA')",
    "INSERT INTO KORVA_MAN.PROCEDIMENTO_PADRAO_ITEM VALUES "
    "(KORVA_MAN.SQ_PROCEDIMENTO_PADRAO_ITEM.NEXTVAL, 1, '2', 'EXECUTAR E LIMPAR O LOCAL')",

    "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) "
    "VALUES (500, 'TORNEARIA PRECISA LTDA')",
    "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) "
    "VALUES (501, 'ELETRO MOTORES SUL LTDA')",
    "INSERT INTO KORVA_MAN.SERVICO VALUES (KORVA_MAN.SQ_SERVICO.NEXTVAL, 10, 'SOLDA', 'M')",
    "INSERT INTO KORVA_MAN.SERVICO VALUES (KORVA_MAN.SQ_SERVICO.NEXTVAL, 20, 'REBOBINAMENTO', 'E')",
    "INSERT INTO KORVA_MAN.REFERENCIA_PRECO (RPM, CV, VALOR) VALUES (1750, 10, 350)",
    "INSERT INTO KORVA_MAN.REFERENCIA_PRECO (RPM, CV, VALOR) VALUES (3500, 25, 780)",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7001, 'ROLAMENTO 6205', 'PC')",
    "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA) "
    "VALUES (7002, 'GRAXA LITIO', 'KG')",

    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '1000', 'FUN-01', 'FUNDICAO - LINHA 1', 'A', NULL, "
    "100, 1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
    "CODIGO_FORNECEDOR, SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, "
    "SEQUENCIAL_PRIORIDADE) VALUES (KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '1010', 'BMB-101', "
    "'BOMBA CENTRIFUGA 101', 'A', 1, 200, 1, 501, 2, 2, 1, 2)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
    "CODIGO_FORNECEDOR, SEQUENCIAL_RISCO, SEQUENCIAL_SEGURANCA, SEQUENCIAL_PROVIDENCIA, "
    "SEQUENCIAL_PRIORIDADE) VALUES (KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '1011', 'MTR-101', "
    "'MOTOR ELETRICO 101', 'A', 2, 200, 1, 501, 3, 1, 2, 1)",
    "INSERT INTO KORVA_MAN.OBJETO_INDUSTRIA (SEQUENCIAL_OBJETO_INDUSTRIA, CODIGO_CTE, NUMERO_TAG, "
    "DESCRICAO, ESTADO, SEQUENCIAL_OBJETO_PAI, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
    "(KORVA_MAN.SQ_OBJETO_INDUSTRIA.NEXTVAL, '1090', 'CMP-900', 'COMPRESSOR ANTIGO', 'D', 1, 100, "
    "1)",
    "INSERT INTO KORVA_MAN.FALHAS (ID_FALHAS, DESCRICAO, ATIVO) VALUES (1, 'VAZAMENTO', 1)",
    "INSERT INTO KORVA_MAN.FALHAS (ID_FALHAS, DESCRICAO, ATIVO) VALUES (2, 'RUIDO EXCESSIVO', 1)",
    "INSERT INTO KORVA_MAN.FALHAS (ID_FALHAS, DESCRICAO, ATIVO) VALUES (3, 'TRINCA', 0)",
    "INSERT INTO KORVA_MAN.LOCAL_FALHAS (ID_LOCAL_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (1, 'MANCAL', 1)",
    "INSERT INTO KORVA_MAN.LOCAL_FALHAS (ID_LOCAL_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (2, 'SELO MECANICO', 1)",
    "INSERT INTO KORVA_MAN.LOCAL_FALHAS (ID_LOCAL_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (3, 'CARCACA', 0)",
    "INSERT INTO KORVA_MAN.CAUSA_FALHAS (ID_CAUSA_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (1, 'DESGASTE NATURAL', 1)",
    "INSERT INTO KORVA_MAN.CAUSA_FALHAS (ID_CAUSA_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (2, 'FALTA DE LUBRIFICACAO', 1)",
    "INSERT INTO KORVA_MAN.CAUSA_FALHAS (ID_CAUSA_FALHAS, DESCRICAO, ATIVO) "
    "VALUES (3, 'SOBRECARGA', 0)",
    "INSERT INTO KORVA_MAN.PREVENTIVA_EQUIPAMENTO (SEQUENCIAL_PREVENTIVA_EQUIPAME, "
    "SEQUENCIAL_OBJETO_INDUSTRIA, DESCRICAO, PERIODO, ALERTA) "
    "VALUES (1, 3, 'INSPECAO MENSAL DO MOTOR', 30, 7)",
};

// An order of the plant, its key and number bound as "key": code-table keys 1, procedure
// "0", own internal work unless the extra columns say otherwise.
QString orderSql(const QString &descricao, int empresa, int custo, const QString &objeto,
                 const QString &abertura, const QString &extraColumns = {},
                 const QString &extraValues = {})
{
    // QString::arg with several arguments fills %1 to %7 in turn. So orderSql("X", 1, 200, "2",
    // "2026-03-08 08:00") ends "CODIGO_EMPRESA) VALUES (:key, :key, 'X', 200, 10, 1, 1, 1, 1, 1,
    // 1, 2, TO_DATE('2026-03-08 08:00', ...), 1)". Extra columns and values must each start with a
    // comma. The description goes between quotes as it is, so it must not contain an apostrophe.
    return QStringLiteral(
               "INSERT INTO KORVA_MAN.ORDEM_SERVICO (SEQUENCIAL_ORDEM_SERVICO, "
               "NUMERO_ORDEM_SERVICO, DESCRICAO_ORDEM_SERVICO, CODIGO_OBJETO_CUSTO, "
               "CODIGO_FUNCIONARIO, SEQUENCIAL_PROVIDENCIA, SEQUENCIAL_SEGURANCA, "
               "SEQUENCIAL_RISCO, SEQUENCIAL_PRIORIDADE, SEQUENCIAL_PROCEDIMENTO_PADRAO, "
               "SEQUENCIAL_TIPO_MANUTENCAO, SEQUENCIAL_OBJETO_INDUSTRIA, DATA_ABERTURA, "
               "CODIGO_EMPRESA%1) VALUES (:key, :key, '%2', %3, 10, 1, 1, 1, 1, 1, 1, %4, "
               "TO_DATE('%5', 'YYYY-MM-DD HH24:MI'), %6%7)")
        .arg(extraColumns, descricao, QString::number(custo), objeto, abertura,
             QString::number(empresa), extraValues);
}

// The position in this list decides the key and number each order gets, because createPlant draws
// one sequence value per statement in this order. The bookings name orders 1, 2, 6 and 8 by key,
// so they rely on that order too.
QStringList ordersSql()
{
    // The equipment key is text so that an unquoted NULL can take the place of a number.
    const QString none = QStringLiteral("NULL");
    return {
        orderSql(QStringLiteral("TROCAR ROLAMENTO DA BOMBA"), 1, 200, QStringLiteral("2"),
                 QStringLiteral("2026-03-08 08:00")),
        orderSql(QStringLiteral("VAZAMENTO NA GAXETA"), 1, 100, none,
                 QStringLiteral("2026-03-05 09:15")),
        orderSql(QStringLiteral("AJUSTE DO ACOPLAMENTO"), 1, 100, none,
                 QStringLiteral("2026-02-20 10:00"),
                 QStringLiteral(", DATA_ENCERRAMENTO, USUARIO_ENCERRA"),
                 QStringLiteral(", TO_DATE('2026-02-21 16:00', 'YYYY-MM-DD HH24:MI'), 'DEMO'")),
        orderSql(QStringLiteral("LUBRIFICACAO SEMANAL"), 1, 100, none,
                 QStringLiteral("2026-02-25 07:00"), QStringLiteral(", NORMAL_FIXA"),
                 QStringLiteral(", 'F'")),
        orderSql(QStringLiteral("TROCA DE CORREIA"), 1, 100, none,
                 QStringLiteral("2026-03-01 13:00"),
                 QStringLiteral(", PRE_ENCERRADO, USUARIO_PRE_ENCERRA, DATA_PRE_ENCERRAMENTO"),
                 QStringLiteral(", '1', 'DEMO', TO_DATE('2026-03-03 11:00', "
                                "'YYYY-MM-DD HH24:MI')")),
        orderSql(QStringLiteral("PREVENTIVA MENSAL DO MOTOR"), 1, 200, QStringLiteral("3"),
                 QStringLiteral("2026-03-02 06:30")),
        orderSql(QStringLiteral("INSPECAO DO LAMINADOR"), 2, 300, none,
                 QStringLiteral("2026-03-06 15:00")),
        orderSql(QStringLiteral("USINAGEM DO EIXO"), 1, 200, QStringLiteral("2"),
                 QStringLiteral("2026-03-07 10:30"),
                 QStringLiteral(", PROPRIA_TERCEIRO, INTERNO_EXTERNO"),
                 QStringLiteral(", 'T', 'E'")),
        orderSql(QStringLiteral("ORDEM ANTIGA"), 1, 100, none, QStringLiteral("2025-11-30 08:00")),
    };
}

// What other modules booked on the orders above.
const char *const bookingsSql[] = {
    "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA VALUES (KORVA_MAN.SQ_ORDEM_SERV_MAO_OBRA.NEXTVAL, "
    "1, 'MECANICO', TO_DATE('2026-03-08 01:30', 'YYYY-MM-DD HH24:MI'))",
    "INSERT INTO KORVA_MAN.ORDEM_SERV_MAO_OBRA VALUES (KORVA_MAN.SQ_ORDEM_SERV_MAO_OBRA.NEXTVAL, "
    "1, 'ELETRICISTA', TO_DATE('2026-03-08 00:45', 'YYYY-MM-DD HH24:MI'))",

    "INSERT INTO KORVA_MAN.BOLETIM_SERVICO VALUES "
    "(1, 3101, TO_DATE('2026-03-06', 'YYYY-MM-DD'), 11)",
    "INSERT INTO KORVA_MAN.ITEM_BOLETIM_SERVICO VALUES (1, 1, 2, 1, 90, 30, 'GAXETA SUBSTITUIDA')",
    "INSERT INTO KORVA_MAN.BOLETIM_SERVICO VALUES "
    "(2, 3102, TO_DATE('2026-03-03', 'YYYY-MM-DD'), 10)",
    "INSERT INTO KORVA_MAN.ITEM_BOLETIM_SERVICO VALUES (2, 2, 6, 2, 60, 0, 'MOTOR INSPECIONADO')",
    "INSERT INTO KORVA_MAN.VERIFICACAO_BIS VALUES (1, 2, 'S', NULL)",
    "INSERT INTO KORVA_MAN.VERIFICACAO_BIS VALUES (2, 2, 'N', '72 C')",
    "INSERT INTO KORVA_MAN.PREVENTIVA_OS VALUES (6, 1)",

    "INSERT INTO KORVA_MAT.REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, DATA, SOLICITANTE, "
    "CODIGO_EMPRESA, SEQUENCIAL_ORDEM_SERVICO) VALUES (2026, 41, "
    "TO_DATE('2026-03-05', 'YYYY-MM-DD'), 'CARLOS MENDES', 1, 2)",
    "INSERT INTO KORVA_MAT.ITEM_REQUISICAO (ANO_REQUISICAO, NUMERO_REQUISICAO, CODIGO_MATERIAL, "
    "QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA, QUANTIDADE_REQUISITADA) "
    "VALUES (2026, 41, 7001, 4, 'PC', 4)",
    "INSERT INTO KORVA_MAT.DEVOLUCAO (ANO_DEVOLUCAO, NUMERO_DEVOLUCAO, DATA, USUARIO_CRIACAO, "
    "SEQUENCIAL_ORDEM_SERVICO) VALUES (2026, 7, TO_DATE('2026-03-07', 'YYYY-MM-DD'), 'DEMO', 2)",
    "INSERT INTO KORVA_MAT.ITEM_DEVOLUCAO (ANO_DEVOLUCAO, NUMERO_DEVOLUCAO, CODIGO_MATERIAL, "
    "QUANTIDADE_DIGITADA, CODIGO_UNIDADE_DIGITADA) VALUES (2026, 7, 7001, 1, 'PC')",
    "INSERT INTO KORVA_MAT.NOTA_ENTRADA VALUES (1, 88012, TO_DATE('2026-03-04', 'YYYY-MM-DD'), "
    "501, 1)",
    "INSERT INTO KORVA_MAT.ITEM_ENTRADA VALUES (1, 1, 7002, 2, 96.4)",
    "INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA VALUES (1, 1, 7002, 100, 2, 2)",

    "INSERT INTO KORVA_MAN.SERVICO_TERCEIROS VALUES (KORVA_MAN.SQ_SERVICO_TERCEIROS.NEXTVAL, 8, "
    "2, 500, TO_DATE('2026-03-09', 'YYYY-MM-DD'), 'NF 4471', 1200.5)",
    "INSERT INTO KORVA_MAN.ITEM_SERVICO_TERCEIRO VALUES "
    "(KORVA_MAN.SQ_ITEM_SERVICO_TERCEIRO.NEXTVAL, 1, 1)",
};

} // namespace

ServiceOrderFixture::ServiceOrderFixture(BackendKind kind)
    : host(kind)
{}

// The session comes before the plant, and the clocks and session rows come after it, but
// syncSession runs last so it picks up everything set before it.
void ServiceOrderFixture::SetUp()
{
    module::createSession();
    createPlant();
    // A server's clock cannot be stopped: the workstation's stays real too, so the two agree.
    if (host.kind() == BackendKind::Sqlite) {
        // On PostgreSQL nothing is frozen; that is why the header has tests there set their own
        // dates.
        host.freezeServerClock(serverNow());
        // The workstation clock returns the same instant as the frozen server clock, so dates
        // computed on either side agree.
        module::setWorkstationClock([] { return serverNow(); });
    }
    host.writeSessionRow(QStringLiteral("*BDE*SERVER NAME"), host.serverName(), 1);
    host.writeSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("DEMO"), 2);
    host.writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("1"), 3);
    // Company 1 is made current on the server before syncSession, so the synced session starts
    // with company 1.
    execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
    module::syncSession(host.connectionName());
}

// QPointer goes null when its window is destroyed, and deleting a null pointer does nothing.
// Windows the test already closed are therefore skipped.
void ServiceOrderFixture::TearDown()
{
    // What LibExit does: the windows still open, then the hook, then the session's objects.
    for (QPointer<service_orders::TF_Ordem_Servico> &list : lists_)
        delete list.data();
    lists_.clear();
    // The hook captures `this`, so it has to go before the fixture does, and before the session is
    // freed.
    ui::clearExceptionHook();
    module::freeSession();
    // This clears the clock given in SetUp; on PostgreSQL it runs even though none was set.
    module::setWorkstationClock(nullptr);
}

void ServiceOrderFixture::createPlant()
{
    for (const char *sql : plantSql)
        execute(QString::fromUtf8(sql));
    for (const QString &sql : ordersSql()) {
        // Each order gets its key in a query of its own. The statement then binds that value to
        // both :key placeholders, so an order's number always equals its key.
        const QVariant key =
            value(QStringLiteral("SELECT KORVA_MAN.SQ_ORDEM_SERVICO.NEXTVAL FROM DUAL"));
        // The orders go through the bound-parameter form of execute, while the other statements go
        // through the plain execute helper.
        host.hostDatabase().execute(sql, {{QStringLiteral("key"), key}});
    }
    for (const char *sql : bookingsSql)
        execute(QString::fromUtf8(sql));
}

// The window is registered before it is shown, so TearDown deletes it whatever the test does
// afterwards.
service_orders::TF_Ordem_Servico &ServiceOrderFixture::openList()
{
    auto *list = new service_orders::TF_Ordem_Servico;
    lists_.append(list);
    list->ExibeJanela(false);
    // This lets the events queued by showing the window run before the test starts using it.
    QApplication::processEvents();
    return *list;
}

QDateTime ServiceOrderFixture::serverNow()
{
    // ORDEM ANTIGA opened 2025-11-30 08:00. Counting 31 (December) + 31 (January) + 28 (February)
    // + 10 days gives 100 days, plus 6.5 hours, before this instant.
    return QDateTime(QDate(2026, 3, 10), QTime(14, 30));
}

// Named parameters in the SQL are bound from `params`, for example {"key", 3} for ":key".
QVariant ServiceOrderFixture::value(const QString &sql, const QVariantMap &params)
{
    return host.host().value(sql, params);
}

QStringList ServiceOrderFixture::rows(const QString &sql)
{
    return host.host().rows(sql);
}

void ServiceOrderFixture::execute(const QString &sql)
{
    host.hostDatabase().execute(sql);
}

// Errors from before this call are dropped, so `errors` holds only those raised afterwards.
void ServiceOrderFixture::captureErrors()
{
    errors.clear();
    ui::setExceptionHook(
        [this](QObject *, const std::exception &error) { errors << ui::errorText(error); });
}

// There are at most 10 tries of up to 200 ms each, so about two seconds in all. The wait's own
// result is ignored because the final check compares activeWindow() directly.
void ServiceOrderFixture::activate(QWidget &window)
{
    for (int i = 0; i < 10 && QApplication::activeWindow() != &window; ++i) {
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window, 200);
        QApplication::processEvents();
    }
    // EXPECT rather than ASSERT: the test goes on and reports the window's object name.
    EXPECT_EQ(QApplication::activeWindow(), &window) << window.objectName().toStdString();
}

void ServiceOrderFixture::typeInto(QLineEdit *edit, const QString &text)
{
    // The edit's whole text is selected first, so the keys replace it instead of being added to
    // it.
    edit->setFocus();
    edit->selectAll();
    // Empty text gets a Delete key press, which clears the selection; keyClicks with no characters
    // would leave the old text in place.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void ServiceOrderFixture::leaveTo(QWidget *next)
{
    // Moving the focus makes the current control lose it. Processing events lets its exit handling
    // run, and that handling may move the focus back.
    next->setFocus();
    QApplication::processEvents();
}

QString ServiceOrderFixture::text(db::Query &query, const char *field)
{
    // The field name is converted from Latin-1, so only plain ASCII names are expected here.
    return query.fieldByName(QString::fromLatin1(field)).asString();
}

void ServiceOrderFixture::alter(
    service_orders::TF_Ordem_Servico &list, int number,
    const std::function<void(service_orders::TF_Ordem_Servico_Detalhe &)> &drive, bool showOnly)
{
    // ASSERT in a void function returns at once on failure, so nothing is scripted and no window
    // is opened. On success the order becomes the query's current row, and both ways of opening
    // the detail window act on that row.
    ASSERT_TRUE(list.Q_Ordem_Servico->Locate(QStringLiteral("NUMERO_ORDEM_SERVICO"), number, 0))
        << "order " << number << " is not listed";
    // The script is registered before the call that opens the dialog. It captures the arguments by
    // reference, so it must run before alter returns, that is, while the modal window opened below
    // is still open.
    modal.then([&](QDialog &window) {
        // The detail window gets the keyboard before `drive` types into it.
        activate(window);
        drive(*list.F_Ordem_Servico_Detalhe);
        // After `drive` the query is checked for both an edited row and cached updates, because
        // either one makes leaving ask about keeping the changes.
        db::Query &order = *list.Q_Ordem_Servico;
        // The answer is queued before B_Sair is clicked, because the question comes up during that
        // click.
        if (order.modified() || order.updatesPending())
            dialogs.answer({ui::mrNo}); // the changes are not kept
        // Leaving through the window's own button runs the same closing path a user takes, which
        // ends the modal loop.
        list.F_Ordem_Servico_Detalhe->B_Sair->click();
    });
    // showOnly hands the list's query straight to ConsultaRegistro; otherwise B_Altera's click
    // opens the record for editing.
    if (showOnly)
        list.F_Ordem_Servico_Detalhe->ConsultaRegistro(list.Q_Ordem_Servico);
    else
        list.B_Altera->click();
}

} // namespace korva::test
