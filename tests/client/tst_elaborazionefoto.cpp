// The steps of a new photo: decoded upright as its EXIF says, turned to portrait when wider than
// tall, bounded to 1300 pixels of width, turned right, cropped, encoded as JPEG. The pictures are
// red on their left half and blue on the right, so that a turn is told from a mirror.

#include "../common/JpegExif.h"
#include "ElaborazioneFoto.h"

#include <QTest>

using quillora::test::jpegPlain;
using quillora::test::withExif;

namespace {

// Where the red half of `foto` lies: "sinistra", "destra", "sopra" or "sotto".
QString latoRosso(const QImage& foto)
{
    const int w = foto.width();
    const int h = foto.height();
    const QList<std::pair<QString, QPoint>> lati { { QStringLiteral("sinistra"), { w / 4, h / 2 } },
        { QStringLiteral("destra"), { 3 * w / 4, h / 2 } }, { QStringLiteral("sopra"), { w / 2, h / 4 } },
        { QStringLiteral("sotto"), { w / 2, 3 * h / 4 } } };
    QStringList rossi;
    for (const auto& [nome, punto] : lati) {
        const QColor c = foto.pixelColor(punto);
        if (c.red() > 200 && c.blue() < 60)
            rossi.append(nome);
    }
    return rossi.join(u',');
}

} // namespace

Q_DECLARE_METATYPE(QSize)

class TestElaborazioneFoto : public QObject {
    Q_OBJECT

private slots:
    void prepara_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QSize>("attesa");
        QTest::addColumn<QString>("rosso");

        QTest::newRow("landscape taller than 1300: portrait, then 1300 wide")
            << jpegPlain({ 2000, 1500 }) << QSize(1300, 1733) << "sopra";
        QTest::newRow("portrait wider than 1300: scaled only")
            << jpegPlain({ 1400, 2000 }) << QSize(1300, 1857) << "sinistra";
        QTest::newRow("square wider than 1300: scaled only")
            << jpegPlain({ 1500, 1500 }) << QSize(1300, 1300) << "sinistra";
        QTest::newRow("small portrait unchanged") << jpegPlain({ 600, 800 }) << QSize(600, 800) << "sinistra";
        QTest::newRow("small landscape turned") << jpegPlain({ 800, 600 }) << QSize(600, 800) << "sopra";
        // A phone held upright stores the picture sideways and says so: orientation 6 is a
        // quarter turn clockwise, 8 a quarter turn the other way; the photo comes out upright.
        QTest::newRow("EXIF orientation 6, upright then kept")
            << withExif(jpegPlain({ 800, 600 }), 6, "GPS") << QSize(600, 800) << "sopra";
        QTest::newRow("EXIF orientation 8, upright then kept")
            << withExif(jpegPlain({ 800, 600 }), 8, "GPS") << QSize(600, 800) << "sotto";
        QTest::newRow("EXIF orientation 6 on a large photo, upright then bounded")
            << withExif(jpegPlain({ 4000, 3000 }), 6, "GPS") << QSize(1300, 1733) << "sopra";
    }

    void prepara()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QSize, attesa);
        QFETCH(QString, rosso);
        const QImage foto = ElaborazioneFoto::prepara(dati);
        QCOMPARE(foto.size(), attesa);
        QCOMPARE(latoRosso(foto), rosso);
    }

    void notAPicture()
    {
        QVERIFY(ElaborazioneFoto::prepara(QByteArrayLiteral("%PDF-1.4 ...")).isNull());
        QVERIFY(ElaborazioneFoto::prepara(jpegPlain({ 300, 200 }).left(30)).isNull());
        QVERIFY(ElaborazioneFoto::prepara({}).isNull());
    }

    // Each turn right swaps width and height and moves the red half a quarter on; four are none.
    void turns()
    {
        QImage foto = ElaborazioneFoto::prepara(jpegPlain({ 600, 900 }));
        const QStringList lati { "sopra", "destra", "sotto", "sinistra" };
        for (int giro = 0; giro < 4; ++giro) {
            const QSize prima = foto.size();
            foto = ElaborazioneFoto::giraDestra(foto);
            QCOMPARE(foto.size(), prima.transposed());
            QCOMPARE(latoRosso(foto), lati[giro]);
        }
    }

    void crop()
    {
        const QImage foto = ElaborazioneFoto::prepara(jpegPlain({ 600, 900 }));
        // The right half alone: all blue.
        const QImage destra = ElaborazioneFoto::ritaglia(foto, QRect(320, 100, 200, 300));
        QCOMPARE(destra.size(), QSize(200, 300));
        QVERIFY(destra.pixelColor(100, 150).blue() > 200);
        // A frame past the picture's edge is clipped to it; an empty one keeps the whole picture.
        QCOMPARE(ElaborazioneFoto::ritaglia(foto, QRect(500, 800, 400, 400)).size(), QSize(100, 100));
        QCOMPARE(ElaborazioneFoto::ritaglia(foto, QRect()).size(), foto.size());
    }

    void encodedAsJpeg()
    {
        const QImage foto = ElaborazioneFoto::prepara(jpegPlain({ 600, 900 }));
        const QByteArray jpeg = ElaborazioneFoto::jpeg(foto);
        QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
        const QImage letta = QImage::fromData(jpeg, "JPEG");
        QCOMPARE(letta.size(), foto.size());
        QCOMPARE(latoRosso(letta), QStringLiteral("sinistra"));
        // Quality 50 of 100: smaller than the same picture at 95.
        QByteArray alta;
        QBuffer buffer(&alta);
        buffer.open(QIODevice::WriteOnly);
        foto.save(&buffer, "JPEG", 95);
        QVERIFY(jpeg.size() < alta.size());
    }
};

QTEST_MAIN(TestElaborazioneFoto)
#include "tst_elaborazionefoto.moc"
