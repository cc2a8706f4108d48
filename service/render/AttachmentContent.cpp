/*
 * Turns an upload into content, type and file name ready to store, or into an Italian message
 * saying why it is refused. prepare() tries the cheap checks first (empty, too big), then the PDF
 * test on the bytes, and treats whatever is left as a picture that has to pass its format and size
 * limits before it is decoded and written anew. Both branches name the result through safeName();
 * downloadDisposition() later puts such a name into a response header.
 */
#include "AttachmentContent.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

namespace quillora::service {

namespace {

const QString notSupported
    = QStringLiteral("Formato non supportato: allegare una foto (JPEG, PNG) o un documento PDF.");
const QString unreadable = QStringLiteral("File non leggibile: il file è danneggiato o incompleto.");

// A PDF by its bytes: the header a PDF opens with and the end-of-file mark near its end.
bool isPdf(const QByteArray& bytes)
{
    // The mark is looked for in the last 1024 bytes, not at the very end, so a line break or
    // padding after it does no harm.
    if (!bytes.startsWith("%PDF-1.") && !bytes.startsWith("%PDF-2."))
        return false;
    return bytes.right(1024).contains("%%EOF");
}

} // namespace

QString AttachmentContent::safeName(const QString& sentName, const QString& extension)
{
    QString name = sentName;
    // Both separators count on any platform: "C:\foto\scan.1.jpg" gives "scan.1.jpg", and the cut
    // below leaves "scan.1".
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts no extension: ".png" stays whole here, loses its dot below and
    // ends as "png.png".
    if (dot > 0)
        name.truncate(dot);
    QString out;
    for (const QChar c : std::as_const(name)) {
        const bool allowed
            = c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'_' || c == u'-' || c == u'(' || c == u')';
        // The loop sees UTF-16 units, so a character outside the basic plane, such as an emoji,
        // becomes two underscores.
        out += allowed && !c.isSurrogate() ? c : u'_';
    }
    // No name of dots and blanks alone, none starting with a dot.
    while (!out.isEmpty() && (out.front() == u'.' || out.front() == u' '))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back() == u' '))
        out.chop(1);
    out.truncate(maxNameLength);
    // The cut to maxNameLength can end on a blank, which is trimmed again here.
    out = out.trimmed();
    if (out.isEmpty())
        out = QStringLiteral("allegato");
    return out + u'.' + extension;
}

QByteArray AttachmentContent::downloadDisposition(const QString& name)
{
    // A quote or backslash would end or escape the quoted value, so both become "_", as does
    // anything outside printable ASCII: "perché.pdf" gives "perch_.pdf" here and "perch%C3%A9.pdf"
    // in filename*.
    QByteArray ascii;
    for (const QChar c : name)
        ascii += c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\' ? char(c.unicode()) : '_';
    return QByteArrayLiteral("attachment; filename=\"") + ascii + QByteArrayLiteral("\"; filename*=UTF-8''")
        + QUrl::toPercentEncoding(name);
}

std::variant<AttachmentContent::Prepared, QString> AttachmentContent::prepare(
    const QByteArray& upload, const QString& sentName)
{
    if (upload.isEmpty())
        return QStringLiteral("Nessun file ricevuto: scegliere una foto o un documento PDF.");
    if (upload.size() > maxUploadBytes)
        return QStringLiteral("Il file è troppo grande: al massimo %1 MB.").arg(maxUploadBytes / (1024 * 1024));

    if (isPdf(upload))
        return Prepared { upload, QByteArrayLiteral("application/pdf"), safeName(sentName, QStringLiteral("pdf")) };

    QBuffer buffer;
    buffer.setData(upload);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const bool png = format == "png";
    if (!png && format != "jpeg" && format != "heic" && format != "heif")
        return notSupported;
    // The size is asked for before read(), so an oversized picture costs no decoding memory; a
    // reader that cannot tell it leads to a refusal.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return unreadable;
    // Both limits are needed: 8000 x 6000 passes the side limit but has 48,000,000 pixels and is
    // refused.
    if (size.width() > maxSourceSide || size.height() > maxSourceSide
        || qint64(size.width()) * size.height() > maxSourcePixels)
        return QStringLiteral("La foto è troppo grande: al massimo %1 x %1 pixel.").arg(maxSourceSide);
    // Has to be set before read(). A quarter turn only swaps the sides, so the limits checked
    // above still hold.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable;

    Prepared prepared;
    QBuffer out(&prepared.content);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (!png)
        writer.setQuality(90);
    // JPEG has no transparency, so the alpha channel is dropped first; a PNG keeps its own.
    if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32)))
        return unreadable;
    prepared.contentType = png ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg");
    prepared.fileName = safeName(sentName, png ? QStringLiteral("png") : QStringLiteral("jpg"));
    return prepared;
}

} // namespace quillora::service
