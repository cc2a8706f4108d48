#pragma once

#include <QString>

namespace quillora::service {

// The signed-in session a request belongs to, as the authenticator found it. Accounts and
// sign-in come with the GestioneUtente.do actions; until then no request has a session.
struct Session {
    QString token;
    QString idUtente; // the working user id, sent as idUtenteInLavorazione
};

} // namespace quillora::service
