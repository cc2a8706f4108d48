/*
 * Sends one mail per call over a libcurl handle of its own, blocking until the transfer ends.
 * deliver() checks the stored addresses, builds the recipient list, sets the options and lets
 * libcurl pull the text through readUpload(). The outcome is sorted by the server's last reply
 * code into delivered, refused or worth another attempt.
 */
#include "SmtpMailer.h"

#include "CurlLibrary.h"
#include "MailAddress.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <vector>

namespace quillora::service {

namespace {

struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

// libcurl calls this until it returns 0, which ends the message. With 20000 bytes and room for
// 16384, the calls give 16384, 3616 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, upload->data.size() - upload->offset);
    std::memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

SmtpMailer::SmtpMailer(MailSettings settings)
    : m_settings(std::move(settings))
{
}

Delivery SmtpMailer::deliver(const OutgoingMail& mail)
{
    CurlLibrary::ensureInitialised();
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return Delivery::retry(QStringLiteral("libcurl could not start a transfer"));
    // Every address was checked when the message was stored: none carries a CR or LF that could
    // add an SMTP command. Checked again here, as the row came back from the database.
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    std::vector<QByteArray> addresses;
    for (const QString& address : mail.recipients) {
        if (!MailAddress::isPlausible(address))
            return Delivery::refused(QStringLiteral("a stored recipient is no valid address"));
        addresses.push_back('<' + address.toUtf8() + '>');
        // The append returns the head of the same list, or null with the old list intact. So
        // ownership is released only after success: a reset() without it would free the list just
        // extended.
        curl_slist* longer = curl_slist_append(recipients.get(), addresses.back().constData());
        if (!longer)
            return Delivery::retry(QStringLiteral("out of memory for the recipients"));
        (void)recipients.release();
        recipients.reset(longer);
    }
    if (!MailAddress::isPlausible(mail.from) || !recipients)
        return Delivery::refused(QStringLiteral("the stored sender or recipients are no valid addresses"));
    const QByteArray from = '<' + mail.from.toUtf8() + '>';
    const QByteArray url = m_settings.smtpUrl.toUtf8();
    const QByteArray user = m_settings.smtpUser.toUtf8();
    const QByteArray password = m_settings.smtpPassword.toUtf8();
    // libcurl keeps plain pointers to this and to the recipient list, so both must live until the
    // transfer is over.
    Upload upload { mail.data, 0 };

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Without this, libcurl may use signals for timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const bool tls = m_settings.smtpUrl.startsWith(u"smtps://") || m_settings.smtpStartTls;
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, instead of going on in
    // clear text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, tls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        // curl's own text, not the server's reply, which may quote the recipient.
        const QString why = QStringLiteral("SMTP delivery failed: %1 (server code %2)")
                                .arg(QString::fromUtf8(curl_easy_strerror(result)))
                                .arg(status);
        // A 550 is final; a 451 is tried again, and so is 0, the code when no reply came at all.
        return status >= 500 && status < 600 ? Delivery::refused(why) : Delivery::retry(why);
    }
    return Delivery::ok();
}

} // namespace quillora::service
