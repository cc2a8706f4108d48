/*
 * Walks the parsed XML tree of an e-invoice and stops at the first rule it breaks, handing back
 * that rule's message, or an empty string when none is broken. check() finds the root and Checker
 * takes it from there: the header's identifiers once, then each body by itself. Figures become
 * integers in units of 10^-8, so no binary fractions enter the comparisons. Within a body the
 * lines and contributions are gathered into sums by rate and nature, and the summaries are then
 * held against those sums, so the gathering has to come first.
 */
#include "EInvoiceChecks.h"

#include "EInvoiceExportMessages.h"
#include "accounts/ItalianTaxCodes.h"
#include "fiscal/Rounding.h"

#include <libxml/tree.h>

#include <optional>
#include <vector>

namespace quillora::service {

namespace {

// Figures of the file in units of 10^-8, the finest its types allow (Amount8DecimalType).
constexpr int scale = 8;
// A cent is 10^6 units and a euro 10^8; `euro` also serves as plain 1 for quantities and
// percentages, since all figures share the scale.
const Int128 cent = Rounding::pow10(scale - 2);
const Int128 euro = Rounding::pow10(scale);

// The schema has already fixed each figure's form: an optional "-", digits, "." and digits.
std::optional<Int128> figure(const QString& text)
{
    // Absent and empty elements both arrive as an empty string; nullopt lets the caller pick its
    // own default.
    if (text.isEmpty())
        return std::nullopt;
    const bool negative = text.startsWith(u'-');
    const QString digits = negative ? text.mid(1) : text;
    const qsizetype point = digits.indexOf(u'.');
    const QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (fraction.size() > scale)
        return std::nullopt;
    // Padding to eight places lets the digits be read as one integer: "22.00" becomes "22" and
    // "00000000", that is 2200000000.
    fraction = fraction.leftJustified(scale, u'0');
    Int128 value = 0;
    for (const QChar c : whole + fraction) {
        if (!c.isDigit())
            return std::nullopt;
        value = value * 10 + c.digitValue();
    }
    return negative ? -value : value;
}

Int128 magnitude(Int128 v)
{
    return v < 0 ? -v : v;
}

// Direct children of that name, in document order. A null parent gives an empty list, which lets
// child() calls be chained through elements that may be missing.
std::vector<const xmlNode*> children(const xmlNode* parent, const char* element)
{
    std::vector<const xmlNode*> out;
    if (!parent)
        return out;
    for (const xmlNode* c = parent->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST element) == 0)
            out.push_back(c);
    }
    return out;
}

const xmlNode* child(const xmlNode* parent, const char* element)
{
    const auto found = children(parent, element);
    return found.empty() ? nullptr : found.front();
}

QString text(const xmlNode* parent, const char* element)
{
    const xmlNode* c = child(parent, element);
    if (!c)
        return QString();
    // libxml2 allocates this string for the caller, so it is copied into a QString before xmlFree
    // releases it.
    xmlChar* content = xmlNodeGetContent(c);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
    xmlFree(content);
    return out;
}

// Rate and nature: the key that lines, contributions and summaries share.
struct Key {
    // Held as a number, so that "22.00" and "22.000" make one key.
    Int128 aliquota = 0;
    QString natura;
    bool operator==(const Key& o) const { return aliquota == o.aliquota && natura == o.natura; }
};

QString describe(const Key& k, const QString& aliquota)
{
    return k.natura.isEmpty() ? aliquota + u'%' : aliquota + QStringLiteral("% ") + k.natura;
}

// Borrows the tree: the document must outlive the checker, which neither changes nor frees it.
class Checker {
public:
    explicit Checker(const xmlNode* root)
        : root(root)
    {
    }
    QString run();

private:
    QString natures(const xmlNode* n, const QString& where) const;
    QString identifiers() const;
    QString body(const xmlNode* b) const;

    const xmlNode* root;
};

// `where` names the element in the message. A rate that gives no figure counts as not zero, so a
// nature beside it is refused.
QString Checker::natures(const xmlNode* n, const QString& where) const
{
    const std::optional<Int128> aliquota = figure(text(n, "AliquotaIVA"));
    const bool zero = aliquota && *aliquota == 0;
    const bool natura = child(n, "Natura") != nullptr;
    if (zero && !natura)
        return messages::checkNatureMissing.arg(where);
    if (!zero && natura)
        return messages::checkNatureUnexpected.arg(where);
    return QString();
}

