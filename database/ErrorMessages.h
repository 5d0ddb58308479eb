#pragma once

#include <QString>

namespace korva::suite {

// The user's text for a raw error message of a backend (korva.pkg_erro.mensagem_erro):
// constraint violations of SQLite and PostgreSQL become Portuguese sentences naming the table
// and columns, an application error "ORA-20xxx: text" becomes its text, and anything else is
// returned unchanged.
QString userMessage(const QString &raw);

} // namespace korva::suite
