#pragma once

#include <QtGlobal>

namespace quillora::service {

// The lengths a new password must have, wherever one is chosen: the registration form and the
// reset page. The upper bound also caps what a sign-in hashes, so that no request makes the
// service hash megabytes.
class PasswordPolicy {
public:
    static constexpr qsizetype minLength = 8;
    static constexpr qsizetype maxLength = 1024;
};

} // namespace quillora::service
