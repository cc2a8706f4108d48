#pragma once

#include <QString>

namespace quillora::service {

// One side of a printed document, as it stands on the page: the issuer (the billing profile on a
// sales document, the supplier on a purchase invoice) or the recipient. Empty fields are left out.
struct PrintedParty {
    QString denominazione; // name or company name
    QString indirizzo;
    QString cap;
    QString citta;
    QString provincia; // the two-letter code, e.g. "MI"
    QString partitaIva;
    QString codiceFiscale;
    QString telefono;
    QString fax;
    QString email;
    QString pec;
    QString web;
    QString iban; // printed with the payment, for the issuer only
};

} // namespace quillora::service
