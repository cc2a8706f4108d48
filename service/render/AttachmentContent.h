#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace quillora::service {

// An uploaded attachment made fit to store. Its kind is told by its bytes alone, never by its
// name or declared type: a JPEG or PNG picture (HEIC/HEIF too where Qt's image plugins read it),
// or a PDF. A picture is decoded within size limits, turned upright as its EXIF orientation says
// and encoded again (JPEG at quality 90, PNG as PNG, HEIC/HEIF as JPEG), so nothing of the
// upload's own bytes survives: no metadata (the location of a phone photo included), no trailing
// data. A PDF cannot be re-encoded here; it is stored as sent and only ever handed out as a
// download. The stored name is the sent one made safe, with the extension of the stored kind.
class AttachmentContent {
public:
    static constexpr qsizetype maxUploadBytes = 10 * 1024 * 1024;
    // Larger pictures are refused before they are decoded.
    static constexpr int maxSourceSide = 10000;
    static constexpr qint64 maxSourcePixels = 40'000'000;
    // The stem of a stored name keeps at most this many characters.
    static constexpr int maxNameLength = 100;

    struct Prepared {
        QByteArray content;
        QByteArray contentType; // image/jpeg, image/png or application/pdf
        QString fileName;
    };

    // The prepared attachment, or the Italian message of the refusal.
    [[nodiscard]] static std::variant<Prepared, QString> prepare(const QByteArray& upload, const QString& sentName);

    // `sentName` without any folder, with only letters, digits, blanks and . _ - ( ) (anything
    // else becomes "_"), at most maxNameLength characters before `extension`, which replaces
    // whatever extension it had; "allegato" when nothing is left.
    [[nodiscard]] static QString safeName(const QString& sentName, const QString& extension);
    // A Content-Disposition value for downloading a stored file under its (already safe) name:
    // an ASCII `filename` and the UTF-8 `filename*` beside it.
    [[nodiscard]] static QByteArray downloadDisposition(const QString& name);
};

} // namespace quillora::service
