#include "Dashboard.h"

#include "AnnoContabile.h"
#include "Config.h"
#include "ContestoApp.h"

#include <optional>

namespace {
const QString kAnno = QStringLiteral("anno");
const QString kTotImp = QStringLiteral("totImp");
const QString kTotImpPassivo = QStringLiteral("totImpPassivo");
const QString kNome = QStringLiteral("nome");
const QString kDato = QStringLiteral("dato");

// A decimal number held as its digits: the sign, the digits without the point (no leading zeros,
// "0" for zero) and how many of them stand after the point. "-12.50" is { true, "1250", 2 }.
struct Decimale {
    bool negativo = false;
    QByteArray cifre = QByteArrayLiteral("0");
    int scala = 0;
};

void normalizza(Decimale& d)
{
    qsizetype primo = 0;
    while (primo < d.cifre.size() - 1 && d.cifre[primo] == '0')
        ++primo;
    d.cifre = d.cifre.mid(primo);
    if (d.cifre.isEmpty())
        d.cifre = QByteArrayLiteral("0");
    if (d.cifre == "0")
        d.negativo = false; // no negative zero
}

// The service's form: an optional leading minus, digits, optionally "." and digits; blanks around
// are tolerated. No grouping, no comma.
std::optional<Decimale> leggiDecimale(const QString& testo)
{
    const QString t = testo.trimmed();
    Decimale d;
    qsizetype i = 0;
    if (i < t.size() && t[i] == u'-') {
        d.negativo = true;
        ++i;
    }
    auto cifra = [&t](qsizetype k) { return k < t.size() && t[k] >= u'0' && t[k] <= u'9'; };
    QByteArray intere;
    QByteArray frazione;
    while (cifra(i))
        intere += char(t[i++].unicode());
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (cifra(i))
            frazione += char(t[i++].unicode());
    }
    if (i != t.size() || (intere.isEmpty() && frazione.isEmpty()))
        return std::nullopt;
    d.cifre = intere + frazione;
    d.scala = int(frazione.size());
    normalizza(d);
    return d;
}

// The digits of `d` with `scala` digits after the point (scala >= d.scala).
QByteArray allaScala(const Decimale& d, int scala)
{
    return d.cifre + QByteArray(scala - d.scala, '0');
}

int confrontaModuli(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a == b ? 0 : 1);
}

QByteArray sommaModuli(const QByteArray& a, const QByteArray& b)
{
    QByteArray r;
    int riporto = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || riporto; --i, --j) {
        const int s = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + riporto;
        r.prepend(char('0' + s % 10));
        riporto = s / 10;
    }
    return r;
}

// a - b for a >= b.
QByteArray differenzaModuli(const QByteArray& a, const QByteArray& b)
{
    QByteArray r;
    int prestito = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int s = (a[i] - '0') - (j >= 0 ? b[j] - '0' : 0) - prestito;
        prestito = s < 0 ? 1 : 0;
        if (s < 0)
            s += 10;
        r.prepend(char('0' + s));
    }
    return r;
}

Decimale somma(const Decimale& a, const Decimale& b)
{
    Decimale r;
    r.scala = std::max(a.scala, b.scala);
    // Moduli normalised first, so that comparing them by length and digits is comparing values.
    Decimale ma { false, allaScala(a, r.scala), 0 };
    Decimale mb { false, allaScala(b, r.scala), 0 };
    normalizza(ma);
    normalizza(mb);
    if (a.negativo == b.negativo) {
        r.negativo = a.negativo;
        r.cifre = sommaModuli(ma.cifre, mb.cifre);
    } else if (confrontaModuli(ma.cifre, mb.cifre) >= 0) {
        r.negativo = a.negativo;
        r.cifre = differenzaModuli(ma.cifre, mb.cifre);
    } else {
        r.negativo = b.negativo;
        r.cifre = differenzaModuli(mb.cifre, ma.cifre);
    }
    normalizza(r);
    return r;
}

// The plain text of the service's form ("-1234.50"), for the charts, which draw in floating point.
QString testoDecimale(const Decimale& d)
{
    QByteArray cifre = d.cifre.rightJustified(d.scala + 1, '0');
    if (d.scala > 0)
        cifre.insert(cifre.size() - d.scala, '.');
    return QString::fromLatin1((d.negativo ? QByteArrayLiteral("-") : QByteArray()) + cifre);
}

double inVirgolaMobile(const Decimale& d)
{
    return testoDecimale(d).toDouble();
}

// Two digits after the point, ties away from zero.
Decimale arrotondaAlCentesimo(Decimale d)
{
    if (d.scala <= 2) {
        d.cifre = allaScala(d, 2);
        d.scala = 2;
        normalizza(d);
        return d;
    }
    d.cifre = d.cifre.rightJustified(d.scala + 1, '0');
    const qsizetype tieni = d.cifre.size() - (d.scala - 2);
    const bool suPer = d.cifre[tieni] >= '5';
    d.cifre.truncate(tieni);
    d.scala = 2;
    if (suPer)
        d.cifre = sommaModuli(d.cifre, QByteArrayLiteral("1"));
    normalizza(d);
    return d;
}
} // namespace

