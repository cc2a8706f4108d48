#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// A user with the profile the sign-in answer carries. Ids are the database's; texts empty where
// nothing is set. Percentages in hundredths.
struct Account {
    qint64 idUtente = 0;
    qint64 idProfilo = 0;
    QString userName;
    QString passwordHash; // empty: no password yet (an account made by a Facebook sign-up)
    QString email; // the account's address, where reminders go
    QString facebookId;

    QString idTipoProfilo;
    QString desTipoProfilo;
    QString idTipoUtente;
    QString nome;
    QString cognome;
    QString ragSociale;
    QString idProfessione;
    QString ivaID; // a codice_iva id, the ivaXCombo `data`
    qint64 cassaPercentuale = 0;
    qint64 inpsPercentuale = 0;
    qint64 raPercentuale = 0;
    qint64 rpPercentuale = 0;
    QString idFoto;
    QString profiloEmail; // the profile's address, the sender of documents
    QString tagOwner;
    bool pecUsa = false;
    QString pecEmail;
    bool payPalUsa = false;
    QString payPalAccount;
    QString idPeriodicitaIva;
};

} // namespace quillora::service
