#include "RigaDocumento.h"

#include "Elemento.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

using Campo = QString RigaDocumento::*;

const std::array<std::pair<const char*, Campo>, 14>& tabellaCampi()
{
    static const std::array<std::pair<const char*, Campo>, 14> tabella { {
        { "id", &RigaDocumento::id },
        { "nota", &RigaDocumento::nota },
        { "idIva", &RigaDocumento::idIva },
        { "desIva", &RigaDocumento::desIva },
        { "imponibile", &RigaDocumento::imponibile },
        { "nonImponibile", &RigaDocumento::nonImponibile },
        { "tipoImporto", &RigaDocumento::tipoImporto },
        { "quantita", &RigaDocumento::quantita },
        { "sconto", &RigaDocumento::sconto },
        { "importoUnitario", &RigaDocumento::importoUnitario },
        { "idListino", &RigaDocumento::idListino },
        { "desListino", &RigaDocumento::desListino },
        { "tagId", &RigaDocumento::tagId },
        { "tagDes", &RigaDocumento::tagDes },
    } };
    return tabella;
}

Campo campoDi(const QString& nome)
{
    for (const auto& [n, campo] : tabellaCampi()) {
        if (nome == QLatin1String(n))
            return campo;
    }
    return nullptr;
}

// A decimal figure as its sign, the digits of its magnitude (no point, no leading zeros) and the
// number of those digits that stand after the point.
struct Decimale {
    bool negativo = false;
    QByteArray cifre = "0";
    qsizetype scala = 0;
};

QByteArray senzaZeriIniziali(QByteArray cifre)
{
    qsizetype i = 0;
    while (i < cifre.size() - 1 && cifre[i] == '0')
        ++i;
    return cifre.mid(i);
}

bool isCifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

std::optional<Decimale> leggi(const QString& testo)
{
    const QString t = testo.trimmed();
    Decimale d;
    if (t.isEmpty())
        return d;
    qsizetype i = 0;
    if (t[i] == u'-' || t[i] == u'+') {
        d.negativo = t[i] == u'-';
        ++i;
    }
    QByteArray intera;
    QByteArray decimali;
    while (i < t.size() && isCifra(t[i]))
        intera += char(t[i++].unicode());
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isCifra(t[i]))
            decimali += char(t[i++].unicode());
    }
    if (i != t.size() || (intera.isEmpty() && decimali.isEmpty()))
        return std::nullopt;
    d.cifre = senzaZeriIniziali(intera + decimali);
    if (d.cifre.isEmpty())
        d.cifre = "0";
    d.scala = decimali.size();
    return d;
}

int confronta(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a == b ? 0 : 1);
}

QByteArray somma(const QByteArray& a, const QByteArray& b)
{
    QByteArray out;
    int riporto = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) || riporto; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int s = x + y + riporto;
        out.prepend(char('0' + s % 10));
        riporto = s / 10;
    }
    return senzaZeriIniziali(out);
}

// a - b, for a not smaller than b.
QByteArray differenza(const QByteArray& a, const QByteArray& b)
{
    QByteArray out;
    int prestito = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        int x = a[a.size() - 1 - i] - '0' - prestito;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        prestito = x < y ? 1 : 0;
        x += prestito * 10;
        out.prepend(char('0' + x - y));
    }
    return senzaZeriIniziali(out);
}

QByteArray prodotto(const QByteArray& a, const QByteArray& b)
{
    std::vector<int> r(size_t(a.size() + b.size()), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            const size_t k = size_t(i + j + 1);
            const int p = (a[i] - '0') * (b[j] - '0') + r[k];
            r[k] = p % 10;
            r[k - 1] += p / 10;
        }
    }
    QByteArray out;
    out.reserve(qsizetype(r.size()));
    for (const int c : r)
        out += char('0' + c);
    return senzaZeriIniziali(out);
}

Decimale perNumero(const Decimale& a, const Decimale& b)
{
    return { a.negativo != b.negativo, prodotto(a.cifre, b.cifre), a.scala + b.scala };
}

