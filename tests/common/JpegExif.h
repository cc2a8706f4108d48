#pragma once

// A JPEG picture as a phone writes one: an EXIF block after the start marker, with an
// orientation tag and a text tag (standing in for the location and camera data a photo carries),
// for the tests of what reads and what strips that block.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

namespace quillora::test {

// A JPEG of `size` whose left half is red and right half blue (so a turn can be told from a
// mirror), at quality 90.
inline QByteArray jpegPlain(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// `jpeg` with an EXIF block (little-endian TIFF) holding Orientation = `orientation` and
// ImageDescription = `text`, placed right after the start-of-image marker.
inline QByteArray withExif(const QByteArray& jpeg, quint16 orientation, const QByteArray& text)
{
    const auto u16 = [](QByteArray& b, quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    };
    const auto u32 = [](QByteArray& b, quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    const QByteArray description = text + '\0';
    QByteArray tiff("II*\0", 4);
    u32(tiff, 8); // IFD0 right after the header
    u16(tiff, 2); // two entries
    u16(tiff, 0x010E); // ImageDescription, ASCII, its text after the IFD
    u16(tiff, 2);
    u32(tiff, quint32(description.size()));
    u32(tiff, 8 + 2 + 2 * 12 + 4);
    u16(tiff, 0x0112); // Orientation, SHORT, the value in place
    u16(tiff, 3);
    u32(tiff, 1);
    u16(tiff, orientation);
    u16(tiff, 0);
    u32(tiff, 0); // no next IFD
    tiff += description;
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    char length[2];
    qToBigEndian(quint16(payload.size() + 2), length);
    app1.append(length, 2);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace quillora::test