QString Checker::identifiers() const
{
    const xmlNode* header = child(root, "FatturaElettronicaHeader");
    const xmlNode* cedente = child(child(header, "CedentePrestatore"), "DatiAnagrafici");
    const xmlNode* cessionario = child(child(header, "CessionarioCommittente"), "DatiAnagrafici");
    const auto vat = [](const xmlNode* id, const QString& what) -> QString {
        // Identifiers of other countries are passed over, as the Italian rule does not fit them.
        if (id && text(id, "IdPaese") == u"IT" && !ItalianTaxCodes::isValidVatNumber(text(id, "IdCodice")))
            return messages::checkIdentifier.arg(what);
        return QString();
    };
    const auto fiscal = [](const xmlNode* data, const QString& what) -> QString {
        const QString code = text(data, "CodiceFiscale");
        if (!code.isEmpty() && !ItalianTaxCodes::isValidFiscalCode(code))
            return messages::checkIdentifier.arg(what);
        return QString();
    };
    if (QString p = vat(child(cedente, "IdFiscaleIVA"), QStringLiteral("la partita IVA dell'emittente")); !p.isEmpty())
        return p;
    if (QString p = fiscal(cedente, QStringLiteral("il codice fiscale dell'emittente")); !p.isEmpty())
        return p;
    const xmlNode* clientVat = child(cessionario, "IdFiscaleIVA");
    if (QString p = vat(clientVat, QStringLiteral("la partita IVA del cliente")); !p.isEmpty())
        return p;
    if (QString p = fiscal(cessionario, QStringLiteral("il codice fiscale del cliente")); !p.isEmpty())
        return p;
    const QString nazione = text(child(child(header, "CessionarioCommittente"), "Sede"), "Nazione");
    // A VAT element is enough here, whatever its country; without one the fiscal code must be
    // filled in.
    if (nazione == u"IT" && !clientVat && text(cessionario, "CodiceFiscale").isEmpty())
        return messages::checkClientId;
    const xmlNode* issuerVat = child(cedente, "IdFiscaleIVA");
    // Country and code must both match, since the same digits in two countries are two parties.
    if (clientVat && text(clientVat, "IdPaese") == text(issuerVat, "IdPaese")
        && text(clientVat, "IdCodice") == text(issuerVat, "IdCodice"))
        return messages::checkSameParty;
    const QString codice = text(child(header, "DatiTrasmissione"), "CodiceDestinatario");
    // The two conditions must agree: XXXXXXX goes with a client abroad, another code with one in
    // Italy.
    if ((codice == u"XXXXXXX") != (nazione != u"IT"))
        return messages::checkRecipient;
    return QString();
}

