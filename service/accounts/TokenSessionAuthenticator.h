#pragma once

#include "AccountSettings.h"
#include "http/SessionAuthenticator.h"

namespace quillora::service {

class Clock;

// Sessions by token: `token` must name a session that has been used within the idle lifetime
// and began within the absolute one, and `idUtenteInLavorazione` must be that session's own
// user. An expired session is deleted when met. Each accepted request renews the idle time
// (written at most once a minute, to spare the database a write per request).
class TokenSessionAuthenticator final : public SessionAuthenticator {
public:
    TokenSessionAuthenticator(const Clock& clock, AccountSettings settings);

    [[nodiscard]] std::optional<Session> authenticate(const Parameters& parameters, Store& store) const override;

private:
    const Clock& m_clock;
    const AccountSettings m_settings;
};

} // namespace quillora::service
