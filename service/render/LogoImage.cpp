/*
 * Checks an uploaded picture and encodes it afresh as a logo. The checks run from cheap to costly:
 * byte count, format, declared size, and only then the full decode. Each failure returns at once
 * with a message for the user, so a Prepared comes back only after a successful write.
 */
#include "LogoImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace quillora::service {

namespace {

const QString notAnImage = QStringLiteral("Formato non supportato: caricare un'immagine PNG o JPEG.");

} // namespace

std::variant<LogoImage::Prepared, QString> LogoImage::prepare(const QByteArray& upload)
{
    if (upload.isEmpty())
        return QStringLiteral("Nessuna immagine ricevuta: scegliere una foto in formato PNG o JPEG.");
    if (upload.size() > maxUploadBytes)
        return QStringLiteral("L'immagine è troppo grande: al massimo %1 MB.").arg(maxUploadBytes / (1024 * 1024));

    QBuffer buffer;
    buffer.setData(upload);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // An unrecognised format comes back empty and is refused here too.
    if (format != "png" && format != "jpeg")
        return notAnImage;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("Immagine non leggibile: il file è danneggiato o incompleto.");
    // The two limits differ: 10000 x 4000 just passes, while 10000 x 5000 has valid sides but too
    // many pixels.
    if (size.width() > maxSourceSide || size.height() > maxSourceSide
        || qint64(size.width()) * size.height() > maxSourcePixels)
        return QStringLiteral("L'immagine è troppo grande: al massimo %1 x %1 pixel.").arg(maxSourceSide);
    // Must be set before read(). A quarter turn swaps the sides, so the fit below measures the
    // decoded image, not the size read earlier.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return QStringLiteral("Immagine non leggibile: il file è danneggiato o incompleto.");
    // Smaller logos are not enlarged; 1200 x 900 becomes 400 x 300.
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    Prepared prepared;
    const bool png = format == "png";
    QBuffer out(&prepared.content);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, format);
    if (!png)
        writer.setQuality(90);
    // JPEG has no alpha channel, so that image is made opaque first; a PNG keeps its transparency.
    if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32)))
        return QStringLiteral("Immagine non leggibile: il file è danneggiato o incompleto.");
    prepared.contentType = png ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg");
    prepared.fileName = png ? QStringLiteral("logo.png") : QStringLiteral("logo.jpg");
    return prepared;
}

} // namespace quillora::service
