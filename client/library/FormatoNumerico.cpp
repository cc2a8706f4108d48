#include "FormatoNumerico.h"

#include "Config.h"

#include <algorithm>
#include <optional>

namespace {

// A figure read from text: its sign and its digits on either side of the point.
struct Cifra {
    bool negativo = false;
    QString intera;
    QString decimali;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<Cifra> leggiCifra(const QString& testo)
{
    const QString t = testo.trimmed();
    Cifra cifra;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        cifra.negativo = t[i] == u'-';
        ++i;
    }
    while (i < t.size() && isDigit(t[i]))
        cifra.intera += t[i++];
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isDigit(t[i]))
            cifra.decimali += t[i++];
    }
    if (i != t.size() || (cifra.intera.isEmpty() && cifra.decimali.isEmpty()))
        return std::nullopt;
    return cifra;
}

// Greater than 100, compared on the digits.
bool superaMassimo(const Cifra& cifra)
{
    if (cifra.negativo)
        return false;
    QString intera = cifra.intera;
    while (intera.size() > 1 && intera.front() == u'0')
        intera.remove(0, 1);
    const QString& massimo = FormatoNumerico::MASSIMO_PERCENTUALE;
    if (intera.size() != massimo.size())
        return intera.size() > massimo.size();
    if (intera != massimo)
        return intera > massimo;
    return std::any_of(cifra.decimali.cbegin(), cifra.decimali.cend(), [](QChar c) { return c != u'0'; });
}

// The figure rounded half away from zero to `decimali` places, grouped in threes with ".", with
// "," before the decimals; `negativo` tells whether a minus belongs in front of it.
QString cifreMostrate(const Cifra& cifra, int decimali, bool& negativo)
{
    QString cifre = (cifra.intera.isEmpty() ? QStringLiteral("0") : cifra.intera)
        + cifra.decimali.left(decimali).leftJustified(decimali, u'0');
    if (cifra.decimali.size() > decimali && cifra.decimali[decimali] >= u'5') {
        qsizetype k = cifre.size() - 1;
        for (; k >= 0 && cifre[k] == u'9'; --k)
            cifre[k] = u'0';
        if (k < 0)
            cifre.prepend(u'1');
        else
            cifre[k] = QChar(cifre[k].unicode() + 1);
    }
    qsizetype primaSignificativa = 0;
    while (primaSignificativa < cifre.size() - decimali - 1 && cifre[primaSignificativa] == u'0')
        ++primaSignificativa;
    cifre = cifre.mid(primaSignificativa);
    const QString intera = cifre.left(cifre.size() - decimali);
    const QString parteDecimale = cifre.right(decimali);
    negativo = cifra.negativo && std::any_of(cifre.cbegin(), cifre.cend(), [](QChar c) { return c != u'0'; });

    QString out;
    for (qsizetype k = 0; k < intera.size(); ++k) {
        if (k > 0 && (intera.size() - k) % 3 == 0)
            out += u'.';
        out += intera[k];
    }
    if (decimali > 0)
        out += u',' + parteDecimale;
    return out;
}

// The shown form of a value that reads as a figure.
QString mostra(const QString& valore, FormatoNumerico::Tipo tipo, bool enableDecimal)
{
    const int decimali = FormatoNumerico::decimali(valore.trimmed(), tipo, enableDecimal);
    if (tipo == FormatoNumerico::Importo && decimali == 2)
        return Config::getFormattedCurrency(valore);
    const std::optional<Cifra> cifra = leggiCifra(valore);
    bool negativo = false;
    const QString numero = cifreMostrate(*cifra, decimali, negativo);
    switch (tipo) {
    case FormatoNumerico::Importo:
        return negativo ? QStringLiteral("- €") + numero : numero + QStringLiteral(" €");
    case FormatoNumerico::Percentuale:
        return (negativo ? QStringLiteral("-") : QString()) + numero + QStringLiteral(" %");
    case FormatoNumerico::Numero:
        break;
    }
    return (negativo ? QStringLiteral("-") : QString()) + numero;
}

// `testo` normalised and shown; when that is no figure, the figure the value rule reads from it,
// so that what is shown reads back to what the views send; when neither is, `testo` itself.
QString mostraOLascia(const QString& testo, FormatoNumerico::Tipo tipo, bool enableDecimal, bool limita)
{
    const QString normalizzato = FormatoNumerico::normalizza(testo);
    if (FormatoNumerico::isCifra(normalizzato))
        return mostra(normalizzato, tipo, enableDecimal);
    const QString letto = FormatoNumerico::leggi(testo, tipo);
    const std::optional<Cifra> cifra = leggiCifra(letto);
    if (!cifra)
        return testo;
    if (limita && superaMassimo(*cifra))
        return mostra(FormatoNumerico::MASSIMO_PERCENTUALE, tipo, enableDecimal);
    return mostra(letto, tipo, enableDecimal);
}

} // namespace

FormatoNumerico::FormatoNumerico(QObject* parent)
    : QObject(parent)
{
}

QString FormatoNumerico::togli(const QString& testo, Tipo tipo)
{
    const QChar segno = tipo == Percentuale ? u'%' : u'€';
    QString out;
    out.reserve(testo.size());
    for (const QChar c : testo) {
        if (c != u'.' && c != u' ' && c != segno)
            out += c;
    }
    return out;
}

QString FormatoNumerico::leggi(const QString& testo, Tipo tipo)
{
    QString out = togli(testo, tipo);
    const qsizetype virgola = out.indexOf(u',');
    if (virgola >= 0)
        out[virgola] = u'.';
    return out;
}

