#pragma once

#include <QString>

// The Italian texts (return_mes) of the GestioneDocumenti.do actions.
namespace quillora::service::messages {

inline const QString invoiceKindInvalid
    = QStringLiteral("Tipo di documento non valido: indicare 1 per le fatture o 5 per le proforma.");

} // namespace quillora::service::messages
