#pragma once

#include "BillingProfile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

// A user with the profile the sign-in answer carries. Ids are the database's; texts empty where
// nothing is set.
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
    BillingProfile profilo;
    std::optional<qint64> idLogo; // the logo's file, while there is one
    QString idFoto;
    QString tagOwner;
    bool pecUsa = false;
    QString pecEmail;
    bool payPalUsa = false;
    QString payPalAccount;
    QString idPeriodicitaIva;
};

} // namespace quillora::service
