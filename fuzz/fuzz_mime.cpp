// The MIME writer: any recipient, subject and body (split from the input at its first two NUL
// bytes) give a message or a refusal; a message never carries a bare CR or LF (no header
// injection), and its lines stay within the limit mail servers keep.

#include "mail/MimeMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace quillora::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');
    MailMessage message;
    message.to = QString::fromUtf8(parts.value(0));
    message.subject = QString::fromUtf8(parts.value(1));
    message.body = QString::fromUtf8(parts.value(2));
    const MailAddress::Mailbox from { QString::fromUtf8(parts.value(3)), QStringLiteral("noreply@example.com") };
    const std::optional<QByteArray> composed = MimeMessage::compose(message, from, 1700000000000);
    if (!composed)
        return 0;
    const QByteArray& m = *composed;
    for (qsizetype i = 0; i < m.size(); ++i) {
        if (m[i] == '\n' && (i == 0 || m[i - 1] != '\r'))
            std::abort();
        if (m[i] == '\r' && (i + 1 >= m.size() || m[i + 1] != '\n'))
            std::abort();
    }
    for (const QByteArray& line : m.split('\n')) {
        if (line.size() > 1000)
            std::abort();
    }
    return 0;
}
