#pragma once

#include "Contact.h"

#include <QString>

#include <array>

namespace quillora::service {

// The form's fields of a contact, in the form's order: the parameter and answer element each
// travels under, its caption in messages, and its longest allowed text.
struct ContactField {
    const char* name; // parameter, answer element and column alike
    const char* caption;
    qsizetype maxLength;
    QString Contact::*member;
    bool multiLine; // kept as typed; the one-line fields are trimmed
};

class ContactFields {
public:
    static constexpr std::size_t count = 16;
    [[nodiscard]] static const std::array<ContactField, count>& all();
};

} // namespace quillora::service
