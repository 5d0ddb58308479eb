#pragma once

// The statements of a purchase request's attachment page (PurchaseRequestAttachments), in the
// suite's Oracle dialect.

#include <QString>

namespace korva::purchasing::anexos_sql {

// Q_Anexos: the nine columns of the attachments of request :ANO_SOLICITACAO /
// :NUMERO_SOLICITACAO, in the order they were attached.
QString attachments();
// Its update object: the description and the supplier flag by key; the delete by key.
QString modify();
QString remove();
// A new attachment: key, request, name and contents bound; sent to the supplier; the database
// user and the server's day.
QString insert();

} // namespace korva::purchasing::anexos_sql
