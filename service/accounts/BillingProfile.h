#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

// The billing profile: the user's business identity on documents and the defaults the document
// editors start from. Texts empty where nothing is set; percentages in hundredths, amounts in
// cents. The four issuer figures are nullopt where the profile sets none: the arithmetic then
// takes the profession's.
struct BillingProfile {
    QString ragSociale;
    QString piva; // 11 digits, or empty
    QString codFiscale; // 16 characters (a person) or 11 digits (a company), or empty
    QString ufficioIndirizzo;
    QString ufficioCap;
    QString ufficioCitta;
    QString ufficioPaese;
    QString telefono;
    QString fax;
    QString email; // the profile's address, the sender of documents
    QString web;
    QString idProfessione; // a `professione` id, or empty
    QString ivaID; // a codice_iva id, the ivaXCombo `data`, or empty
    qint64 raPercentuale = 0;
    std::optional<qint64> raPercImponibile;
    qint64 cassaPercentuale = 0;
    QString cassaDescrizione;
    qint64 inpsPercentuale = 0;
    QString inpsDescrizione;
    qint64 rpPercentuale = 0;
    QString rpDescrizione;
    std::optional<qint64> rpMassimale;
    std::optional<qint64> bolloImporto;
    std::optional<qint64> bolloSoglia;
    QString nota;
    QString regimeFiscale; // the e-invoicing code RF01 to RF19, or empty

    friend bool operator==(const BillingProfile&, const BillingProfile&) = default;
};

} // namespace quillora::service
