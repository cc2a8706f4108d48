/*
 * Holds the user-facing refusal texts as shared inline constants, some with a %1 that the caller
 * must fill through arg before answering.
 */
#pragma once

#include <QString>

// The Italian texts of "EM01"'s refusals.
namespace quillora::service::messages {

// Answers a missing or unreadable PDF id as well as a PDF or document that the user does not have.
inline const QString emailPdfNotFound = QStringLiteral("Documento non trovato: salvarlo e riprovare.");
inline const QString emailRecipientMissing = QStringLiteral("Indicare l'indirizzo email del destinatario.");
// Used twice by send: when the address fails the first check, and when the mail queue declines the
// message.
inline const QString emailRecipientInvalid
    = QStringLiteral("L'indirizzo del destinatario non è valido: indicare un solo indirizzo email.");
inline const QString emailCcInvalid
    = QStringLiteral("L'indirizzo in copia non è valido: indicare un solo indirizzo email.");
inline const QString emailSenderInvalid
    = QStringLiteral("L'indirizzo del mittente non è valido: indicare un solo indirizzo email.");
inline const QString emailSenderMissing
    = QStringLiteral("Indicare l'indirizzo email del mittente (lo trovi nel profilo di fatturazione).");
inline const QString emailContactNotFound = QStringLiteral("Contatto non trovato.");
inline const QString emailSubjectTooLong = QStringLiteral("L'oggetto è troppo lungo: al massimo %1 caratteri.");
inline const QString emailTextTooLong = QStringLiteral("Il testo è troppo lungo: al massimo %1 caratteri.");
// %1 receives the configured limit, not the number of messages counted.
inline const QString emailHourlyLimit
    = QStringLiteral("Hai già inviato %1 email nell'ultima ora, il massimo consentito: riprova più tardi.");

} // namespace quillora::service::messages
