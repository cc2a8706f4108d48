#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// The signed-in session a request belongs to, as the authenticator found it: its token named a
// live session, and its idUtenteInLavorazione is that session's own user.
struct Session {
    QString token; // as the request carried it; the database keeps only its hash
    QString idUtente; // the working user id, sent as idUtenteInLavorazione
    qint64 userId = 0; // the same id as a number
    qint64 id = 0; // the session's row
    QString jsessionid;
};

} // namespace quillora::service