QString FormatoNumerico::normalizza(const QString& valore)
{
    const qsizetype ultimaVirgola = valore.lastIndexOf(u',');
    if (ultimaVirgola < 0 || ultimaVirgola < valore.lastIndexOf(u'.'))
        return valore;
    QString out = valore;
    out[out.indexOf(u',')] = u'.';
    return out;
}

int FormatoNumerico::countDecimal(const QString& valore)
{
    const qsizetype punto = valore.indexOf(u'.');
    if (punto < 0)
        return 0;
    const qsizetype secondo = valore.indexOf(u'.', punto + 1);
    const QString parte = valore.mid(punto + 1, secondo < 0 ? -1 : secondo - punto - 1);
    const QString letta = parte.trimmed();
    if (std::all_of(letta.cbegin(), letta.cend(), [](QChar c) { return c == u'0'; }))
        return 0;
    return int(parte.size());
}

int FormatoNumerico::decimali(const QString& valore, Tipo tipo, bool enableDecimal)
{
    const int conteggio = countDecimal(valore);
    if (tipo == Percentuale)
        return conteggio == 0 ? 0 : conteggio == 3 ? 3 : 2;
    if (enableDecimal)
        return 2;
    return conteggio > 3 ? 4 : conteggio == 3 ? 3 : 2;
}

bool FormatoNumerico::isCifra(const QString& testo)
{
    return leggiCifra(testo).has_value();
}

QString FormatoNumerico::formatta(const QString& valore, Tipo tipo, bool enableDecimal)
{
    return mostraOLascia(valore, tipo, enableDecimal, false);
}

QString FormatoNumerico::uscita(const QString& testo, Tipo tipo, bool enableDecimal)
{
    QString t = testo;
    if (tipo == Percentuale) {
        QString lettura = t;
        const qsizetype virgola = lettura.indexOf(u',');
        if (virgola >= 0)
            lettura[virgola] = u'.';
        const std::optional<Cifra> cifra = leggiCifra(lettura);
        if (cifra && superaMassimo(*cifra))
            t = MASSIMO_PERCENTUALE;
    }
    t = t.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    return mostraOLascia(t, tipo, enableDecimal, tipo == Percentuale);
}

bool FormatoNumerico::gestisceFocus(Tipo tipo, bool editable)
{
    return tipo != Importo || editable;
}

bool FormatoNumerico::ammessoDigitando(QChar c)
{
    return isDigit(c) || c == u',' || c == u'-' || c == u' ';
}

int FormatoNumerico::lunghezzaMassima(Tipo tipo)
{
    return tipo == Percentuale ? LUNGHEZZA_PERCENTUALE : 0;
}

QString FormatoNumerico::filtra(const QString& prima, const QString& dopo, Tipo tipo)
{
    // The edit is what lies between the longest common start and the longest common end.
    const qsizetype comune = std::min(prima.size(), dopo.size());
    qsizetype inizio = 0;
    while (inizio < comune && prima[inizio] == dopo[inizio])
        ++inizio;
    qsizetype fine = 0;
    while (fine < comune - inizio && prima[prima.size() - 1 - fine] == dopo[dopo.size() - 1 - fine])
        ++fine;

    QString inserito;
    for (const QChar c : dopo.mid(inizio, dopo.size() - inizio - fine)) {
        if (ammessoDigitando(c))
            inserito += c;
    }
    const int limite = lunghezzaMassima(tipo);
    if (limite > 0)
        inserito.truncate(std::max<qsizetype>(0, limite - inizio - fine));
    return dopo.left(inizio) + inserito + dopo.right(fine);
}

void FormatoNumerico::setTipo(Tipo tipo)
{
    if (m_tipo == tipo)
        return;
    m_tipo = tipo;
    emit tipoChanged();
}

void FormatoNumerico::setEnableDecimal(bool enableDecimal)
{
    if (m_enableDecimal == enableDecimal)
        return;
    m_enableDecimal = enableDecimal;
    emit enableDecimalChanged();
}

void FormatoNumerico::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

void FormatoNumerico::setText(const QString& valore)
{
    const QString prima = text();
    if (valore == prima)
        return;
    if (!m_completo) {
        m_scrittoDuranteCreazione = true;
        m_ultimoScritto = valore;
    }
    setMostrato(formatta(valore, m_tipo, m_enableDecimal));
    emit textChanged(prima, valore);
}

bool FormatoNumerico::digita(const QString& testo)
{
    const QString accettato = filtra(m_mostrato, testo, m_tipo);
    const bool cambiato = accettato != m_mostrato;
    m_mostrato = accettato;
    // Also when nothing changed: the input still holds the refused character and follows this.
    if (cambiato || accettato != testo)
        emit mostratoChanged();
    return cambiato;
}

void FormatoNumerico::entra()
{
    if (gestisceFocus(m_tipo, m_editable))
        setMostrato(togli(m_mostrato, m_tipo));
}

void FormatoNumerico::esci()
{
    if (gestisceFocus(m_tipo, m_editable))
        setMostrato(uscita(m_mostrato, m_tipo, m_enableDecimal));
}

void FormatoNumerico::classBegin()
{
    m_completo = false;
}

void FormatoNumerico::componentComplete()
{
    m_completo = true;
    if (!m_scrittoDuranteCreazione)
        return;
    m_scrittoDuranteCreazione = false;
    const QString prima = text();
    setMostrato(formatta(m_ultimoScritto, m_tipo, m_enableDecimal));
    if (text() != prima)
        emit textChanged(prima, m_ultimoScritto);
}

void FormatoNumerico::setMostrato(const QString& mostrato)
{
    if (m_mostrato == mostrato)
        return;
    m_mostrato = mostrato;
    emit mostratoChanged();
}
