#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillora::service {

// Addresses and header values of outgoing mail: what is accepted and how a value is made safe
// to stand in a header line.
class MailAddress {
public:
    struct Mailbox {
        QString name; // the display name, may be empty
        QString address;
    };

    // A plausible single address: local@domain.tld, at most 254 characters, no blanks, control
    // characters or the characters that delimit addresses in a header.
    [[nodiscard]] static bool isPlausible(QStringView address);
    // "Name <address>" or a bare address, with a plausible address; nullopt otherwise.
    [[nodiscard]] static std::optional<Mailbox> parseMailbox(QStringView text);
    // The value with CR, LF and every other control character removed, so that nothing a user
    // typed can start a header line of its own.
    [[nodiscard]] static QString headerValue(QStringView value);
};

} // namespace quillora::service
