#pragma once

#include <QString>
#include <QStringView>

namespace quillora::service {

// Random secrets and their stored form, on libsodium. A secret (session token, reset link) is
// handed out once and kept only as its hash, so a copy of the database opens no session.
class Secrets {
public:
    // sodium_init(), once per process; throws std::runtime_error when libsodium cannot start.
    static void ensureInitialised();

    // 32 random bytes (256 bits), URL-safe base64 without padding: 43 characters that travel in
    // a URL unencoded.
    [[nodiscard]] static QString newToken();
    // `bytes` random bytes as lowercase hex.
    [[nodiscard]] static QString randomHex(int bytes);
    // BLAKE2b-256 of the token's UTF-8, as 64 hex digits: what the database keeps.
    [[nodiscard]] static QString tokenHash(QStringView token);
    // A token as newToken() makes them: the only shape worth a database look-up.
    [[nodiscard]] static bool looksLikeToken(QStringView token);
};

} // namespace quillora::service