// 100 - sconto, at the discount's scale.
Decimale complementoACento(const Decimale& sconto)
{
    const QByteArray cento = "100" + QByteArray(sconto.scala, '0');
    if (sconto.negativo)
        return { false, somma(cento, sconto.cifre), sconto.scala };
    if (confronta(sconto.cifre, cento) <= 0)
        return { false, differenza(cento, sconto.cifre), sconto.scala };
    return { true, differenza(sconto.cifre, cento), sconto.scala };
}

// Rounded half away from zero to two decimals, written with exactly two.
QString inCentesimi(const Decimale& d)
{
    QByteArray cifre = d.cifre;
    if (d.scala > 2) {
        const qsizetype tolte = d.scala - 2;
        if (cifre.size() <= tolte)
            cifre = QByteArray(tolte - cifre.size() + 1, '0') + cifre;
        const bool suPerArrotondare = cifre[cifre.size() - tolte] >= '5';
        cifre.chop(tolte);
        if (suPerArrotondare)
            cifre = somma(cifre, "1");
    } else {
        cifre += QByteArray(2 - d.scala, '0');
    }
    cifre = senzaZeriIniziali(cifre);
    const bool zero = cifre == "0";
    if (cifre.size() < 3)
        cifre = QByteArray(3 - cifre.size(), '0') + cifre;
    const QString testo
        = QString::fromLatin1(cifre.left(cifre.size() - 2)) + u'.' + QString::fromLatin1(cifre.right(2));
    return d.negativo && !zero ? u'-' + testo : testo;
}

} // namespace

const QStringList& RigaDocumento::campi()
{
    static const QStringList nomi = [] {
        QStringList out;
        for (const auto& voce : tabellaCampi())
            out.append(QString::fromLatin1(voce.first));
        return out;
    }();
    return nomi;
}

RigaDocumento RigaDocumento::daMappa(const QVariantMap& mappa)
{
    RigaDocumento riga;
    for (const auto& [nome, campo] : tabellaCampi()) {
        const auto trovato = mappa.constFind(QLatin1String(nome));
        if (trovato != mappa.cend())
            riga.*campo = trovato->toString();
    }
    return riga;
}

RigaDocumento RigaDocumento::daElemento(const Elemento& item)
{
    RigaDocumento riga;
    for (const auto& [nome, campo] : tabellaCampi()) {
        if (item.contiene(nome))
            riga.*campo = item.testo(nome);
    }
    return riga;
}

RigaDocumento RigaDocumento::daRitorno(const QVariantMap& ritorno)
{
    QVariantMap campiRiga = ritorno;
    campiRiga.remove(QStringLiteral("id"));
    if (ritorno.contains(QStringLiteral("myID")))
        campiRiga.insert(QStringLiteral("id"), ritorno.value(QStringLiteral("myID")));
    return daMappa(campiRiga);
}

QVariantMap RigaDocumento::toVariantMap() const
{
    QVariantMap out;
    for (const auto& [nome, campo] : tabellaCampi())
        out.insert(QString::fromLatin1(nome), this->*campo);
    return out;
}

QString RigaDocumento::campo(const QString& nome) const
{
    const Campo c = campoDi(nome);
    return c ? this->*c : QString();
}

bool RigaDocumento::setCampo(const QString& nome, const QString& valore)
{
    const Campo c = campoDi(nome);
    if (!c)
        return false;
    this->*c = valore;
    return true;
}

QString RigaDocumento::totale() const
{
    return tipoImporto == NON_IMPONIBILE ? nonImponibile : imponibile;
}

std::optional<QString> RigaDocumento::calcolaImporto(
    const QString& importoUnitario, const QString& quantita, const QString& sconto)
{
    const std::optional<Decimale> prezzo = leggi(importoUnitario);
    const std::optional<Decimale> quanti = leggi(quantita);
    const std::optional<Decimale> percentuale = leggi(sconto);
    if (!prezzo || !quanti || !percentuale)
        return std::nullopt;
    // price x (100 - discount) / 100 x quantity is the net price times the quantity, exactly.
    Decimale totale = perNumero(perNumero(*prezzo, *quanti), complementoACento(*percentuale));
    totale.scala += 2;
    return inCentesimi(totale);
}
