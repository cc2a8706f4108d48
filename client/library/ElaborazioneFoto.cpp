/*
 * Turns photo bytes into a portrait image of bounded width, and separately rotates, crops and
 * encodes images, keeping no state between calls. prepara chains decoding, turning and scaling,
 * and stops at a null image. The turn precedes the scaling so that the limit applies to the final
 * width.
 */
#include "ElaborazioneFoto.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

QImage ElaborazioneFoto::decodifica(const QByteArray& dati)
{
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asked before read() decodes the pixels, so an oversized picture is refused without
    // allocating its image; one whose size the reader cannot tell is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > PIXEL_MASSIMI)
        return {};
    reader.setAutoTransform(true);
    return reader.read();
}

QImage ElaborazioneFoto::inVerticale(const QImage& foto)
{
    if (foto.width() <= foto.height())
        return foto;
    return foto.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
}

QImage ElaborazioneFoto::limitata(const QImage& foto)
{
    if (foto.width() <= LARGHEZZA_MASSIMA)
        return foto;
    // 3000 x 4000 gives 4000 * 1300 / 3000 = 1733; a 2000 x 1 strip gives 0, which the max below
    // raises to 1.
    const int altezza = int(qint64(foto.height()) * LARGHEZZA_MASSIMA / foto.width());
    return foto.scaled(LARGHEZZA_MASSIMA, std::max(1, altezza), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage ElaborazioneFoto::prepara(const QByteArray& dati)
{
    const QImage foto = decodifica(dati);
    if (foto.isNull())
        return {};
    return limitata(inVerticale(foto));
}

QImage ElaborazioneFoto::giraDestra(const QImage& foto)
{
    return foto.transformed(QTransform().rotate(90), Qt::FastTransformation);
}

QImage ElaborazioneFoto::ritaglia(const QImage& foto, const QRect& riquadro)
{
    const QRect dentro = riquadro.intersected(foto.rect());
    // A frame wholly outside the picture also intersects to nothing, and so returns the whole
    // picture.
    if (dentro.isEmpty() || dentro == foto.rect())
        return foto;
    return foto.copy(dentro);
}

QByteArray ElaborazioneFoto::jpeg(const QImage& foto)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    writer.setQuality(QUALITA);
    if (!writer.write(foto.convertToFormat(QImage::Format_RGB32)))
        return {};
    return out;
}
