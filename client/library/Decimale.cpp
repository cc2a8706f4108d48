/*
 * Does exact signed decimal arithmetic in base ten, on a sign, a string of magnitude digits and a
 * count of digits after the point. The parser, the rounding and the operators build their results
 * through the private constructor, which strips leading zeros and clears the sign of zero, and the
 * comparisons rely on that normal form. Sums and comparisons first pad both magnitudes to the
 * larger scale, while products need no alignment. The helpers work on unsigned digit strings, most
 * significant digit first, and leave signs to their callers.
 */
#include "Decimale.h"

#include <algorithm>
#include <vector>

namespace {

bool isCifra(QChar c)
{
    // ASCII digits only, so the narrowing to char in leggi loses nothing.
    return c >= u'0' && c <= u'9';
}

// The magnitude's digits with `scala` digits after the point (scala not below the value's own).
QByteArray allaScala(const QByteArray& cifre, qsizetype propria, qsizetype scala)
{
    return cifre + QByteArray(scala - propria, '0');
}

// Compares two magnitudes written without leading zeros.
int confrontaModuli(const QByteArray& a, const QByteArray& b)
{
    // Without leading zeros the longer string is the larger number; at equal length byte order is
    // numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a == b ? 0 : 1);
}

QByteArray sommaModuli(const QByteArray& a, const QByteArray& b)
{
    QByteArray out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int riporto = 0;
    // The loop outlives both inputs while a carry remains: 99 + 1 yields 0, 0, 1 from the right,
    // reversed to "100".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || riporto; --i, --j) {
        const int s = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + riporto;
        out += char('0' + s % 10);
        riporto = s / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b, for a not smaller than b.
QByteArray differenzaModuli(const QByteArray& a, const QByteArray& b)
{
    QByteArray out;
    out.reserve(a.size());
    int prestito = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        // The missing digits of a shorter b count as 0. For 100 - 1 the digits come out as 9, 9,
        // 0, so the result "099" still has a leading zero for the constructor to strip.
        int s = (a[i] - '0') - (j >= 0 ? b[j] - '0' : 0) - prestito;
        prestito = s < 0 ? 1 : 0;
        out += char('0' + s + prestito * 10);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

QByteArray prodottoModuli(const QByteArray& a, const QByteArray& b)
{
    // A product never has more digits than both factors together, so the leading cell stays a
    // single digit. 12 * 34 fills the cells with 0, 4, 0, 8.
    std::vector<int> r(size_t(a.size() + b.size()), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            const size_t k = size_t(i + j + 1);
            const int p = (a[i] - '0') * (b[j] - '0') + r[k];
            r[k] = p % 10;
            // The carry is only added here; the next step to the left reduces that cell, or leaves
            // it as the row's top digit.
            r[k - 1] += p / 10;
        }
    }
    QByteArray out;
    out.reserve(qsizetype(r.size()));
    for (const int c : r)
        out += char('0' + c);
    return out;
}

} // namespace

// The minus is removed from the text instead of negating the number, because the lowest qint64 has
// no positive counterpart.
Decimale::Decimale(qint64 intero)
    : Decimale(intero < 0, QByteArray::number(intero).replace('-', QByteArray()), 0)
{
}

Decimale::Decimale(bool negativo, QByteArray cifre, qsizetype scala)
    : m_negativo(negativo)
    , m_scala(scala)
{
    qsizetype primo = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty string.
    while (primo < cifre.size() - 1 && cifre[primo] == '0')
        ++primo;
    m_cifre = cifre.isEmpty() ? QByteArrayLiteral("0") : cifre.mid(primo);
    if (m_cifre == "0")
        m_negativo = false;
}

std::optional<Decimale> Decimale::leggi(const QString& testo)
{
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negativo = t[i] == u'-';
        ++i;
    }
    QByteArray cifre;
    while (i < t.size() && isCifra(t[i]))
        cifre += char(t[i++].unicode());
    qsizetype scala = 0;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isCifra(t[i])) {
            cifre += char(t[i++].unicode());
            ++scala;
        }
    }
    // Leftover characters reject the whole text, and so does a lone sign or point, which collects
    // no digit.
    if (i != t.size() || cifre.isEmpty())
        return std::nullopt;
    return Decimale(negativo, cifre, scala);
}

QString Decimale::formaSemplice(const QString& italiano)
{
    QString out;
    out.reserve(italiano.size());
    for (const QChar c : italiano) {
        if (c != u'.' && c != u' ')
            out += c;
    }
    const qsizetype virgola = out.indexOf(u',');
    if (virgola >= 0)
        out[virgola] = u'.';
    return out;
}

std::optional<Decimale> Decimale::leggiItaliano(const QString& testo)
{
    return leggi(formaSemplice(testo));
}

