#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One entry of a user's price list: what a document line can be filled from.
struct PriceListEntry {
    static constexpr qsizetype maxDescrizione = 200;
    static constexpr qsizetype maxTesto = 4000;

    qint64 id = 0;
    QString descrizione;
    QString testo;
    qint64 importo = 0; // the unit price in cents
    int idIva = 0; // a code of the VAT list (codice_iva)
};

} // namespace quillora::service
