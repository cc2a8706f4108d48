#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

// The steps a new photo goes through before it is shown and uploaded: decoded upright as its
// own EXIF orientation says (a phone stores its photos sideways and says so), turned to portrait
// when it is wider than tall, bounded to LARGHEZZA_MASSIMA pixels of width, and encoded as JPEG
// at QUALITA. Plain functions of an image, so they run on any thread: the screens run them off
// the user-interface thread, where a 12-megapixel photo would freeze the screen.
class ElaborazioneFoto {
public:
    static constexpr int LARGHEZZA_MASSIMA = 1300;
    static constexpr int QUALITA = 50;
    // Pictures larger than this are not decoded (a decoded one takes four bytes a pixel).
    static constexpr qint64 PIXEL_MASSIMI = 50'000'000;

    // The picture in `dati`, upright; a null image when it is no picture Qt reads or is too large.
    [[nodiscard]] static QImage decodifica(const QByteArray& dati);
    // A picture wider than tall turned a quarter clockwise, smoothed; any other unchanged.
    [[nodiscard]] static QImage inVerticale(const QImage& foto);
    // A picture wider than LARGHEZZA_MASSIMA scaled to that width, its height by the same factor
    // with the fraction of a pixel dropped, without smoothing; any other unchanged.
    [[nodiscard]] static QImage limitata(const QImage& foto);
    // The three steps above: what a new photo shows and uploads. Null when it cannot be decoded.
    [[nodiscard]] static QImage prepara(const QByteArray& dati);
    // A quarter turn clockwise: width and height swap.
    [[nodiscard]] static QImage giraDestra(const QImage& foto);
    // The part `riquadro` of the picture (clipped to it); the whole picture for an empty frame.
    [[nodiscard]] static QImage ritaglia(const QImage& foto, const QRect& riquadro);
    // The JPEG encoding at QUALITA; empty when it fails.
    [[nodiscard]] static QByteArray jpeg(const QImage& foto);
};
