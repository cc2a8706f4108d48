#pragma once

#include <QString>

// The Italian texts (return_mes) of a document recalculation ("FA15") that cannot be made. The
// texts about the form of `item` are in documents/ItemRowMessages.h.
namespace quillora::service::messages {

inline const QString rowVatUnknown = QStringLiteral("Riga %1: aliquota IVA sconosciuta.");
inline const QString rowDiscountInvalid = QStringLiteral("Riga %1: lo sconto deve essere compreso tra 0 e 100.");
inline const QString rowAmountTooLarge
    = QStringLiteral("Riga %1: l'importo della riga supera il massimo di 999.999.999,99 €.");
inline const QString percentageInvalid
    = QStringLiteral("Percentuale non valida in '%1': indicare un numero da 0 a 100, con il punto per i decimali.");

} // namespace quillora::service::messages
