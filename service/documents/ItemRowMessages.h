/*
 * Holds the refusal texts that ItemRowParser fills in with QString::arg() and returns as its
 * error. The markers are filled in ascending order, so a text's numbering has to follow the order
 * in which the parser supplies the values.
 */
#pragma once

#include <QString>

// The Italian texts (return_mes) for a parameter `item` that cannot be read. %1 is the row's
// position from 1, %2 a field's name.
namespace quillora::service::messages {

inline const QString itemMalformed
    = QStringLiteral("Righe del documento non leggibili: il testo non è XML ben formato.");
inline const QString itemDoctype
    = QStringLiteral("Righe del documento non valide: le dichiarazioni DOCTYPE non sono ammesse.");
inline const QString itemOnlyRows
    = QStringLiteral("Righe del documento non valide: sono ammessi solo elementi 'row', uno per riga.");
// Here %1 is the maximum number of rows, not a row's position.
inline const QString itemTooManyRows = QStringLiteral("Troppe righe: un documento può averne al massimo %1.");
inline const QString rowStrayText = QStringLiteral("Riga %1: testo fuori dai campi.");
inline const QString rowFieldMissing = QStringLiteral("Riga %1: manca il campo '%2'.");
inline const QString rowFieldRepeated = QStringLiteral("Riga %1: il campo '%2' è ripetuto.");
inline const QString rowFieldNested = QStringLiteral("Riga %1, campo '%2': sono ammessi solo testo e sezioni CDATA.");
// %3 is the field's own length limit, added by readRow() after the row and the name.
inline const QString rowFieldTooLong = QStringLiteral("Riga %1, campo '%2': il testo supera i %3 caratteri.");
// Shown when Decimal::parse() refuses a figure, so the limits worded here must agree with that
// function.
inline const QString rowFigureInvalid = QStringLiteral("Riga %1, campo '%2': non è un numero valido (cifre e un punto "
                                                       "per i decimali, al più 9 cifre intere e 6 decimali).");
inline const QString rowIdInvalid = QStringLiteral("Riga %1, campo '%2': identificativo non valido.");
// The field name is written out, since tipoImporto is the one field checked this way; only the row
// is filled in.
inline const QString rowKindInvalid
    = QStringLiteral("Riga %1, campo 'tipoImporto': indicare \"imponibile\" o \"nonImponibile\".");

} // namespace quillora::service::messages
