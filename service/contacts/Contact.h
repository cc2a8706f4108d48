#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One entry of a user's address book: a client or a supplier with the fields of the contact
// form. Texts are empty where nothing is set.
struct Contact {
    static constexpr int tipoCliente = 1;
    static constexpr int tipoFornitore = 2;

    qint64 id = 0; // 0 until stored
    int tipoId = tipoCliente;
    qint64 idGruppo = 0; // 0: in no group

    QString ragSociale;
    QString riferimento;
    QString indirizzo;
    QString cap;
    QString citta;
    QString paese;
    QString piva;
    QString codFiscale;
    // The e-invoice delivery: the recipient code of the exchange system (seven characters) and
    // the certified mail address, either of which routes the client's invoices.
    QString codiceDestinatario;
    QString pec;
    QString telefono;
    QString cellulare;
    QString fax;
    QString email;
    QString web;
    QString nota;
};

} // namespace quillora::service
