#include "TokenSessionAuthenticator.h"

#include "Clock.h"
#include "Logging.h"
#include "SessionStore.h"
#include "http/Parameters.h"
#include "store/Store.h"
#include "store/StoreError.h"

namespace quillora::service {

namespace {

// Requests of one burst (a screen's list, its dashboard, its lookups) record their use once: the
// idle time then counts from the last of them to within this much.
constexpr qint64 touchGranularityMs = 1000;

} // namespace

TokenSessionAuthenticator::TokenSessionAuthenticator(const Clock& clock, AccountSettings settings)
    : m_clock(clock)
    , m_settings(std::move(settings))
{
}

std::optional<Session> TokenSessionAuthenticator::authenticate(const Parameters& parameters, Store& store) const
{
    const QString token = parameters.value(QStringLiteral("token"));
    const QString idUtente = parameters.value(QStringLiteral("idUtenteInLavorazione"));
    if (token.isEmpty() || idUtente.isEmpty())
        return std::nullopt;
    const QSqlDatabase db = store.connection();
    const auto stored = SessionStore::find(db, token);
    if (!stored)
        return std::nullopt;
    const qint64 now = m_clock.now();
    if (SessionStore::expired(*stored, m_settings, now)) {
        SessionStore::remove(db, stored->id);
        return std::nullopt;
    }
    // A valid token with another user's id is refused like no token at all.
    if (idUtente != QString::number(stored->idUtente)) {
        qCInfo(lcAccounts, "a session's token came with another user's id; refused");
        return std::nullopt;
    }
    if (now - stored->lastUsedAt >= touchGranularityMs) {
        try {
            SessionStore::touch(db, stored->id, now);
        } catch (const StoreError& e) {
            // Busy with others' writes past the wait: the request goes on, and the next one
            // records the use. Any other failure is the database's and fails the request.
            if (!e.busy())
                throw;
            qCInfo(lcAccounts, "a session's use was not recorded: the database is busy");
        }
    }
    return Session { token, idUtente, stored->idUtente, stored->id, stored->jsessionid };
}

} // namespace quillora::service
