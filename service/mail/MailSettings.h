#pragma once

#include <QString>

namespace quillora::service {

// Where outgoing mail goes: to an SMTP server when smtpUrl is set, else into outboxDir as .eml
// files. The password comes from the environment or a file, never from the command line.
struct MailSettings {
    QString smtpUrl; // smtp://HOST[:PORT] or smtps://HOST[:PORT]; empty: the outbox
    QString smtpUser;
    QString smtpPassword;
    bool smtpStartTls = false; // smtp:// only: require STARTTLS before anything else is sent
    QString from = QStringLiteral("Quillora <noreply@quillora.invalid>"); // "Name <address>" or an address
    QString outboxDir;
    // A message that could not be delivered is tried again after retrySeconds, then twice as
    // long each time (at most four hours), and given up after maxAttempts attempts.
    int retrySeconds = 60;
    int maxAttempts = 10;
    // Documents a user may send by e-mail in any hour.
    int hourlyLimit = 30;
};

} // namespace quillora::service
