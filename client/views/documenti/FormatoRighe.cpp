/*
 * Builds the XML text in which a document's lines are sent, and the amount text shown for one
 * figure. Each line becomes one row by walking the field order of its kind of document and passing
 * every value to one of two writers, for CDATA or for escaped text. Both writers read their input
 * through the same character walk, so what XML forbids is dropped in one place. The functions are
 * static and keep no state between calls; the amount text leans on FormatoNumerico and shares
 * nothing with the XML side.
 */
#include "FormatoRighe.h"

#include "FormatoNumerico.h"

namespace {

const QString kApre = QStringLiteral("<![CDATA[");
const QString kChiude = QStringLiteral("]]>");
const QString kRitornoACapo = QStringLiteral("&#13;");

// The characters XML 1.0 allows; `codice` is a whole code point.
bool ammessoInXml(char32_t codice)
{
    return codice == 0x9 || codice == 0xA || codice == 0xD || (codice >= 0x20 && codice <= 0xD7FF)
        || (codice >= 0xE000 && codice <= 0xFFFD) || (codice >= 0x10000 && codice <= 0x10FFFF);
}

// Calls `f` with every code point of the text that XML allows, as the text's own UTF-16 units.
template <typename F> void perOgniCarattere(const QString& testo, F f)
{
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        // The bounds check comes before the look at the next unit, so a high surrogate at the very
        // end of the text falls through to the test for lone halves. A full pair reaches `f` as
        // one two-unit string with its joined code point, and the extra increment steps over the
        // low half.
        if (c.isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            const char32_t codice = QChar::surrogateToUcs4(c, testo[i + 1]);
            if (ammessoInXml(codice))
                f(testo.mid(i, 2), codice);
            ++i;
            continue;
        }
        if (c.isSurrogate() || !ammessoInXml(c.unicode()))
            continue;
        f(QString(c), char32_t(c.unicode()));
    }
}

} // namespace

FormatoRighe::FormatoRighe(QObject* parent)
    : QObject(parent)
{
}

const QStringList& FormatoRighe::ordineCampi(Ordine ordine)
{
    // Built on first use and kept for the program's life, so the returned reference stays valid.
    // Each name serves both as the tag and as the key for `RigaDocumento::campo`, and is written
    // unescaped.
    static const QStringList vendita { QStringLiteral("id"), QStringLiteral("nota"), QStringLiteral("idIva"),
        QStringLiteral("desIva"), QStringLiteral("imponibile"), QStringLiteral("nonImponibile"),
        QStringLiteral("tipoImporto"), QStringLiteral("quantita"), QStringLiteral("sconto"),
        QStringLiteral("importoUnitario"), QStringLiteral("idListino"), QStringLiteral("desListino") };
    static const QStringList acquisto { QStringLiteral("id"), QStringLiteral("nota"), QStringLiteral("idIva"),
        QStringLiteral("desIva"), QStringLiteral("imponibile"), QStringLiteral("sconto"),
        QStringLiteral("nonImponibile"), QStringLiteral("tipoImporto"), QStringLiteral("quantita"),
        QStringLiteral("importoUnitario"), QStringLiteral("idListino"), QStringLiteral("desListino") };
    return ordine == Acquisto ? acquisto : vendita;
}

bool FormatoRighe::inCdata(const QString& campo)
{
    return campo == QLatin1String("nota") || campo == QLatin1String("desIva") || campo == QLatin1String("desListino");
}

QString FormatoRighe::item(const QList<RigaDocumento>& righe, Ordine ordine)
{
    QString out;
    for (const RigaDocumento& r : righe)
        out += riga(r, ordine);
    return out;
}

QString FormatoRighe::riga(const RigaDocumento& riga, Ordine ordine)
{
    QString out = QStringLiteral("<row>");
    for (const QString& campo : ordineCampi(ordine)) {
        const QString valore = riga.campo(campo);
        out += u'<' + campo + u'>' + (inCdata(campo) ? cdata(valore) : testo(valore)) + QStringLiteral("</") + campo
            + u'>';
    }
    return out + QStringLiteral("</row>");
}

QString FormatoRighe::cdata(const QString& testo)
{
    QString out = kApre;
    // The CR case must leave the section, because inside CDATA a character reference is plain
    // text. The test for "]]" looks at what was written, not at the input: when a forbidden
    // character between "]]" and ">" is dropped, the two become neighbours only in `out`.
    perOgniCarattere(testo, [&out](const QString& carattere, char32_t codice) {
        if (codice == u'\r') {
            out += kChiude + kRitornoACapo + kApre;
            return;
        }
        // "]]" followed by ">" would close the section: the ">" starts the next one.
        if (codice == u'>' && out.endsWith(QLatin1String("]]")))
            out += kChiude + kApre;
        out += carattere;
    });
    // An empty text still gives one section, with nothing in it.
    return out + kChiude;
}

QString FormatoRighe::testo(const QString& testo)
{
    QString out;
    out.reserve(testo.size());
    perOgniCarattere(testo, [&out](const QString& carattere, char32_t codice) {
        switch (codice) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'\r':
            out += kRitornoACapo;
            break;
        default:
            out += carattere;
        }
    });
    return out;
}

QString FormatoRighe::format(const QString& value, const QString& simbolo)
{
    QString valore = value;
    const qsizetype virgola = valore.indexOf(u',');
    if (virgola >= 0)
        valore[virgola] = u'.';
    if (!FormatoNumerico::isCifra(valore))
        return {};
    // The quantity's shown form is the figure alone, with the same choice of decimals.
    const QString cifra = FormatoNumerico::formatta(valore, FormatoNumerico::Numero, false);
    // The sign is read from the formatted figure and moved ahead of the symbol. With the symbol "
    // €", "1234,5" gives "1.234,50 €" and "-1234,5" gives "- €1.234,50"; the space comes from the
    // symbol itself.
    if (cifra.startsWith(u'-'))
        return u'-' + simbolo + cifra.mid(1);
    return cifra + simbolo;
}

int FormatoRighe::countDecimal(const QString& value)
{
    return FormatoNumerico::countDecimal(value);
}
