#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// One `modalitaPagamento`: a named text that documents refer to by id.
struct PaymentMethod {
    qint64 id = 0;
    qint64 ownerProfilo = 0; // the owner's profile id, the answer's `owner`
    QString label;
    QString testo;
    bool isDefault = false;
};

} // namespace quillora::service
