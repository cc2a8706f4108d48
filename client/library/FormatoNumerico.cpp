#include "FormatoNumerico.h"

#include "Decimale.h"

#include <algorithm>
#include <optional>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

const Decimale& massimoPercentuale()
{
    static const Decimale massimo = *Decimale::leggi(FormatoNumerico::MASSIMO_PERCENTUALE);
    return massimo;
}

// The decimals shown for a figure that has `conteggio` of them by countDecimal's rule.
int decimaliMostrati(int conteggio, FormatoNumerico::Tipo tipo, bool enableDecimal)
{
    if (tipo == FormatoNumerico::Percentuale)
        return conteggio == 0 ? 0 : conteggio == 3 ? 3 : 2;
    if (enableDecimal)
        return 2;
    return conteggio > 3 ? 4 : conteggio == 3 ? 3 : 2;
}

// The kind's sign removed: "%" from a percentage, "€" from the other two.
QString senzaSegno(const QString& testo, FormatoNumerico::Tipo tipo)
{
    QString out = testo;
    out.remove(tipo == FormatoNumerico::Percentuale ? u'%' : u'€');
    return out;
}

// The shown form of a figure: rounded half away from zero to the decimals its kind shows for it
// (counted as countDecimal counts them on its text: none when all of them are zeros), Italian
// digits, and the kind's sign; a figure that rounds to zero has no minus.
QString mostra(const Decimale& cifra, FormatoNumerico::Tipo tipo, bool enableDecimal)
{
    const int conteggio = cifra.intero() ? 0 : int(cifra.scala());
    const Decimale arrotondata = cifra.arrotondato(decimaliMostrati(conteggio, tipo, enableDecimal));
    const bool negativo = arrotondata.negativo();
    const QString numero = arrotondata.assoluto().italiano();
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
    if (const std::optional<Decimale> cifra = Decimale::leggi(FormatoNumerico::normalizza(testo)))
        return mostra(*cifra, tipo, enableDecimal);
    // What `leggi` reads from the text, as a figure.
    const std::optional<Decimale> letta = Decimale::leggiItaliano(senzaSegno(testo, tipo));
    if (!letta)
        return testo;
    if (limita && *letta > massimoPercentuale())
        return mostra(massimoPercentuale(), tipo, enableDecimal);
    return mostra(*letta, tipo, enableDecimal);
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
    return Decimale::formaSemplice(senzaSegno(testo, tipo));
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
    return decimaliMostrati(countDecimal(valore), tipo, enableDecimal);
}

bool FormatoNumerico::isCifra(const QString& testo)
{
    return Decimale::leggi(testo).has_value();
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
        const std::optional<Decimale> cifra = Decimale::leggi(lettura);
        if (cifra && *cifra > massimoPercentuale())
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
    // While the user types, a value written back that is the figure already typed (the service's
    // "0" for an emptied field, its "2" for a typed "02") leaves the text as typed: the rewrite
    // belongs to leaving the field, not to every answer while typing.
    if (m_dentro && stessaCifra(valore, prima))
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

bool FormatoNumerico::stessaCifra(const QString& a, const QString& b)
{
    const auto cifra
        = [](const QString& t) { return Decimale::leggi(t.trimmed().isEmpty() ? QStringLiteral("0") : t); };
    const std::optional<Decimale> x = cifra(a);
    const std::optional<Decimale> y = cifra(b);
    return x && y && *x == *y;
}

void FormatoNumerico::entra()
{
    m_dentro = true;
    if (gestisceFocus(m_tipo, m_editable))
        setMostrato(togli(m_mostrato, m_tipo));
}

void FormatoNumerico::esci()
{
    m_dentro = false;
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
