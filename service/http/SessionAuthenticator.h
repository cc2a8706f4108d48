#pragma once

#include "Session.h"

#include <optional>

namespace quillora::service {

class Parameters;
class Store;

// The authentication seam: the dispatcher asks it for the session of every request to an action
// that needs one, and refuses the request ("-1") when it finds none. The real implementation
// (token hash lookup, expiry, idUtenteInLavorazione belonging to the session) replaces
// NoSessionAuthenticator when accounts arrive.
class SessionAuthenticator {
public:
    virtual ~SessionAuthenticator() = default;
    [[nodiscard]] virtual std::optional<Session> authenticate(const Parameters& parameters, Store& store) const = 0;
};

// No accounts yet: no request carries a valid session.
class NoSessionAuthenticator final : public SessionAuthenticator {
public:
    [[nodiscard]] std::optional<Session> authenticate(const Parameters&, Store&) const override { return {}; }
};

} // namespace quillora::service