Dashboard::Dashboard(QObject* parent)
    : Schermata(parent)
{
}

void Dashboard::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // The money format has no settings to build: formatoValuta is a pure function.
    m_xml.setAction(Config::ACTION_DI_DASHBOARD);
    avviaRicerca();
    c->annoSelector()->iscrivi(this, "avviaRicerca");
}

void Dashboard::avviaRicerca()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // The year selected now: after a year change the menu, subscribed first, has already set it.
    m_xml.set(kAnno, QString::number(c->annoContabile()));
    invia(
        m_xml, c->session()->DIAGRAMMI_URL, [this](const Risposta& risposta) { risultato(risposta); },
        [this](const Guasto& guasto) {
            // The service answered: the dashboard shows what it has, beside the failure.
            if (guasto.tipo() == Guasto::Tipo::Rifiuto)
                setState(STATO_MOSTRATO);
            mostraGuasto(guasto);
        },
        { .tipo = QStringLiteral("dashboard"), .ultimaVince = true });
}

void Dashboard::risultato(const Risposta& risposta)
{
    setState(STATO_MOSTRATO);
    const QList<Elemento> mesi = risposta.lista("mese");
    if (!aggiornaTotali(mesi)) {
        mostraGuasto(Guasto());
        return;
    }
    aggiornaGrafico(mesi);
}

bool Dashboard::aggiornaTotali(const QList<Elemento>& mesi)
{
    Decimale ricavi;
    Decimale costi;
    for (const Elemento& mese : mesi) {
        const QString imp = mese.testo(kTotImp);
        const QString impPassivo = mese.testo(kTotImpPassivo);
        const std::optional<Decimale> r = imp.trimmed().isEmpty() ? Decimale() : leggiDecimale(imp);
        const std::optional<Decimale> c = impPassivo.trimmed().isEmpty() ? Decimale() : leggiDecimale(impPassivo);
        // A total that silently left out an unreadable month would be shown as if it were right.
        if (!r || !c)
            return false;
        ricavi = somma(ricavi, *r);
        costi = somma(costi, *c);
    }
    m_datiTorta = {
        QVariantMap { { kDato, inVirgolaMobile(ricavi) } },
        QVariantMap { { kDato, inVirgolaMobile(costi) } },
    };
    // The large label ends where the last three characters begin: ",50" and a blank for a
    // positive figure, ",40" for a negative one, whose sign comes first.
    const QString testoRicavi = formatoValuta(testoDecimale(ricavi));
    const QString testoCosti = formatoValuta(testoDecimale(costi));
    m_imponibile = testoRicavi.chopped(3);
    m_imponibileCent = testoRicavi.right(3);
    m_costi = testoCosti.chopped(3);
    m_costiCent = testoCosti.right(3);
    emit totaliChanged();
    return true;
}

void Dashboard::aggiornaGrafico(const QList<Elemento>& mesi)
{
    m_categorie.clear();
    m_serieRicavi.clear();
    m_serieCosti.clear();
    const QString x = QStringLiteral("xValue");
    const QString y = QStringLiteral("yValue");
    for (const Elemento& mese : mesi) {
        const QVariantMap item = mese.toVariantMap();
        m_categorie.append(truncChartMonth(invertData(Ricavi, item, x).toString()));
        // A month without a figure is drawn on the axis.
        m_serieRicavi.append(invertData(Ricavi, item, y).toDouble());
        m_serieCosti.append(invertData(Costi, item, y).toDouble());
    }
    emit graficoChanged();
}

QString Dashboard::formatoValuta(const QString& importo)
{
    const std::optional<Decimale> letto = leggiDecimale(importo);
    if (!letto)
        return {};
    const Decimale d = arrotondaAlCentesimo(*letto);
    const QByteArray cifre = d.cifre.rightJustified(3, '0');
    const QByteArray intere = cifre.left(cifre.size() - 2);
    QString raggruppate;
    for (qsizetype k = 0; k < intere.size(); ++k) {
        if (k > 0 && (intere.size() - k) % 3 == 0)
            raggruppate += u'.';
        raggruppate += QLatin1Char(intere[k]);
    }
    const QString numero = raggruppate + u',' + QString::fromLatin1(cifre.right(2));
    return d.negativo ? QStringLiteral("- ") + numero : numero + u' ';
}

QString Dashboard::truncChartMonth(const QString& categoryValue)
{
    return categoryValue.left(1);
}

QVariant Dashboard::invertData(Serie serie, const QVariantMap& item, const QString& campo)
{
    if (campo == QLatin1String("xValue"))
        return item.value(kNome).toString();
    if (campo != QLatin1String("yValue"))
        return {};
    const QString testo = item.value(serie == Costi ? kTotImpPassivo : kTotImp).toString();
    std::optional<Decimale> d = leggiDecimale(testo);
    if (!d)
        return {};
    if (serie == Costi && d->cifre != "0")
        d->negativo = !d->negativo;
    return inVirgolaMobile(*d);
}