QString Checker::body(const xmlNode* b) const
{
    const xmlNode* generali = child(child(b, "DatiGenerali"), "DatiGeneraliDocumento");
    const xmlNode* beni = child(b, "DatiBeniServizi");
    bool ritenuta = false;
    // The taxable amount that each rate and nature's lines and contributions make.
    std::vector<std::pair<Key, Int128>> made;
    // Adds to the key's sum or opens a new one. The order of first use is kept, and it decides
    // which rate is reported first.
    const auto addTo = [&made](const Key& k, Int128 amount) {
        for (auto& [key, sum] : made) {
            if (key == k) {
                sum += amount;
                return;
            }
        }
        made.emplace_back(k, amount);
    };
    const auto keyOf = [](const xmlNode* n) {
        return Key { figure(text(n, "AliquotaIVA")).value_or(0), text(n, "Natura") };
    };

    for (const xmlNode* line : children(beni, "DettaglioLinee")) {
        const QString where = QStringLiteral("linea %1").arg(text(line, "NumeroLinea"));
        if (QString p = natures(line, where); !p.isEmpty())
            return p;
        // Price after its discounts and surcharges, one after the other, times the quantity.
        Int128 price = figure(text(line, "PrezzoUnitario")).value_or(0);
        // Each step works on the price left by the one before: 100.00 less 10 % and then 5 % is
        // 90.00, then 85.50, not 85.00.
        for (const xmlNode* adjustment : children(line, "ScontoMaggiorazione")) {
            const bool discount = text(adjustment, "Tipo") == u"SC";
            Int128 change = 0;
            // The product carries the scale twice, so one `euro` is divided out, and 100 for the
            // percentage: 10 % of 100.00 is 10^10 * 10^9 / 10^10 = 10^9, or 10.00. A percentage
            // takes precedence over an amount.
            if (const auto percent = figure(text(adjustment, "Percentuale")))
                change = Rounding::divide(price * *percent, 100 * euro);
            else if (const auto by = figure(text(adjustment, "Importo")))
                change = *by;
            price += discount ? -change : change;
        }
        // A line without a quantity counts as one unit, `euro` being 1 at this scale.
        const Int128 quantity = figure(text(line, "Quantita")).value_or(euro);
        const Int128 expected = Rounding::divide(price * quantity, euro);
        const Int128 stated = figure(text(line, "PrezzoTotale")).value_or(0);
        // 3 times 0.333 is 0.999: a stated 1.00 is 0.001 away and passes, 1.02 is 0.021 away and
        // fails.
        if (magnitude(expected - stated) > cent)
            return messages::checkLineTotal.arg(text(line, "NumeroLinea"));
        ritenuta = ritenuta || text(line, "Ritenuta") == u"SI";
        // The stated total goes into the sum, not the recomputed one, so the differences allowed
        // per line do not pile up against the summary.
        addTo(keyOf(line), stated);
    }
    for (const xmlNode* fund : children(generali, "DatiCassaPrevidenziale")) {
        if (QString p = natures(fund, QStringLiteral("cassa %1").arg(text(fund, "TipoCassa"))); !p.isEmpty())
            return p;
        ritenuta = ritenuta || text(fund, "Ritenuta") == u"SI";
        addTo(keyOf(fund), figure(text(fund, "ImportoContributoCassa")).value_or(0));
    }
    // Asked after both loops, because one line or contribution under withholding anywhere in the
    // body is enough to call for the block.
    const bool datiRitenuta = !children(generali, "DatiRitenuta").empty();
    if (ritenuta && !datiRitenuta)
        return messages::checkWithholdingMissing;
    if (!ritenuta && datiRitenuta)
        return messages::checkWithholdingUnexpected;

    std::vector<std::pair<Key, Int128>> stated;
    for (const xmlNode* s : children(beni, "DatiRiepilogo")) {
        const Key k = keyOf(s);
        const QString where = describe(k, text(s, "AliquotaIVA"));
        if (QString p = natures(s, QStringLiteral("riepilogo ") + where); !p.isEmpty())
            return p;
        const Int128 imponibile = figure(text(s, "ImponibileImporto")).value_or(0);
        const Int128 imposta = figure(text(s, "Imposta")).value_or(0);
        const Int128 expectedTax = Rounding::divide(imponibile * k.aliquota, 100 * euro);
        // For 100.00 at 22 % the tax is 22.00; a stated 23.00 is just within the euro and 23.01 is
        // not.
        if (magnitude(expectedTax - imposta) > euro)
            return messages::checkTax.arg(where);
        bool found = false;
        // Summaries repeating a rate and nature are added together, while the tax above is checked
        // on each one alone.
        for (auto& [key, sum] : stated) {
            if (key == k) {
                sum += imponibile;
                found = true;
            }
        }
        if (!found)
            stated.emplace_back(k, imponibile);
    }
    for (const auto& [key, sum] : made) {
        // Back from units to two decimals for the message: 4.05 % is 405000000 units, so 405
        // hundredths, and the padding keeps the zero in "4.05".
        const qint64 hundredths = qint64(key.aliquota / (euro / 100));
        const QString where = describe(
            key, QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0')));
        Int128 summed = 0;
        bool found = false;
        for (const auto& [k, s] : stated) {
            if (k == key) {
                summed = s;
                found = true;
            }
        }
        if (!found)
            return messages::checkSummaryMissing.arg(where);
        if (magnitude(summed - sum) > euro)
            return messages::checkTaxable.arg(where);
    }
    return QString();
}

QString Checker::run()
{
    if (QString p = identifiers(); !p.isEmpty())
        return p;
    // A file may hold several bodies; the sums and the withholding flag start afresh in each.
    for (const xmlNode* b : children(root, "FatturaElettronicaBody")) {
        if (QString p = body(b); !p.isEmpty())
            return p;
    }
    return QString();
}

} // namespace

QString EInvoiceChecks::check(const _xmlDoc* document)
{
    // The cast is needed because the library may take a non-const pointer here; the tree is only
    // read.
    const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(document));
    if (!root)
        return messages::checkIdentifier.arg(QStringLiteral("il documento"));
    return Checker(root).run();
}

} // namespace quillora::service