bool Decimale::intero() const
{
    // Leading zeros may be missing from m_cifre: 0.05 is held as "5" with scale 2. Padding to
    // "005" guarantees m_scala digits after the point and one before it.
    const QByteArray cifre = m_cifre.rightJustified(m_scala + 1, '0');
    return std::all_of(cifre.cend() - m_scala, cifre.cend(), [](char c) { return c == '0'; });
}

Decimale Decimale::assoluto() const
{
    return Decimale(false, m_cifre, m_scala);
}

Decimale Decimale::arrotondato(int decimali) const
{
    const qsizetype scala = std::max(decimali, 0);
    if (m_scala <= scala)
        return Decimale(m_negativo, allaScala(m_cifre, m_scala, scala), scala);
    const qsizetype tolte = m_scala - scala;
    // Keeps at least one digit once the dropped ones are gone: 0.004 rounded to no decimals goes
    // from "4" to "0004", then to "0".
    QByteArray cifre = m_cifre.rightJustified(tolte + 1, '0');
    // The first dropped digit alone decides, since working on the magnitude makes a half move away
    // from zero for either sign.
    const bool suPer = cifre[cifre.size() - tolte] >= '5';
    cifre.chop(tolte);
    // The carry may lengthen the number: 9.99 to one decimal goes from "99" to "100", which is
    // 10.0.
    if (suPer)
        cifre = sommaModuli(cifre, QByteArrayLiteral("1"));
    return Decimale(m_negativo, cifre, scala);
}

QString Decimale::testo() const
{
    QByteArray cifre = m_cifre.rightJustified(m_scala + 1, '0');
    if (m_scala > 0)
        cifre.insert(cifre.size() - m_scala, '.');
    if (m_negativo)
        cifre.prepend('-');
    return QString::fromLatin1(cifre);
}

QString Decimale::italiano() const
{
    const QByteArray cifre = m_cifre.rightJustified(m_scala + 1, '0');
    const qsizetype intere = cifre.size() - m_scala;
    QString out;
    out.reserve(cifre.size() + intere / 3 + 2);
    if (m_negativo)
        out += u'-';
    for (qsizetype k = 0; k < intere; ++k) {
        // A point goes in wherever the integer digits still to write are a multiple of three,
        // except at the start: 1234567 gives "1.234.567".
        if (k > 0 && (intere - k) % 3 == 0)
            out += u'.';
        out += QLatin1Char(cifre[k]);
    }
    if (m_scala > 0)
        out += u',' + QString::fromLatin1(cifre.right(m_scala));
    return out;
}

double Decimale::toDouble() const
{
    return testo().toDouble();
}

Decimale Decimale::operator-() const
{
    return Decimale(!m_negativo, m_cifre, m_scala);
}

Decimale& Decimale::operator+=(const Decimale& altro)
{
    // Padding turns a zero into "000", which would count as longer than "5", hence the pass
    // through the constructor before comparing.
    const qsizetype scala = std::max(m_scala, altro.m_scala);
    // Both magnitudes at the same scale and without leading zeros: comparing them by length and
    // digits compares their values.
    const QByteArray a = Decimale(false, allaScala(m_cifre, m_scala, scala), 0).m_cifre;
    const QByteArray b = Decimale(false, allaScala(altro.m_cifre, altro.m_scala, scala), 0).m_cifre;
    // Equal signs add the magnitudes. Otherwise the smaller is taken from the larger, as
    // differenzaModuli requires, and the larger gives its sign: 1.5 + -2.25 is 225 - 150 = 75, so
    // -0.75.
    if (m_negativo == altro.m_negativo)
        *this = Decimale(m_negativo, sommaModuli(a, b), scala);
    else if (confrontaModuli(a, b) >= 0)
        *this = Decimale(m_negativo, differenzaModuli(a, b), scala);
    else
        *this = Decimale(altro.m_negativo, differenzaModuli(b, a), scala);
    return *this;
}

Decimale operator*(const Decimale& a, const Decimale& b)
{
    // The scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, so 0.375.
    return Decimale(a.m_negativo != b.m_negativo, prodottoModuli(a.m_cifre, b.m_cifre), a.m_scala + b.m_scala);
}

std::weak_ordering operator<=>(const Decimale& a, const Decimale& b)
{
    // Differing signs settle the order only because zero is never negative.
    if (a.m_negativo != b.m_negativo)
        return a.m_negativo ? std::weak_ordering::less : std::weak_ordering::greater;
    const qsizetype scala = std::max(a.m_scala, b.m_scala);
    const int moduli = confrontaModuli(Decimale(false, allaScala(a.m_cifre, a.m_scala, scala), 0).m_cifre,
        Decimale(false, allaScala(b.m_cifre, b.m_scala, scala), 0).m_cifre);
    // Between two negatives the larger magnitude is the smaller value.
    const int segno = a.m_negativo ? -moduli : moduli;
    return segno < 0 ? std::weak_ordering::less
                     : (segno == 0 ? std::weak_ordering::equivalent : std::weak_ordering::greater);
}
