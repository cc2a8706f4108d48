#pragma once

#include <QString>

// The Italian texts (return_mes) of the GestioneRubrica.do actions. Required and too-long fields
// use the shared texts of UtenteMessages.h.
namespace quillora::service::messages {

// A contact id that is no contact of the working user: unknown, deleted or someone else's.
inline const QString contactNotFound = QStringLiteral("Contatto non trovato: potrebbe essere stato eliminato.");
inline const QString contactTypeInvalid
    = QStringLiteral("Tipo di contatto non valido: indicare 1 per i clienti o 2 per i fornitori.");
inline const QString recipientCodeInvalid
    = QStringLiteral("Il campo 'Codice destinatario' non è valido: servono 7 lettere o cifre, come le comunica il "
                     "cliente (0000000 se riceve via PEC o è un privato).");
inline const QString contactGroupInvalid = QStringLiteral("Gruppo non valido: la rubrica non ha gruppi.");

} // namespace quillora::service::messages
