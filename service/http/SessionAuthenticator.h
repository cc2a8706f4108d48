#pragma once

#include "Session.h"

#include <optional>

namespace quillora::service {

class Parameters;
class Store;

// The authentication seam: the dispatcher asks it for the session of every request to an action
// that needs one, and refuses the request ("-1") when it finds none. The service's one is
// TokenSessionAuthenticator (the token's hash names a live session, and idUtenteInLavorazione
// is that session's user).
class SessionAuthenticator {
public:
    virtual ~SessionAuthenticator() = default;
    [[nodiscard]] virtual std::optional<Session> authenticate(const Parameters& parameters, Store& store) const = 0;
};

} // namespace quillora::service
