/*
 * Return the fixed SQL texts of the login confirmation window, and the caller binds the :USUARIO
 * parameter itself.
 */
#include "module/TF_Login_ConfirmacaoStatements.h"

namespace korva::module::login_confirmacao_sql {

QString dual()
{
    return QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL");
}

QString permiteClienteDevRomaneio()
{
    return QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO\n"
                          "  FROM KORVA_RH.FUNCIONARIO\n"
                          " WHERE USERNAME = :USUARIO");
}

} // namespace korva::module::login_confirmacao_sql
