// The suite's packages on SQLite. A package member SCHEMA.PACKAGE.MEMBER is the function
// SCHEMA__PACKAGE__MEMBER; a procedure is a function that returns NULL.
//
// | Oracle                                       | SQLite function                          |
// |----------------------------------------------|------------------------------------------|
// | KORVA.PKG_KORVA.GET_EMPRESA                  | company of the session, NULL until set   |
// | KORVA.PKG_KORVA.SET_EMPRESA(n)               | sets it; NULL clears it                  |
// | KORVA.PKG_KORVA.GET_NO_INSERT / _UPDATE /    | 1 when the session may not insert,       |
// |   _DELETE                                    | update, delete; else 0                   |
// | KORVA.PKG_KORVA.SET_DIREITOS(i, u, d)        | sets the three for the session           |
// | KORVA.SET_NLS_PARAMETERS                     | nothing to set on SQLite                 |
// | KORVA.PKG_ERRO.MENSAGEM_ERRO(text)           | userMessage (ErrorMessages.h)            |
// | KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.       | keeps one accounting inconsistency       |
// |   REGISTRA(empresa, data, chave, especie,    | pending in the session (survives a       |
// |   documento, descricao_erro)                 | rollback)                                |
// |   .GRAVA_INCONSISTENCIA                      | writes the pending ones into             |
// |                                              | KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO  |
// |   .ZERA_INCONSISTENCIA                       | forgets the pending ones                 |
// | KORVA.PERMISSAO_EMPRESA(empresa)             | 1 when the session's user may see the    |
// |                                              | company, else 0                          |
// | KORVA_MAN.SITUACAO_OS(ordem)                 | the order's situation, one character     |
// | KORVA_MAN.PKG_ORDEM_SERVICO.                 | the order's labour descriptions, in id   |
// |   CONCATENA_MAO_OBRA(ordem)                  | order, joined with ', '                  |
// | KORVA.CONVERTE_NUMERO_EM_HORAS(n)            | a fraction of a day as 'HH:MM'           |
// | KORVA.TRANSFORMA_HORA_MINUTO(d)              | the time of day of d in whole minutes    |
// | KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(m, a, d)| the ledger's balance through the day     |
// | KORVA_MAT.PKG_REQUISICAO_RESERVADO.          | that balance less the open requisitions' |
// |   SALDO_DISPONIVEL(m, a, d [, ano, numero])  | reservations (but the one named)         |
// | KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(m)        | the material's flag, 0 for none          |
// | KORVA_MAT.CUSTO_MEDIO(m, d, empresa)         | weighted average cost of the entries     |
// | KORVA_MAT.CONSUMO_MEDIO(m, d)                | average weekly issue, last 12 weeks      |
// | KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.        | a typed quantity in the material's unit  |
// |   QUANTIDADE_CONVERTIDA(m, quantidade, un)   |                                          |
// | KORVA_MAT.PKG_COTA_CONSUMO.COTA /            | the quota of the period holding the      |
// |   REQUISITADO / CONSUMIDO /                  | month, what is reserved and issued       |
// |   SALDO_DISPONIVEL(empresa, objeto, m,       | against it, and what is left             |
// |   ano, mes)                                  |                                          |
// | KORVA_FIS.PKG_CONTA_CONTABIL.                | 1 when the account has child accounts    |
// |   POSSUI_FILHOS(conta)                       |                                          |
// | KORVA_FRO.DESCRICAO_EQUIPAMENTO(codigo)      | the fleet equipment's description        |
// | KORVA_MAT.SAIDAS(m, de, ate, empresa)        | issues in the company's stockrooms       |
// | KORVA_MAT.PKG_SOLICITACAO_COMPRA.            | monthly issues over the three months     |
// |   CONSUMO_MEDIO_TRIMESTRE(m, d, empresa)     | before the month of d                    |
// |   .QUANTIDADE_SOLICITACAO(m, almox, empresa, | what pending purchase requests still     |
// |   d, ano, numero)                            | ask for                                  |
// |   .VALOR_ULTIMA_COMPRA(m, d, empresa)        | unit price of the latest purchase entry  |
// | KORVA_MAT.PKG_ORDEM_COMPRA.                  | what open purchase orders still expect   |
// |   QUANTIDADE_PENDENTE(m, empresa)            |                                          |
//
// The rules of each are beside its function below; postgres/suite.sql keeps the same ones.
//
// Package variables live per connection (the session), in state that SQLite frees with the
// connection. The rights start from KORVA.DIREITO_USUARIO for the connection's user, read on
// first use; a user without a row may do everything. The setters and the inconsistency
// procedures refuse inside a read-only read (PRAGMA query_only on, as Query::setReadOnly
// makes it), so that a filter's condition cannot change the session.

#include "database/SqliteSuite.h"

#include "database/ErrorMessages.h"
#include "platform/db/DayCount.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteBackend.h"
#include "platform/db/SqliteFunctionSupport.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace korva::suite {

