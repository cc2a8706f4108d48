/*
 * Converts a document line between its text fields and the maps, elements and field names that
 * carry it, and computes a line's total. One table pairs each name with a pointer to the member;
 * the conversions and the access by name all go through it, so they agree on the set of fields.
 * The calculation stands apart: it works on its arguments alone and stores nothing.
 */
#include "RigaDocumento.h"

#include "Decimale.h"
#include "Elemento.h"

#include <array>
#include <optional>
#include <utility>

namespace {

using Campo = QString RigaDocumento::*;

// The size is spelled out: raise it with each added entry, and lower it with each removed one, or
// the array ends in a pair of null pointers.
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

// Names match exactly, case included. A null pointer means no such field, so callers test it
// before using it.
Campo campoDi(const QString& nome)
{
    for (const auto& [n, campo] : tabellaCampi()) {
        if (nome == QLatin1String(n))
            return campo;
    }
    return nullptr;
}

// An operand as the line entry hands it over: empty counts as zero.
std::optional<Decimale> operando(const QString& testo)
{
    return testo.trimmed().isEmpty() ? Decimale() : Decimale::leggi(testo);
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
        // A missing key keeps the default, such as "0" for the id, but a key present with a null
        // value overwrites it with an empty text.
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
    // The object's own id is dropped first, so it cannot pass for the line's. Without myID the
    // line keeps the id of a new one.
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
    // An empty or unknown kind falls to the taxable total.
    return tipoImporto == NON_IMPONIBILE ? nonImponibile : imponibile;
}

std::optional<QString> RigaDocumento::calcolaImporto(
    const QString& importoUnitario, const QString& quantita, const QString& sconto)
{
    const std::optional<Decimale> prezzo = operando(importoUnitario);
    const std::optional<Decimale> quanti = operando(quantita);
    const std::optional<Decimale> percentuale = operando(sconto);
    if (!prezzo || !quanti || !percentuale)
        return std::nullopt;
    // price x (100 - discount) x 0.01 x quantity is the net price times the quantity, exactly.
    static const Decimale centesimo = *Decimale::leggi(QStringLiteral("0.01"));
    // For a price of 100, quantity 3 and discount 10: 300 x 90 = 27000, times 0.01 is 270, written
    // "270.00". Rounding happens once, at the end, so no intermediate step loses digits.
    const Decimale totale = *prezzo * *quanti * (Decimale(100) - *percentuale) * centesimo;
    return totale.arrotondato(2).testo();
}
