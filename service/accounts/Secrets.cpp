/*
 * Makes random secrets as text and turns tokens into the hash they are stored under. The hash
 * takes no key or salt, so one token gives the same hash each time and a row can be found by it.
 * Functions that draw random bytes or hash go through ensureInitialised() first.
 */
#include "Secrets.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace quillora::service {

namespace {

constexpr std::size_t tokenBytes = 32;

QString hex(const unsigned char* data, std::size_t size)
{
    // Two digits per byte and the closing zero that sodium_bin2hex() writes: 32 bytes need 65
    // chars, of which 64 go into the string.
    std::vector<char> out(size * 2 + 1);
    sodium_bin2hex(out.data(), out.size(), data, size);
    return QString::fromLatin1(out.data(), qsizetype(size * 2));
}

} // namespace

void Secrets::ensureInitialised()
{
    static std::once_flag once;
    static bool ok = false;
    // Threads that arrive during the first call wait for its result. sodium_init() returns 1 when
    // the library was already initialised, which is fine too. A failure is remembered, so later
    // calls throw without trying again.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QString Secrets::newToken()
{
    ensureInitialised();
    unsigned char random[tokenBytes];
    randombytes_buf(random, sizeof random);
    char encoded[sodium_base64_ENCODED_LEN(tokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(encoded, sizeof encoded, random, sizeof random, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // Wipes the raw bytes, as the encoded buffer is wiped below; the returned string is then the
    // copy that remains.
    sodium_memzero(random, sizeof random);
    const QString token = QString::fromLatin1(encoded);
    sodium_memzero(encoded, sizeof encoded);
    return token;
}

QString Secrets::randomHex(int bytes)
{
    ensureInitialised();
    // A count below 1 is raised to 1, so the result is never empty. 16 bytes give 32 digits.
    std::vector<unsigned char> random(std::size_t(std::max(bytes, 1)));
    randombytes_buf(random.data(), random.size());
    return hex(random.data(), random.size());
}

QString Secrets::tokenHash(QStringView token)
{
    ensureInitialised();
    const QByteArray utf8 = token.toUtf8();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(utf8.constData()),
        std::size_t(utf8.size()), nullptr, 0);
    return hex(digest, sizeof digest);
}

bool Secrets::looksLikeToken(QStringView token)
{
    // The macro counts the closing zero, hence the 1 taken off: 44 - 1 = 43.
    if (token.size() != qsizetype(sodium_base64_ENCODED_LEN(tokenBytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING) - 1))
        return false;
    for (const QChar c : token) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace quillora::service
