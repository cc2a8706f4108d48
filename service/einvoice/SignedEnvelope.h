#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::service {

// A signed e-invoice (.p7m): a CMS SignedData structure, DER or base64 (with or without PEM
// armour), that carries the invoice inside it. Unwrapped with OpenSSL's CMS functions.
//
// What is checked: the structure is SignedData with the content embedded; every signature in it
// verifies against the signer's certificate carried in the envelope and the digest of the content,
// so the content is what was signed and has not been altered since. What is not checked: whether
// the signer's certificate is trusted, valid on the signing date or not revoked, nor who the signer
// is: no chain is built to any certification authority.
class SignedEnvelope {
public:
    struct Result {
        std::optional<QByteArray> content;
        QString error; // an Italian message, when content is empty

        [[nodiscard]] bool ok() const { return content.has_value(); }
    };

    // Whether the bytes look like a CMS envelope rather than an XML text: DER (an ASN.1 SEQUENCE
    // of a long-form length) or PEM armour. A base64 envelope is told by its file name.
    [[nodiscard]] static bool looksSigned(const QByteArray& data);

    // The signed content, unwrapped as many times as it is itself an envelope (a file signed twice),
    // up to a few levels.
    [[nodiscard]] static Result unwrap(const QByteArray& data);
};

} // namespace quillora::service
