#include "PasswordHasher.h"

#include "Secrets.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace quillora::service {

namespace {

constexpr unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// Hashes at once: 4 x 64 MiB at most, whatever the number of worker threads.
std::counting_semaphore<4> gate(4);

class GateHold {
public:
    GateHold() { gate.acquire(); }
    ~GateHold() { gate.release(); }
    GateHold(const GateHold&) = delete;
    GateHold& operator=(const GateHold&) = delete;
};

QString hashUnderGate(const QByteArray& utf8)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            out, utf8.constData(), std::size_t(utf8.size()), opsLimit, memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return QString::fromLatin1(out);
}

// What accounts without a hash (and unknown user names) are checked against: an argon2id hash,
// with the parameters above, of 32 random bytes that were thrown away. It matches no password,
// and checking against it costs what a real check costs, from the first request on.
const QByteArray dummyHash = QByteArrayLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$mL+DCbWwVL64W0iL7ZYrKw$hU9BDfaYYUclzDZGEkVrBH7CBbgHj1g0dbK9+XTNMcU");

} // namespace

QString PasswordHasher::hash(const QString& password)
{
    Secrets::ensureInitialised();
    QByteArray utf8 = password.toUtf8();
    GateHold hold;
    const QString encoded = hashUnderGate(utf8);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    return encoded;
}

PasswordHasher::Verdict PasswordHasher::verify(const QString& encoded, const QString& password)
{
    Secrets::ensureInitialised();
    QByteArray utf8 = password.toUtf8();
    const bool real = encoded.startsWith(u"$argon2");
    const QByteArray stored = real ? encoded.toLatin1() : dummyHash;
    bool match = false;
    {
        GateHold hold;
        match = crypto_pwhash_str_verify(stored.constData(), utf8.constData(), std::size_t(utf8.size())) == 0;
    }
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    if (!real || !match)
        return Verdict::NoMatch;
    return crypto_pwhash_str_needs_rehash(stored.constData(), opsLimit, memLimit) != 0 ? Verdict::MatchNeedsRehash
                                                                                       : Verdict::Match;
}

} // namespace quillora::service
