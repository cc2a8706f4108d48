#pragma once

#include <QString>

namespace quillora::service {

// Passwords as argon2id hashes (libsodium's crypto_pwhash_str, its "interactive" limits: 2 passes
// over 64 MiB, above the OWASP minimum). Each hash takes about 0.1 s and 64 MiB, so at most a few
// run at once and a burst of sign-ins cannot exhaust the memory.
class PasswordHasher {
public:
    enum class Verdict { NoMatch, Match, MatchNeedsRehash };

    // The encoded hash, "$argon2id$v=19$m=...". Throws std::runtime_error when out of memory.
    [[nodiscard]] static QString hash(const QString& password);
    // Checks `password` against `encoded`. An empty `encoded` (an account without a password)
    // costs the same as a real check and never matches, so that timing tells no account apart.
    [[nodiscard]] static Verdict verify(const QString& encoded, const QString& password);
};

} // namespace quillora::service
