#pragma once

#include "accounts/BillingProfile.h"
#include "documents/Document.h"
#include "fiscal/FiscalInput.h"
#include "fiscal/FiscalResult.h"

#include <QHash>
#include <QString>

namespace quillora::service {

// Everything one sales invoice's e-invoice file is made from: the issuer (the owner's billing
// profile and name), the stored document with the figures of the arithmetic, the client's
// delivery as the address book holds it now, and the file's progressive.
struct OutgoingInvoice {
    BillingProfile issuer;
    QString issuerNome; // the account's name and surname, the issuer's when the profile has no ragSociale
    QString issuerCognome;
    QString issuerEmail;
    Document document;
    FiscalInput input; // its lines carry each line's VAT code
    FiscalResult result;
    QString codiceDestinatario; // the client's, empty when none
    QString pec; // the client's certified mail, empty when none
    QString progressivo; // five letters or digits
    QHash<QString, QString> natureWordings; // the legal wording of each VAT nature, by code
};

} // namespace quillora::service
