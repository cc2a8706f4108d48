#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillora::service {

// A message ready to go: the envelope's sender and recipients, and the RFC 5322 text.
struct OutgoingMail {
    QString from;
    QStringList recipients;
    QByteArray data;
};

// What one delivery attempt came to. A refusal the server gives as final (an SMTP 5xx reply) is
// permanent and not tried again; anything else (no connection, a 4xx reply, a timeout) may pass.
struct Delivery {
    bool delivered = false;
    bool permanent = false;
    QString error; // fit for the log: no recipient, no content

    [[nodiscard]] static Delivery ok() { return { true, false, QString() }; }
    [[nodiscard]] static Delivery retry(QString why) { return { false, false, std::move(why) }; }
    [[nodiscard]] static Delivery refused(QString why) { return { false, true, std::move(why) }; }
};

// Delivers one message, synchronously: to an SMTP server or into the outbox folder.
class Mailer {
public:
    virtual ~Mailer() = default;
    [[nodiscard]] virtual Delivery deliver(const OutgoingMail& mail) = 0;
};

} // namespace quillora::service