namespace {

using Function = db::sqlite::ScalarFunction;
using db::sqlite::guarded;
using db::sqlite::resultError;

// Oracle's global temporary tables (ON COMMIT PRESERVE ROWS): private to the connection,
// rows kept across commits.
const char *const sessionTablesSql = R"(
CREATE TEMP TABLE IF NOT EXISTS KORVA__KORVA_SESSION (
    NAME     VARCHAR2(100),
    C_VALUE  VARCHAR2(4000),
    N_VALUE  NUMBER
);
CREATE INDEX IF NOT EXISTS temp.IX_KORVA_SESSION_NAME ON KORVA__KORVA_SESSION (NAME);
CREATE TEMP TABLE IF NOT EXISTS KORVA__CLAUSULA_IN (
    CHAVE     NUMBER(10),
    NUMERO    NUMBER,
    DATA      DATE,
    CARACTER  VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.IX_CLAUSULA_IN_CHAVE ON KORVA__CLAUSULA_IN (CHAVE);
CREATE TEMP TABLE IF NOT EXISTS KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (
    CODIGO_EMPRESA  NUMBER(4),
    DATA            DATE,
    CHAVE           VARCHAR2(100),
    ESPECIE         VARCHAR2(30),
    DOCUMENTO       VARCHAR2(60),
    DESCRICAO_ERRO  VARCHAR2(4000)
);
)";

struct ValueFree
{
    void operator()(sqlite3_value *value) const { sqlite3_value_free(value); }
};
using OwnedValue = std::unique_ptr<sqlite3_value, ValueFree>;

// One accounting inconsistency: company, date, key, kind, document, error text.
constexpr int inconsistencyColumns = 6;
using Inconsistency = std::array<OwnedValue, inconsistencyColumns>;

struct Session
{
    std::optional<qint64> empresa;
    bool rightsRead = false;
    int noInsert = 0;
    int noUpdate = 0;
    int noDelete = 0;
    // Recorded by the accounting integration as it fails; kept outside any transaction, so
    // that the rollback of the failing statement does not lose them.
    std::vector<Inconsistency> pendingInconsistencies;
};

void destroySession(void *session)
{
    delete static_cast<Session *>(session);
}

Session &sessionOf(sqlite3_context *context)
{
    return *static_cast<Session *>(sqlite3_user_data(context));
}

// The setters below change the session: a read-only read (a filter's condition) may not.
void refuseInRead(sqlite3_context *context, const char *function)
{
    db::sqlite::refuseInReadOnlyRead(sqlite3_context_db_handle(context), function);
}

int flag(sqlite3_value *value)
{
    return sqlite3_value_type(value) != SQLITE_NULL && sqlite3_value_double(value) != 0 ? 1 : 0;
}

void readRights(sqlite3_context *context, Session &session)
{
    sqlite3 *db = sqlite3_context_db_handle(context);
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT NO_INSERT, NO_UPDATE, NO_DELETE FROM KORVA__DIREITO_USUARIO "
                      "WHERE USERNAME = KORVA_USER()";
    // Without the table (schema not installed yet) everything is allowed; ask again later.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        session.noInsert = flag(sqlite3_column_value(stmt, 0));
        session.noUpdate = flag(sqlite3_column_value(stmt, 1));
        session.noDelete = flag(sqlite3_column_value(stmt, 2));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    session.rightsRead = true;
}

void getEmpresa(sqlite3_context *context, int, sqlite3_value **)
{
    const Session &session = sessionOf(context);
    if (session.empresa)
        sqlite3_result_int64(context, *session.empresa);
    else
        sqlite3_result_null(context);
}

void setEmpresa(sqlite3_context *context, int, sqlite3_value **argv)
{
    refuseInRead(context, "KORVA.PKG_KORVA.SET_EMPRESA");
    Session &session = sessionOf(context);
    sqlite3_value *value = argv[0];
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_NULL) {
        session.empresa.reset();
    } else if (type == SQLITE_INTEGER) {
        session.empresa = sqlite3_value_int64(value);
    } else if (type == SQLITE_FLOAT &&
               std::floor(sqlite3_value_double(value)) == sqlite3_value_double(value)) {
        session.empresa = qint64(sqlite3_value_double(value));
    } else {
        resultError(context, QStringLiteral("Código de empresa inválido: '%1'.")
                                 .arg(QString::fromUtf8(
                                     reinterpret_cast<const char *>(sqlite3_value_text(value)))));
        return;
    }
    sqlite3_result_null(context);
}

template<int Session::*right> void getRight(sqlite3_context *context, int, sqlite3_value **)
{
    Session &session = sessionOf(context);
    if (!session.rightsRead)
        readRights(context, session);
    sqlite3_result_int(context, session.*right);
}

void setDireitos(sqlite3_context *context, int, sqlite3_value **argv)
{
    refuseInRead(context, "KORVA.PKG_KORVA.SET_DIREITOS");
    Session &session = sessionOf(context);
    session.noInsert = flag(argv[0]);
    session.noUpdate = flag(argv[1]);
    session.noDelete = flag(argv[2]);
    session.rightsRead = true;
    sqlite3_result_null(context);
}

void setNlsParameters(sqlite3_context *context, int, sqlite3_value **)
{
    // Dates and numbers never pass through text settings on SQLite.
    sqlite3_result_null(context);
}

