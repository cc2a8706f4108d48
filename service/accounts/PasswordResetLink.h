#pragma once

#include <QString>

namespace quillora::service {

// The address a reminder mails: the service's public address, the reset page's path and the
// one-time token. The page serves `path`; the reminder builds the link.
class PasswordResetLink {
public:
    static inline const QString path = QStringLiteral("ReimpostaPassword");

    // publicUrl with or without its final "/", then the path, "?t=" and the token.
    [[nodiscard]] static QString build(const QString& publicUrl, const QString& token)
    {
        const QString base = publicUrl.endsWith(u'/') ? publicUrl : publicUrl + u'/';
        return base + path + QStringLiteral("?t=") + token;
    }
};

} // namespace quillora::service
