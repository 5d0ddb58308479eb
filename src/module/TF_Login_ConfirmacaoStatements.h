#pragma once

// The statements of the password confirmation (TF_Login_Confirmacao), in the suite's Oracle
// dialect.

#include <QString>

namespace korva::module::login_confirmacao_sql {

// Query1: reaches the main connection (logging it in when it has no connection yet).
QString dual();
// Whether the employee of a user name may take client returns on a packing list (parameter
// USUARIO); no row when the user has no employee row.
QString permiteClienteDevRomaneio();

} // namespace korva::module::login_confirmacao_sql
