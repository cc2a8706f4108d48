/*
 * Turns an access token into a confirmed profile by one blocking HTTP request. The token is
 * checked before it goes into a header, the answer is gathered by a callback up to a fixed size,
 * and the status, the JSON and the id are then checked in turn. Each failure ends in nullopt, so a
 * caller cannot tell a refused token from an unreachable provider.
 */
#include "FacebookVerifier.h"

#include "CurlLibrary.h"
#include "Logging.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <curl/curl.h>

#include <memory>

namespace quillora::service {

namespace {

constexpr qsizetype maxAnswerBytes = 64 * 1024;

// libcurl calls this once per piece of the answer, with the QByteArray set as CURLOPT_WRITEDATA.
// With 60000 bytes held, a piece of 6000 would pass the limit of 65536; returning 0 then makes the
// transfer fail, and profile() gives nullopt.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<QByteArray*>(user);
    const qsizetype n = qsizetype(size * count);
    if (body->size() + n > maxAnswerBytes)
        return 0; // aborts the transfer
    body->append(data, n);
    return size_t(n);
}

// Accepts only 0x21 to 0x7E, so toLatin1() in profile() loses nothing.
bool isSafeToken(const QString& token)
{
    if (token.isEmpty() || token.size() > 4096)
        return false;
    for (const QChar c : token) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false; // header injection, or nothing a provider issues
    }
    return true;
}

// An id may come as text or as a number: 12345 gives "12345". A missing key or another type gives
// an empty string.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return {};
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

FacebookVerifier::FacebookVerifier(QString profileUrl)
    : m_profileUrl(std::move(profileUrl))
{
}

std::optional<FacebookVerifier::Profile> FacebookVerifier::profile(const QString& accessToken) const
{
    if (m_profileUrl.isEmpty() || !isSafeToken(accessToken))
        return std::nullopt;
    CurlLibrary::ensureInitialised();
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return std::nullopt;
    const QByteArray url = m_profileUrl.toUtf8();
    const QByteArray authorization = "Authorization: Bearer " + accessToken.toLatin1();
    std::unique_ptr<curl_slist, ListDeleter> headers(curl_slist_append(nullptr, authorization.constData()));
    curl_slist_append(headers.get(), "Accept: application/json");
    QByteArray body;

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
    // A redirect is not followed, so its 3xx status fails the test for 200 below and the token
    // goes to no other address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

    const CURLcode result = curl_easy_perform(c);
    // Stays 0 when no response arrived.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK || status != 200) {
        qCInfo(lcAccounts, "identity provider: no profile (%s, HTTP %ld)", curl_easy_strerror(result), status);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
    // Text that fails to parse gives a null document, so this refuses it too.
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    Profile profile { textOf(object.value(u"id")), textOf(object.value(u"email")), textOf(object.value(u"name")) };
    if (profile.id.isEmpty())
        return std::nullopt;
    return profile;
}

} // namespace quillora::service
