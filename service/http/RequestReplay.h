#pragma once

#include "Answer.h"
#include "Parameters.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace quillora::service {

// The answers of creating requests kept under the id the client made for each request
// (`idRichiesta`), for a day, in the database, so that every instance of the service knows them.
// A request sent again (the network stack resends a POST whose connection closed before the
// answer came) is answered as the first time, and stores nothing twice.
class RequestReplay {
public:
    static constexpr const char* parameter = "idRichiesta";
    static constexpr qint64 keptForMs = 24LL * 60 * 60 * 1000;

    // Whether the id may be used: 8 to 64 letters, digits, '-' or '_'.
    [[nodiscard]] static bool validId(const QString& id);

    // A hash of what the request asks (endpoint and every parameter and file but the id and the
    // session's own), so that the same id used for another request is told apart.
    [[nodiscard]] static QByteArray fingerprint(const QString& endpoint, const Parameters& parameters);

    struct Kept {
        QByteArray fingerprint;
        QString code;
        QByteArray answer;
    };
    // Inside the request's write transaction: the answer kept for the user's id, if younger than a day.
    [[nodiscard]] static std::optional<Kept> find(
        const QSqlDatabase& db, qint64 idUtente, const QString& id, qint64 now);
    // In the same transaction as what the request stored; also forgets the user's answers older
    // than a day.
    static void keep(const QSqlDatabase& db, qint64 idUtente, const QString& id, const QByteArray& fingerprint,
        const Answer& answer, qint64 now);
    // Every user's answers older than a day, up to `batch` of them, for the users who send
    // nothing more (keep() forgets only the sender's own). Rows another transaction holds are
    // skipped on PostgreSQL, never waited for: a later sweep takes them.
    static void purgeExpired(const QSqlDatabase& db, qint64 now, int batch = 500);
};

} // namespace quillora::service
