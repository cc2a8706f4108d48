#pragma once

#include "contacts/Contact.h"

#include <QString>

namespace quillora::service {

// The other side of a document as the document keeps it: copied from the address book when the
// document is saved, and never rewritten by a later change or deletion of that contact.
struct Counterparty {
    QString ragSociale;
    QString riferimento;
    QString indirizzo;
    QString cap;
    QString citta;
    QString paese;
    QString piva;
    QString codFiscale;
    QString email;

    [[nodiscard]] static Counterparty from(const Contact& c)
    {
        return { c.ragSociale, c.riferimento, c.indirizzo, c.cap, c.citta, c.paese, c.piva, c.codFiscale, c.email };
    }

    friend bool operator==(const Counterparty&, const Counterparty&) = default;
};

} // namespace quillora::service
