#pragma once

#include <QString>

#include <optional>

namespace quillora::service {

// Asks the identity provider whose profile an access token opens: GET on the profile address
// with "Authorization: Bearer TOKEN", TLS verified, no redirects, a short timeout. The client's
// word for who the user is counts only when the provider confirms it.
class FacebookVerifier {
public:
    struct Profile {
        QString id;
        QString email; // empty when the provider gives none
        QString name;
    };

    // `profileUrl` empty: every token is refused.
    explicit FacebookVerifier(QString profileUrl);

    // The provider's profile for the token; nullopt when there is no address, the provider is
    // unreachable, refuses the token or answers something else than a profile with an id.
    [[nodiscard]] std::optional<Profile> profile(const QString& accessToken) const;

    [[nodiscard]] const QString& profileUrl() const { return m_profileUrl; }

private:
    const QString m_profileUrl;
};

} // namespace quillora::service
