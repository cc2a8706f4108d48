#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace quillora::service {

// An uploaded logo made fit to print: only a PNG or a JPEG, told by its content (never by its
// name or declared type), decoded by Qt within size limits, turned upright as its EXIF says,
// scaled down to fit maxWidth x maxHeight and encoded again in its own format. What is stored
// is that new encoding, so none of the upload's own bytes (metadata included) is kept.
class LogoImage {
public:
    static constexpr int maxWidth = 600;
    static constexpr int maxHeight = 300;
    static constexpr qsizetype maxUploadBytes = 5 * 1024 * 1024;
    // Larger pictures are refused before they are decoded.
    static constexpr int maxSourceSide = 10000;
    static constexpr qint64 maxSourcePixels = 40'000'000;

    struct Prepared {
        QByteArray content;
        QByteArray contentType; // image/png or image/jpeg
        QString fileName; // logo.png or logo.jpg
    };

    // The prepared logo, or the Italian message of the refusal.
    [[nodiscard]] static std::variant<Prepared, QString> prepare(const QByteArray& upload);
};

} // namespace quillora::service
