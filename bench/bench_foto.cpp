// The photo steps of a new attachment (decode a 4000 x 3000 JPEG, turn it upright as its EXIF
// says, turn it to portrait, scale it to 1300 pixels wide without smoothing, encode it as JPEG at
// quality 50) against libvips doing the same steps in the same run: `vips autorot`, `vips rot
// d90`, `vips resize --kernel nearest` to `[Q=50]`, through vips's own uncompressed format in a
// temporary folder.
//
// Two comparisons, both a fresh process per photo, the runs of the two sides interleaved:
//   ours   this program with --one IN OUT (Qt started, the photo read, processed, written, exit);
//   vips   the three vips commands one after the other.
// Warm in-process figures of ours are printed beside them, as the app runs the steps. Peak
// memory is the largest resident size (VmHWM) of the processes of one run.
//
//   bench_foto [--runs N]
//   bench_foto --one IN OUT

#include "../tests/common/JpegExif.h"
#include "ElaborazioneFoto.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Misura {
    double ms = 0;
    long piccoKb = 0;
};

// A photo-like 4000 x 3000 picture (gradients and texture, so it compresses as a photo does),
// stored upside down with EXIF orientation 3.
QByteArray foto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* riga = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            riga[x] = qRgb((x * 255 / 4000 + (x * y) % 23) & 0xff, (y * 255 / 3000 + (x ^ y) % 17) & 0xff,
                ((x + y) / 30 + (x * 7 + y * 13) % 29) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    return quillora::test::withExif(bytes, 3, "GPS 45.4642N 9.1900E");
}

// Runs one command and waits; adds its wall time and keeps the largest resident size so far.
bool esegui(const QStringList& argomenti, Misura& m)
{
    std::vector<QByteArray> testi;
    for (const QString& a : argomenti)
        testi.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : testi)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Its own peak (VmHWM, of its program alone: the rusage of a child also counts what it
    // shared with this process before its exec), read every millisecond until it has ended; a
    // high-water mark only grows, so the last reading is its peak but for its last millisecond.
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    for (;;) {
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& riga : file.readAll().split('\n')) {
                if (riga.startsWith("VmHWM:"))
                    m.piccoKb = std::max(m.piccoKb, riga.mid(6).trimmed().split(' ').value(0).toLong());
            }
        }
        siginfo_t info {};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
            return false;
        if (info.si_pid == pid)
            break;
        usleep(1000);
    }
    m.ms += double(t.nsecsElapsed()) / 1e6;
    int stato = 0;
    return waitpid(pid, &stato, 0) == pid && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

int uno(const QString& ingresso, const QString& uscita)
{
    QFile in(ingresso);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QImage foto = ElaborazioneFoto::prepara(in.readAll());
    QFile out(uscita);
    if (foto.isNull() || !out.open(QIODevice::WriteOnly))
        return 1;
    out.write(ElaborazioneFoto::jpeg(foto));
    return 0;
}

void stampa(const char* nome, std::vector<double> ms, long piccoKb)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-26s min %8.1f ms  median %8.1f ms", nome, ms.front(), ms[ms.size() / 2]);
    if (piccoKb > 0)
        std::printf("  peak %6.1f MiB", double(piccoKb) / 1024);
    std::printf("\n");
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("runs"), QStringLiteral("Runs of each side."), QStringLiteral("N"), QStringLiteral("9") });
    parser.addOption({ QStringLiteral("one"), QStringLiteral("Process IN into OUT and exit.") });
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("IN OUT with --one"));
    parser.process(app);
    if (parser.isSet(QStringLiteral("one"))) {
        const QStringList file = parser.positionalArguments();
        return file.size() == 2 ? uno(file[0], file[1]) : 2;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty()) {
        std::fprintf(stderr, "vips not found: install libvips-tools (scripts/install-deps.sh --bench)\n");
        return 1;
    }
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    QTemporaryDir dir;
    const QString ingresso = dir.filePath(QStringLiteral("foto.jpg"));
    const QByteArray dati = foto();
    QFile f(ingresso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
        return 1;
    f.close();

    // Warm: the steps in this process, as the app runs them off its user-interface thread.
    std::vector<double> caldo;
    QSize risultato;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage foto = ElaborazioneFoto::prepara(dati);
        const QByteArray jpeg = ElaborazioneFoto::jpeg(foto);
        caldo.push_back(double(t.nsecsElapsed()) / 1e6);
        risultato = foto.size();
        if (jpeg.isEmpty())
            return 1;
    }

    const QString self = QCoreApplication::applicationFilePath();
    const QString a = dir.filePath(QStringLiteral("a.v"));
    const QString b = dir.filePath(QStringLiteral("b.v"));
    const double fattore = double(ElaborazioneFoto::LARGHEZZA_MASSIMA) / 3000;
    std::vector<double> nostri;
    std::vector<double> vips;
    long nostriKb = 0;
    long vipsKb = 0;
    for (int i = 0; i < runs; ++i) {
        Misura m;
        if (!esegui({ self, QStringLiteral("--one"), ingresso, dir.filePath(QStringLiteral("nostra.jpg")) }, m))
            return 1;
        nostri.push_back(m.ms);
        nostriKb = std::max(nostriKb, m.piccoKb);
        Misura v;
        if (!esegui({ QStringLiteral("vips"), QStringLiteral("autorot"), ingresso, a }, v)
            || !esegui({ QStringLiteral("vips"), QStringLiteral("rot"), a, b, QStringLiteral("d90") }, v)
            || !esegui({ QStringLiteral("vips"), QStringLiteral("resize"), b,
                           dir.filePath(QStringLiteral("vips.jpg")) + QStringLiteral("[Q=50]"),
                           QString::number(fattore, 'f', 6), QStringLiteral("--kernel"), QStringLiteral("nearest") },
                v))
            return 1;
        vips.push_back(v.ms);
        vipsKb = std::max(vipsKb, v.piccoKb);
    }
    const QImage nostra(dir.filePath(QStringLiteral("nostra.jpg")));
    const QImage loro(dir.filePath(QStringLiteral("vips.jpg")));
    std::printf("4000 x 3000 JPEG (EXIF orientation 3) -> %d x %d ours, %d x %d vips; %d runs each\n", nostra.width(),
        nostra.height(), loro.width(), loro.height(), runs);
    stampa("ours, in process", caldo, 0);
    stampa("ours, a process each", nostri, nostriKb);
    stampa("vips, three commands", vips, vipsKb);
    std::printf("ratio of medians (ours / vips): %.2f a process each, %.2f in process\n",
        mediana(nostri) / mediana(vips), mediana(caldo) / mediana(vips));
    return risultato.width() == ElaborazioneFoto::LARGHEZZA_MASSIMA ? 0 : 1;
}