void mensagemErro(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString raw = QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray text = userMessage(raw).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA: keeps one inconsistency pending in the
// session.
void registraInconsistencia(sqlite3_context *context, int, sqlite3_value **argv)
{
    refuseInRead(context, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA");
    Inconsistency row;
    for (int i = 0; i < inconsistencyColumns; ++i) {
        row[i].reset(sqlite3_value_dup(argv[i]));
        if (!row[i]) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    sessionOf(context).pendingInconsistencies.push_back(std::move(row));
    sqlite3_result_null(context);
}

// GRAVA_INCONSISTENCIA: writes the pending inconsistencies into the session's table
// KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO and forgets them.
void gravaInconsistencia(sqlite3_context *context, int, sqlite3_value **)
{
    refuseInRead(context, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA");
    Session &session = sessionOf(context);
    sqlite3 *db = sqlite3_context_db_handle(context);
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "INSERT INTO temp.KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
                      "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                      "VALUES (?, ?, ?, ?, ?, ?)";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        resultError(context, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    for (const Inconsistency &row : session.pendingInconsistencies) {
        for (int i = 0; i < inconsistencyColumns; ++i)
            sqlite3_bind_value(stmt, i + 1, row[i].get());
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            const QString error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            resultError(context, error);
            return;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    session.pendingInconsistencies.clear();
    sqlite3_result_null(context);
}

// ZERA_INCONSISTENCIA: forgets the pending inconsistencies.
void zeraInconsistencia(sqlite3_context *context, int, sqlite3_value **)
{
    refuseInRead(context, "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    sessionOf(context).pendingInconsistencies.clear();
    sqlite3_result_null(context);
}

QString valueText(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

// A number argument; text that reads as a number counts, as Oracle converts it.
std::optional<double> numberArgument(sqlite3_value *value, const char *function)
{
    const int type = sqlite3_value_numeric_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(value);
    if (type != SQLITE_NULL)
        throw db::DbError(QStringLiteral("%1: número inválido: '%2'.")
                              .arg(QLatin1String(function), valueText(value)));
    return std::nullopt;
}

// KORVA.PERMISSAO_EMPRESA(empresa): a user with rows in KORVA.PERMISSAO_EMPRESA_USUARIO sees
// only those companies; a user without any row sees every company. NULL is no company: 0.
void permissaoEmpresa(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    db::sqlite::FunctionStatement stmt(
        context, "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KORVA__PERMISSAO_EMPRESA_USUARIO "
                 "WHERE USERNAME = KORVA_USER()) OR EXISTS (SELECT 1 FROM "
                 "KORVA__PERMISSAO_EMPRESA_USUARIO WHERE USERNAME = KORVA_USER() "
                 "AND CODIGO_EMPRESA = ?1) THEN 1 ELSE 0 END");
    stmt.bind(1, argv[0]);
    stmt.step();
    sqlite3_result_int(context, sqlite3_value_int(stmt.column(0)));
}

// KORVA_MAN.SITUACAO_OS(ordem): E when closed (DATA_ENCERRAMENTO set); else P when
// PRE_ENCERRADO = '1'; else F for a standing order (NORMAL_FIXA = 'F'); else A when hours were
// booked on it (an item of a service bulletin, KORVA_MAN.ITEM_BOLETIM_SERVICO, names the
// order); else N. A requisition alone does not open an order. NULL for no such order.
void situacaoOs(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    static const char situacaoSql[] =
        "SELECT CASE WHEN O.DATA_ENCERRAMENTO IS NOT NULL THEN 'E' "
        "WHEN O.PRE_ENCERRADO = '1' THEN 'P' "
        "WHEN O.NORMAL_FIXA = 'F' THEN 'F' "
        "WHEN EXISTS (SELECT 1 FROM KORVA_MAN__ITEM_BOLETIM_SERVICO I "
        "WHERE I.SEQUENCIAL_ORDEM_SERVICO = O.SEQUENCIAL_ORDEM_SERVICO) THEN 'A' "
        "ELSE 'N' END FROM KORVA_MAN__ORDEM_SERVICO O WHERE O.SEQUENCIAL_ORDEM_SERVICO = ?1";
    db::sqlite::RememberedCall call(context, situacaoSql, argv[0]);
    if (call.answered())
        return;
    db::sqlite::FunctionStatement stmt(context, situacaoSql);
    stmt.bind(1, argv[0]);
    if (stmt.step()) {
        sqlite3_value *situation = stmt.column(0);
        sqlite3_result_value(context, situation);
        call.remember(reinterpret_cast<const char *>(sqlite3_value_text(situation)),
                      size_t(sqlite3_value_bytes(situation)));
    } else {
        sqlite3_result_null(context);
        call.remember(nullptr, 0);
    }
}

// KORVA_MAN.PKG_ORDEM_SERVICO.CONCATENA_MAO_OBRA(ordem): the MAO_DE_OBRA of the order's
// labour lines in ID_ORDEM_SERV_MAO_OBRA order, joined with ', '; NULL when it has none.
void concatenaMaoObra(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    static const char labourSql[] =
        "SELECT MAO_DE_OBRA FROM KORVA_MAN__ORDEM_SERV_MAO_OBRA "
        "WHERE SEQUENCIAL_ORDEM_SERVICO = ?1 AND MAO_DE_OBRA IS NOT NULL "
        "ORDER BY ID_ORDEM_SERV_MAO_OBRA";
    db::sqlite::RememberedCall call(context, labourSql, argv[0]);
    if (call.answered())
        return;
    db::sqlite::FunctionStatement stmt(context, labourSql);
    stmt.bind(1, argv[0]);
    std::string joined; // UTF-8 as stored
    bool any = false;
    while (stmt.step()) {
        if (any)
            joined += ", ";
        sqlite3_value *part = stmt.column(0);
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(part));
        joined.append(text, size_t(sqlite3_value_bytes(part)));
        any = true;
    }
    if (!any) {
        sqlite3_result_null(context);
        call.remember(nullptr, 0);
    } else {
        sqlite3_result_text64(context, joined.data(), joined.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        call.remember(joined.data(), joined.size());
    }
}

// KORVA.CONVERTE_NUMERO_EM_HORAS(n): a fraction of a day (a stop time) as 'HH:MM', rounded to
// the nearest minute; at least two digits of hours, more when there are more (27:30, 100:00),
// '-' before a negative one. NULL stays NULL.
void converteNumeroEmHoras(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<double> days = numberArgument(argv[0], "KORVA.CONVERTE_NUMERO_EM_HORAS");
    if (!days) {
        sqlite3_result_null(context);
        return;
    }
    const long long minutes = std::llround(*days * 1440);
    const long long whole = minutes < 0 ? -minutes : minutes;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%s%02lld:%02lld", minutes < 0 ? "-" : "",
                                     whole / 60, whole % 60);
    sqlite3_result_text(context, text, length, SQLITE_TRANSIENT);
}

// KORVA.TRANSFORMA_HORA_MINUTO(d): the time of day of a date that holds a duration (an
// estimated labour time) as whole minutes, hours * 60 + minutes; seconds are dropped. NULL
// stays NULL.
void transformaHoraMinuto(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<double> dayCount = numberArgument(argv[0], "KORVA.TRANSFORMA_HORA_MINUTO");
    if (!dayCount) {
        sqlite3_result_null(context);
        return;
    }
    // The time as written: a duration has no time zone.
    const QTime time = db::dayCountTime(*dayCount);
    sqlite3_result_int(context, time.hour() * 60 + time.minute());
}

// ---------------------------------------------------------------------------------------
// Materials and stock. Dates are day counts; "through the day of d" means every line dated
// before the day after d, so TRUNC(SYSDATE) and SYSDATE give the same figures.

// The first column of the statement's first row, or NULL without a row.
void resultOfFirstRow(sqlite3_context *context, db::sqlite::FunctionStatement &stmt)
{
    if (stmt.step())
        sqlite3_result_value(context, stmt.column(0));
    else
        sqlite3_result_null(context);
}

// The day after the day of a date argument, as a day count; nullopt for NULL.
std::optional<double> dayAfter(sqlite3_value *value, const char *function)
{
    const std::optional<double> dayCount = numberArgument(value, function);
    if (!dayCount)
        return std::nullopt;
    return std::floor(*dayCount) + 1;
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

// KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(material, almoxarifado, data): the ledger's balance of
// the material in the stockroom through the day of data, entries ('E') less issues ('S'); 0
// without lines. NULL when an argument is NULL.
void estoqueAtualAlmoxarifado(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> until = dayAfter(argv[2], "KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO");
    if (!until || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL(SUM(CASE OPERACAO WHEN 'E' THEN QUANTIDADE ELSE -QUANTIDADE END), 0) "
        "FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE "
        "WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 AND DATA_SALDO < ?3";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    stmt.bind(2, argv[1]);
    sqlite3_bind_double(stmt.get(), 3, *until);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL(material, almoxarifado, data
// [, ano_requisicao, numero_requisicao]): the stock through the day of data less what open
// requisitions reserve of it in the stockroom (KORVA_MAT.REQUISICAO_RESERVADO); the five-argument
// form leaves that requisition's own reservation out. NULL when one of the first three is NULL.
void saldoDisponivel(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> until =
        dayAfter(argv[2], "KORVA_MAT.PKG_REQUISICAO_RESERVADO.SALDO_DISPONIVEL");
    if (!until || anyNull(3, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT (SELECT IFNULL(SUM(CASE OPERACAO WHEN 'E' THEN QUANTIDADE "
        "                          ELSE -QUANTIDADE END), 0) "
        "        FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE "
        "        WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 AND DATA_SALDO < ?3) "
        "     - (SELECT IFNULL(SUM(QUANTIDADE), 0) FROM KORVA_MAT__REQUISICAO_RESERVADO "
        "        WHERE CODIGO_MATERIAL = ?1 AND CODIGO_ALMOXARIFADO = ?2 "
        "          AND NOT (ANO_REQUISICAO IS ?4 AND NUMERO_REQUISICAO IS ?5))";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    stmt.bind(2, argv[1]);
    sqlite3_bind_double(stmt.get(), 3, *until);
    if (argc == 5) {
        stmt.bind(4, argv[3]);
        stmt.bind(5, argv[4]);
    } else {
        // No requisition is left out: no reservation has a NULL key.
        sqlite3_bind_null(stmt.get(), 4);
        sqlite3_bind_null(stmt.get(), 5);
    }
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(material): the material's PERMITE_ESTOQUE_NEGATIVO, 1 when
// it may be issued beyond the available stock; 0 for no such material.
void permiteEstoqueNegativo(sqlite3_context *context, int, sqlite3_value **argv)
{
    static const char sql[] =
        "SELECT IFNULL((SELECT PERMITE_ESTOQUE_NEGATIVO FROM KORVA_MAT__MATERIAL "
        "WHERE CODIGO_MATERIAL = ?1), 0)";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.CUSTO_MEDIO(material, data, empresa): the weighted average cost of the material's
// entries ('E' lines of the ledger, VALOR_TOTAL over QUANTIDADE) in the company's stockrooms
// through the day of data; 0 without entries. NULL when an argument is NULL.
void custoMedio(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> until = dayAfter(argv[1], "KORVA_MAT.CUSTO_MEDIO");
    if (!until || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    // Whole values are stored as integers: the division must not be an integer one.
    static const char sql[] =
        "SELECT CASE WHEN SUM(C.QUANTIDADE) > 0 "
        "THEN 1.0 * SUM(C.VALOR_TOTAL) / SUM(C.QUANTIDADE) ELSE 0 END "
        "FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE C "
        "JOIN KORVA_MAT__ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO "
        "WHERE C.CODIGO_MATERIAL = ?1 AND C.OPERACAO = 'E' AND C.DATA_SALDO < ?2 "
        "AND A.CODIGO_EMPRESA = ?3";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    sqlite3_bind_double(stmt.get(), 2, *until);
    stmt.bind(3, argv[2]);
    resultOfFirstRow(context, stmt);
}

// The weeks KORVA_MAT.CONSUMO_MEDIO averages over.
constexpr int consumptionWeeks = 12;

// KORVA_MAT.CONSUMO_MEDIO(material, data): the average weekly issue of the material ('S' lines
// of the ledger, every stockroom) over the twelve weeks that end with the day of data; 0
// without issues. NULL when an argument is NULL.
void consumoMedio(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> until = dayAfter(argv[1], "KORVA_MAT.CONSUMO_MEDIO");
    if (!until || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL(SUM(QUANTIDADE), 0) / ?4 FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE "
        "WHERE CODIGO_MATERIAL = ?1 AND OPERACAO = 'S' AND DATA_SALDO >= ?2 AND DATA_SALDO < ?3";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    sqlite3_bind_double(stmt.get(), 2, *until - 7 * consumptionWeeks);
    sqlite3_bind_double(stmt.get(), 3, *until);
    sqlite3_bind_double(stmt.get(), 4, consumptionWeeks);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(material, quantidade, unidade): the
// quantity typed in a unit, in the material's own unit: unchanged in that unit, times the
// FATOR_CONVERSAO of a KORVA_MAT.UNIDADE_EQUIVALENTE unit; units compare in upper case without
// blanks. NULL for a unit the material cannot be requested in, or a NULL argument.
void quantidadeConvertida(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const std::optional<double> quantity =
        numberArgument(argv[1], "KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA");
    static const char sql[] =
        "SELECT CASE WHEN UPPER(TRIM(M.CODIGO_UNIDADE_MEDIDA)) = UPPER(TRIM(?2)) THEN 1 "
        "ELSE (SELECT U.FATOR_CONVERSAO FROM KORVA_MAT__UNIDADE_EQUIVALENTE U "
        "      WHERE U.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
        "        AND UPPER(TRIM(U.CODIGO_UNIDADE_MEDIDA)) = UPPER(TRIM(?2))) END "
        "FROM KORVA_MAT__MATERIAL M WHERE M.CODIGO_MATERIAL = ?1";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    stmt.bind(2, argv[2]);
    if (stmt.step() && sqlite3_value_type(stmt.column(0)) != SQLITE_NULL)
        sqlite3_result_double(context, *quantity * sqlite3_value_double(stmt.column(0)));
    else
        sqlite3_result_null(context);
}

// KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(codigo_conta_contabil): 1 when another account
// names it as its parent (it takes no postings), else 0; NULL stays NULL.
void possuiFilhos(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] = "SELECT EXISTS (SELECT 1 FROM KORVA_FIS__CONTA_CONTABIL "
                              "WHERE CODIGO_CONTA_PAI = ?1)";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    resultOfFirstRow(context, stmt);
}

// KORVA_FRO.DESCRICAO_EQUIPAMENTO(codigo): the fleet equipment's DESCRICAO; NULL for none.
void descricaoEquipamento(sqlite3_context *context, int, sqlite3_value **argv)
{
    static const char sql[] =
        "SELECT DESCRICAO FROM KORVA_FRO__EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = ?1";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_COTA_CONSUMO members, each (empresa, objeto_custo, material, ano, mes). The
// period is that of the quota row (COTA_CONSUMO of the company, year, cost object and material)
// holding month mes: TIPO_COTA 'M' the month, 'B' its two months, 'T' its quarter, 'S' its half
// year, 'A' the year; a month without a quota row.
//   COTA: the row's QUANTIDADE, 0 without a row;
//   REQUISITADO: what the company's requisitions dated in the period reserve of the material
//     for the cost object (REQUISICAO_RESERVADO of their items), not yet issued;
//   CONSUMIDO: the issues to requisitions ('S' lines of species 'REQ') of the material charged
//     to the cost object in the company's stockrooms during the period;
//   SALDO_DISPONIVEL: COTA - REQUISITADO - CONSUMIDO.
// NULL when an argument is NULL.
enum class QuotaFigure { Cota, Requisitado, Consumido, Saldo };

template<QuotaFigure figure>
void cotaConsumo(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const double year = *numberArgument(argv[3], "KORVA_MAT.PKG_COTA_CONSUMO");
    const double month = *numberArgument(argv[4], "KORVA_MAT.PKG_COTA_CONSUMO");
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        throw db::DbError(
            QStringLiteral("KORVA_MAT.PKG_COTA_CONSUMO: mês %1/%2 inválido.").arg(month).arg(year));

    static const char quotaSql[] =
        "SELECT TIPO_COTA, QUANTIDADE FROM KORVA_MAT__COTA_CONSUMO WHERE CODIGO_EMPRESA = ?1 "
        "AND CODIGO_OBJETO_CUSTO = ?2 AND CODIGO_MATERIAL = ?3 AND ANO = ?4";
    db::sqlite::FunctionStatement quota(context, quotaSql);
    for (int i = 0; i < 4; ++i)
        quota.bind(i + 1, argv[i]);
    char kind = 'M';
    double cota = 0;
    if (quota.step()) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(quota.column(0)));
        kind = text && *text ? *text : 'M';
        cota = sqlite3_value_double(quota.column(1));
    }
    if constexpr (figure == QuotaFigure::Cota) {
        sqlite3_result_double(context, cota);
        return;
    }
    const int months = kind == 'B' ? 2 : kind == 'T' ? 3 : kind == 'S' ? 6 : kind == 'A' ? 12 : 1;
    const int first = (int(month) - 1) / months * months + 1;
    const QDate from(int(year), first, 1);
    const double fromDay = db::dayCountEpoch().daysTo(from);
    const double toDay = db::dayCountEpoch().daysTo(from.addMonths(months));

    double requisitado = 0;
    double consumido = 0;
    if (figure != QuotaFigure::Consumido) {
        static const char reservedSql[] =
            "SELECT IFNULL(SUM(RR.QUANTIDADE), 0) FROM KORVA_MAT__REQUISICAO_RESERVADO RR "
            "JOIN KORVA_MAT__ITEM_REQUISICAO I ON I.ANO_REQUISICAO = RR.ANO_REQUISICAO "
            "AND I.NUMERO_REQUISICAO = RR.NUMERO_REQUISICAO "
            "AND I.CODIGO_MATERIAL = RR.CODIGO_MATERIAL "
            "JOIN KORVA_MAT__REQUISICAO R ON R.ANO_REQUISICAO = RR.ANO_REQUISICAO "
            "AND R.NUMERO_REQUISICAO = RR.NUMERO_REQUISICAO "
            "WHERE R.CODIGO_EMPRESA = ?1 AND I.CODIGO_OBJETO_CUSTO = ?2 "
            "AND RR.CODIGO_MATERIAL = ?3 AND R.DATA >= ?4 AND R.DATA < ?5";
        db::sqlite::FunctionStatement reserved(context, reservedSql);
        for (int i = 0; i < 3; ++i)
            reserved.bind(i + 1, argv[i]);
        sqlite3_bind_double(reserved.get(), 4, fromDay);
        sqlite3_bind_double(reserved.get(), 5, toDay);
        reserved.step();
        requisitado = sqlite3_value_double(reserved.column(0));
    }
    if (figure != QuotaFigure::Requisitado) {
        static const char issuedSql[] =
            "SELECT IFNULL(SUM(C.QUANTIDADE), 0) FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE C "
            "JOIN KORVA_MAT__ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO "
            "WHERE A.CODIGO_EMPRESA = ?1 AND C.CODIGO_OBJETO_CUSTO = ?2 "
            "AND C.CODIGO_MATERIAL = ?3 AND C.ESPECIE = 'REQ' AND C.OPERACAO = 'S' "
            "AND C.DATA_SALDO >= ?4 AND C.DATA_SALDO < ?5";
        db::sqlite::FunctionStatement issued(context, issuedSql);
        for (int i = 0; i < 3; ++i)
            issued.bind(i + 1, argv[i]);
        sqlite3_bind_double(issued.get(), 4, fromDay);
        sqlite3_bind_double(issued.get(), 5, toDay);
        issued.step();
        consumido = sqlite3_value_double(issued.column(0));
    }
    if (figure == QuotaFigure::Requisitado)
        sqlite3_result_double(context, requisitado);
    else if (figure == QuotaFigure::Consumido)
        sqlite3_result_double(context, consumido);
    else
        sqlite3_result_double(context, cota - requisitado - consumido);
}

// ---------------------------------------------------------------------------------------
// Purchase requests and purchase orders.

// The day count of a date.
double dayCountOf(const QDate &date)
{
    return double(db::dayCountEpoch().daysTo(date));
}

// KORVA_MAT.SAIDAS(material, de, ate, empresa): the material's issues ('S' lines of the
// ledger) in the company's stockrooms from the day of de through the day of ate; 0 without
// issues. NULL when an argument is NULL.
void saidas(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> from = numberArgument(argv[1], "KORVA_MAT.SAIDAS");
    const std::optional<double> until = dayAfter(argv[2], "KORVA_MAT.SAIDAS");
    if (!from || !until || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL(SUM(C.QUANTIDADE), 0) FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE C "
        "JOIN KORVA_MAT__ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO "
        "WHERE C.CODIGO_MATERIAL = ?1 AND C.OPERACAO = 'S' AND C.DATA_SALDO >= ?2 "
        "AND C.DATA_SALDO < ?3 AND A.CODIGO_EMPRESA = ?4";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    sqlite3_bind_double(stmt.get(), 2, std::floor(*from));
    sqlite3_bind_double(stmt.get(), 3, *until);
    stmt.bind(4, argv[3]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE(material, data, empresa): the
// monthly average of the material's issues in the company's stockrooms (as SAIDAS) over the
// three whole months before the month of data. NULL when an argument is NULL.
void consumoMedioTrimestre(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> day =
        numberArgument(argv[1], "KORVA_MAT.PKG_SOLICITACAO_COMPRA.CONSUMO_MEDIO_TRIMESTRE");
    if (!day || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    const QDate date = db::dayCountDate(*day);
    const QDate monthStart(date.year(), date.month(), 1);
    static const char sql[] =
        "SELECT IFNULL(SUM(C.QUANTIDADE), 0) / 3.0 FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE C "
        "JOIN KORVA_MAT__ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO "
        "WHERE C.CODIGO_MATERIAL = ?1 AND C.OPERACAO = 'S' AND C.DATA_SALDO >= ?2 "
        "AND C.DATA_SALDO < ?3 AND A.CODIGO_EMPRESA = ?4";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    sqlite3_bind_double(stmt.get(), 2, dayCountOf(monthStart.addMonths(-3)));
    sqlite3_bind_double(stmt.get(), 3, dayCountOf(monthStart));
    stmt.bind(4, argv[2]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO(material, almoxarifado, empresa,
// data, ano, numero): what is still requested of the material, the total of the pending-requests
// window for the same arguments. The requests of the material, of the company and stockroom
// (0 or NULL: any), approved or awaiting approval ('S', 'P'), without a purchase item
// (ID_ITEM_COMPRA), dated through the day of data; then, by CONFIG_KORVA.UTILIZA_BAIXA_SOLICIT_COMPRA:
//   1: their quantities, less those of the requests written off (DATA_BAIXA) through that day;
//   0: the quantities of those without a purchase order (ORDEM_COMPRA of their ANO_PROCESSO and
//      NUMERO_PROCESSO), leaving out the request ano, numero itself.
// 0 without requests; NULL when the material or the date is NULL.
void quantidadeSolicitacao(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<double> until =
        dayAfter(argv[3], "KORVA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO");
    if (!until || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL(SUM(CASE WHEN CFG.UTILIZA_BAIXA_SOLICIT_COMPRA = 1 "
        "    THEN S.QUANTIDADE - CASE WHEN S.DATA_BAIXA < ?4 THEN S.QUANTIDADE ELSE 0 END "
        "    WHEN NOT EXISTS (SELECT 1 FROM KORVA_MAT__ORDEM_COMPRA O "
        "                     WHERE O.ANO_ORDEM_COMPRA = S.ANO_PROCESSO "
        "                       AND O.NUMERO_ORDEM_COMPRA = S.NUMERO_PROCESSO) "
        "         AND NOT (S.ANO_SOLICITACAO IS ?5 AND S.NUMERO_SOLICITACAO IS ?6) "
        "    THEN S.QUANTIDADE ELSE 0 END), 0) "
        "FROM KORVA_MAT__SOLICITACAO_COMPRA S, KORVA__CONFIG_KORVA CFG "
        "WHERE S.CODIGO_MATERIAL = ?1 "
        "AND (IFNULL(?2, 0) = 0 OR S.CODIGO_ALMOXARIFADO = ?2) "
        "AND (IFNULL(?3, 0) = 0 OR S.CODIGO_EMPRESA = ?3) "
        "AND S.APROVADO IN ('S', 'P') AND S.ID_ITEM_COMPRA IS NULL AND S.DATA < ?4";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    stmt.bind(2, argv[1]);
    stmt.bind(3, argv[2]);
    sqlite3_bind_double(stmt.get(), 4, *until);
    stmt.bind(5, argv[4]);
    stmt.bind(6, argv[5]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA(material, data, empresa): the unit price
// of the company's latest purchase of the material through the day of data: VALOR_TOTAL over
// QUANTIDADE of the latest ledger entry of a purchase movement type (CLASSIFICACAO 'C') in the
// company's stockrooms, the greatest key among entries of one moment; 0 without purchases.
// NULL when an argument is NULL.
void valorUltimaCompra(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const std::optional<double> until =
        dayAfter(argv[1], "KORVA_MAT.PKG_SOLICITACAO_COMPRA.VALOR_ULTIMA_COMPRA");
    if (!until || anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL((SELECT CASE WHEN C.QUANTIDADE > 0 "
        "                      THEN 1.0 * C.VALOR_TOTAL / C.QUANTIDADE ELSE 0 END "
        "  FROM KORVA_MAT__CONTA_CORRENTE_ESTOQUE C "
        "  JOIN KORVA_MAT__ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO "
        "  JOIN KORVA_MAT__TIPO_MOVIMENTACAO T "
        "    ON T.CODIGO_TIPO_MOVIMENTACAO = C.CODIGO_TIPO_MOVIMENTACAO "
        " WHERE C.CODIGO_MATERIAL = ?1 AND C.OPERACAO = 'E' AND T.CLASSIFICACAO = 'C' "
        "   AND C.DATA_SALDO < ?2 AND A.CODIGO_EMPRESA = ?3 "
        " ORDER BY C.DATA_SALDO DESC, C.ID_CONTA_CORRENTE_ESTOQUE DESC LIMIT 1), 0)";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    sqlite3_bind_double(stmt.get(), 2, *until);
    stmt.bind(3, argv[2]);
    resultOfFirstRow(context, stmt);
}

// KORVA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE(material, empresa): what the company's purchase
// orders not cancelled (DATA_CANCELAMENTO empty) still expect of the material, each item's
// QUANTIDADE less QUANTIDADE_RECEBIDA (none when more was received); 0 without orders. NULL
// when an argument is NULL.
void quantidadePendente(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    static const char sql[] =
        "SELECT IFNULL(SUM(MAX(I.QUANTIDADE - I.QUANTIDADE_RECEBIDA, 0)), 0) "
        "FROM KORVA_MAT__ITEM_ORDEM_COMPRA I "
        "JOIN KORVA_MAT__ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA "
        "AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA "
        "WHERE I.CODIGO_MATERIAL = ?1 AND O.CODIGO_EMPRESA = ?2 AND O.DATA_CANCELAMENTO IS NULL";
    db::sqlite::FunctionStatement stmt(context, sql);
    stmt.bind(1, argv[0]);
    stmt.bind(2, argv[1]);
    resultOfFirstRow(context, stmt);
}

struct Registration
{
    const char *name;
    int args;
    Function function;
    // Setters change the session: never from a view or trigger of the file. The rest are
    // innocuous, so that views and triggers may use them (a view of the session's company).
    bool directOnly;
    // The result depends on the arguments alone.
    bool deterministic = false;
};

constexpr Registration registrations[] = {
    {"KORVA__PKG_KORVA__GET_EMPRESA", 0, guarded<getEmpresa>, false},
    {"KORVA__PKG_KORVA__SET_EMPRESA", 1, guarded<setEmpresa>, true},
    {"KORVA__PKG_KORVA__GET_NO_INSERT", 0, guarded<getRight<&Session::noInsert>>, false},
    {"KORVA__PKG_KORVA__GET_NO_UPDATE", 0, guarded<getRight<&Session::noUpdate>>, false},
    {"KORVA__PKG_KORVA__GET_NO_DELETE", 0, guarded<getRight<&Session::noDelete>>, false},
    {"KORVA__PKG_KORVA__SET_DIREITOS", 3, guarded<setDireitos>, true},
    {"KORVA__SET_NLS_PARAMETERS", 0, guarded<setNlsParameters>, false},
    {"KORVA__PKG_ERRO__MENSAGEM_ERRO", 1, guarded<mensagemErro>, false},
    {"KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__REGISTRA", inconsistencyColumns,
     guarded<registraInconsistencia>, true},
    {"KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0,
     guarded<gravaInconsistencia>, true},
    {"KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, guarded<zeraInconsistencia>,
     true},
    {"KORVA__PERMISSAO_EMPRESA", 1, guarded<permissaoEmpresa>, false},
    {"KORVA_MAN__SITUACAO_OS", 1, guarded<situacaoOs>, false},
    {"KORVA_MAN__PKG_ORDEM_SERVICO__CONCATENA_MAO_OBRA", 1, guarded<concatenaMaoObra>, false},
    {"KORVA__CONVERTE_NUMERO_EM_HORAS", 1, guarded<converteNumeroEmHoras>, false, true},
    {"KORVA__TRANSFORMA_HORA_MINUTO", 1, guarded<transformaHoraMinuto>, false, true},
    {"KORVA_MAT__ESTOQUE_ATUAL_ALMOXARIFADO", 3, guarded<estoqueAtualAlmoxarifado>, false},
    {"KORVA_MAT__PKG_REQUISICAO_RESERVADO__SALDO_DISPONIVEL", 3, guarded<saldoDisponivel>, false},
    {"KORVA_MAT__PKG_REQUISICAO_RESERVADO__SALDO_DISPONIVEL", 5, guarded<saldoDisponivel>, false},
    {"KORVA_MAT__PERMITE_ESTOQUE_NEGATIVO", 1, guarded<permiteEstoqueNegativo>, false},
    {"KORVA_MAT__CUSTO_MEDIO", 3, guarded<custoMedio>, false},
    {"KORVA_MAT__CONSUMO_MEDIO", 2, guarded<consumoMedio>, false},
    {"KORVA_MAT__PKG_CONTA_CORRENTE_ESTOQUE__QUANTIDADE_CONVERTIDA", 3,
     guarded<quantidadeConvertida>, false},
    {"KORVA_FIS__PKG_CONTA_CONTABIL__POSSUI_FILHOS", 1, guarded<possuiFilhos>, false},
    {"KORVA_FRO__DESCRICAO_EQUIPAMENTO", 1, guarded<descricaoEquipamento>, false},
    {"KORVA_MAT__PKG_COTA_CONSUMO__COTA", 5, guarded<cotaConsumo<QuotaFigure::Cota>>, false},
    {"KORVA_MAT__PKG_COTA_CONSUMO__REQUISITADO", 5, guarded<cotaConsumo<QuotaFigure::Requisitado>>,
     false},
    {"KORVA_MAT__PKG_COTA_CONSUMO__CONSUMIDO", 5, guarded<cotaConsumo<QuotaFigure::Consumido>>,
     false},
    {"KORVA_MAT__PKG_COTA_CONSUMO__SALDO_DISPONIVEL", 5, guarded<cotaConsumo<QuotaFigure::Saldo>>,
     false},
    {"KORVA_MAT__SAIDAS", 4, guarded<saidas>, false},
    {"KORVA_MAT__PKG_SOLICITACAO_COMPRA__CONSUMO_MEDIO_TRIMESTRE", 3,
     guarded<consumoMedioTrimestre>, false},
    {"KORVA_MAT__PKG_SOLICITACAO_COMPRA__QUANTIDADE_SOLICITACAO", 6,
     guarded<quantidadeSolicitacao>, false},
    {"KORVA_MAT__PKG_SOLICITACAO_COMPRA__VALOR_ULTIMA_COMPRA", 3, guarded<valorUltimaCompra>,
     false},
    {"KORVA_MAT__PKG_ORDEM_COMPRA__QUANTIDADE_PENDENTE", 2, guarded<quantidadePendente>, false},
};

} // namespace

void initializeSqliteConnection(sqlite3 *db)
{
    db::sqliteExec(db, QString::fromUtf8(sessionTablesSql));

    auto *session = new Session;
    bool owned = false;
    for (const Registration &r : registrations) {
        const int flags = SQLITE_UTF8 | (r.directOnly ? SQLITE_DIRECTONLY : SQLITE_INNOCUOUS) |
                          (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The first registration owns the session; SQLite frees it with the connection.
        const int rc =
            sqlite3_create_function_v2(db, r.name, r.args, flags, session, r.function, nullptr,
                                       nullptr, owned ? nullptr : destroySession);
        // On failure SQLite has already freed the session if this registration was to own it.
        if (rc != SQLITE_OK)
            throw db::DbError(
                QStringLiteral("Não foi possível registrar a função %1 no SQLite: %2")
                    .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errstr(rc))));
        owned = true;
    }
}

} // namespace korva::suite
