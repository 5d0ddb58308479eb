/*
 * Pairs each raw backend error text with the user text it must become, for the tests that check
 * userMessage and the database function alike. errorMessageCases builds the table once and returns
 * a reference to it, so every caller walks the same entries in the same order. The entries start
 * with SQLite constraint texts and PostgreSQL server texts with and without a DETAIL line. Then
 * come application errors found inside other text, and last the texts no rule matches, which must
 * come back unchanged.
 */
#pragma once

#include <vector>

namespace korva::test {

// Raw messages of the backends and the user's text for each: the cases of userMessage, and
// of its PL/pgSQL twin on PostgreSQL.
struct ErrorMessageCase
{
    // The message as the driver gives it, in UTF-8; it may span several lines split by \n or \r\n,
    // and it may be empty.
    const char *raw;
    // The UTF-8 user text; equal to raw when no rule applies, so the empty raw expects the empty
    // text.
    const char *expected;
};

// Returns a reference to a function-local static, built on the first call and alive for the rest
// of the run, so callers need not copy the vector.
inline const std::vector<ErrorMessageCase> &errorMessageCases()
{
    // Worked example from the second entry: the SQLite text names KORVA_MAN__ITEM_OS once per
    // column, and the user text names the table once as ITEM_OS, with both columns in parentheses.
    // The PostgreSQL entries name lower-case objects, and these come back upper-case.
    static const std::vector<ErrorMessageCase> cases = {
        // SQLite
        {"UNIQUE constraint failed: KORVA_MAN__ORDEM_SERVICO.NUMERO_ORDEM_SERVICO",
         "Já existe um registro com este valor em ORDEM_SERVICO (NUMERO_ORDEM_SERVICO)."},
        {"UNIQUE constraint failed: KORVA_MAN__ITEM_OS.CODIGO_EMPRESA, KORVA_MAN__ITEM_OS.ITEM",
         "Já existe um registro com este valor em ITEM_OS (CODIGO_EMPRESA, ITEM)."},
        {"UNIQUE constraint failed: index 'KORVA_RH__UK_FUNCIONARIO_USERNAME'",
         "Já existe um registro com este valor (índice UK_FUNCIONARIO_USERNAME)."},
        {"FOREIGN KEY constraint failed",
         "Operação não permitida: o registro tem outros registros ligados a ele ou faz "
         "referência a um registro que não existe."},
        {"NOT NULL constraint failed: KORVA_FIS__EMPRESA.RAZAO_SOCIAL",
         "O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido."},
        {"CHECK constraint failed: CK_CONFIG_KORVA_ID",
         "O valor informado não é permitido pela regra CK_CONFIG_KORVA_ID."},
        {"database is locked",
         "O banco de dados está ocupado com a gravação de outro usuário e nada foi gravado. "
         "Tente novamente em alguns instantes."},
        // PostgreSQL, with and without the DETAIL line
        {"ERROR:  duplicate key value violates unique constraint \"pk_empresa\"\n"
         "DETAIL:  Key (codigo_empresa)=(1) already exists.",
         "Já existe um registro com este valor (CODIGO_EMPRESA)."},
        {"ERROR:  duplicate key value violates unique constraint \"uk_funcionario_username\"",
         "Já existe um registro com este valor (restrição UK_FUNCIONARIO_USERNAME)."},
        {"ERROR:  update or delete on table \"empresa\" violates foreign key constraint "
         "\"fk_funcionario_empresa\" on table \"funcionario\"",
         "O registro de EMPRESA não pode ser excluído ou alterado: existem registros de "
         "FUNCIONARIO ligados a ele."},
        {"ERROR:  insert or update on table \"funcionario\" violates foreign key constraint "
         "\"fk_funcionario_empresa\"",
         "O registro de FUNCIONARIO faz referência a um registro que não existe."},
        {"ERROR:  null value in column \"razao_social\" of relation \"empresa\" violates "
         "not-null constraint",
         "O campo RAZAO_SOCIAL de EMPRESA deve ser preenchido."},
        {"ERROR:  null value in column \"nome\" violates not-null constraint",
         "O campo NOME deve ser preenchido."},
        {"ERROR:  new row for relation \"config_korva\" violates check constraint "
         "\"ck_config_korva_id\"",
         "O valor informado não é permitido pela regra CK_CONFIG_KORVA_ID de CONFIG_KORVA."},
        // Application errors, alone or after other text, up to the end of their line
        {"ORA-20001: Ordem de serviço já encerrada.", "Ordem de serviço já encerrada."},
        {"Erro ao gravar\nORA-20150:   Equipamento inativo.\nORA-06512: at line 4",
         "Equipamento inativo."},
        {"ERROR:  ORA-20002: Informe o solicitante.\r\nCONTEXT: PL/pgSQL function",
         "Informe o solicitante."},
        // Anything else passes unchanged
        {"ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist"},
        {"", ""},

    };
    return cases;
}

} // namespace korva::test
