#include "FiscalCalculator.h"

#include "Rounding.h"

#include <stdexcept>

namespace quillora::service {

namespace {

const Decimal zeroPercent;
const Decimal hundredPercent { 100, 0 };

void require(bool condition, const char* what)
{
    if (!condition)
        throw std::invalid_argument(what);
}

} // namespace

bool FiscalCalculator::validPercentage(const Decimal& percent)
{
    return percent >= zeroPercent && percent <= hundredPercent;
}

std::optional<qint64> FiscalCalculator::lineTotal(const FiscalLine& line)
{
    require(validPercentage(line.sconto), "FiscalCalculator: discount outside 0..100");
    // cents = q x p x (100 - s), with q, p and s scaled by their decimals.
    const Decimal& q = line.quantita;
    const Decimal& p = line.importoUnitario;
    const Decimal& s = line.sconto;
    const Int128 netPercent = Int128(100) * Rounding::pow10(s.scale()) - s.units();
    const Int128 n = Int128(q.units()) * Int128(p.units()) * netPercent;
    const Int128 cents = Rounding::divide(n, Rounding::pow10(q.scale() + p.scale() + s.scale()));
    if (cents > maxLineCents || cents < -maxLineCents)
        return std::nullopt;
    return qint64(cents);
}

qint64 FiscalCalculator::percentOf(qint64 cents, const Decimal& percent)
{
    return qint64(Rounding::divide(Int128(cents) * percent.units(), Int128(100) * Rounding::pow10(percent.scale())));
}

std::vector<qint64> FiscalCalculator::split(qint64 amount, const std::vector<qint64>& weights)
{
    Int128 total = 0;
    for (const qint64 w : weights)
        total += w;
    std::vector<qint64> parts(weights.size(), 0);
    if (total == 0) {
        require(amount == 0, "FiscalCalculator::split: an amount over weights that sum to zero");
        return parts;
    }
    Int128 assigned = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        parts[i] = qint64(Rounding::divide(Int128(amount) * weights[i], total));
        assigned += parts[i];
    }
    // Each part is off its exact share by at most half a cent, so only a few cents are left.
    const int totalSign = total > 0 ? 1 : -1;
    for (Int128 residual = amount - assigned; residual != 0;) {
        const int step = residual > 0 ? 1 : -1;
        size_t best = 0;
        Int128 bestKey = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            // (exact share - part) x total, signed so that larger means "needs this step more".
            const Int128 key = (Int128(amount) * weights[i] - Int128(parts[i]) * total) * step * totalSign;
            if (i == 0 || key > bestKey) {
                best = i;
                bestKey = key;
            }
        }
        parts[best] += step;
        residual -= step;
    }
    return parts;
}

FiscalResult FiscalCalculator::compute(const FiscalInput& input)
{
    require(qsizetype(input.lines.size()) <= maxLines, "FiscalCalculator: too many lines");
    for (const Decimal* percent : { &input.cassaPercentuale, &input.inpsPercentuale, &input.raPercentuale,
             &input.rpPercentuale, &input.profile.raPercImponibile })
        require(validPercentage(*percent), "FiscalCalculator: percentage outside 0..100");
    require(input.profile.rpMassimale >= 0 && input.profile.bolloImporto >= 0 && input.profile.bolloSoglia >= 0,
        "FiscalCalculator: negative profile amount");

    FiscalResult r;
    std::vector<qint64> bases; // taxable lines by VAT code, parallel to r.riepilogoIva
    for (const FiscalLine& line : input.lines) {
        require(line.iva.aliquota >= 0, "FiscalCalculator: negative VAT rate");
        const std::optional<qint64> total = lineTotal(line);
        require(total.has_value(), "FiscalCalculator: line beyond the largest amount");
        r.lineTotals.push_back(*total);
        if (!line.imponibile) {
            r.nonImponibile += *total;
            continue;
        }
        r.competenzeTotale += *total;
        size_t at = 0;
        while (at < r.riepilogoIva.size() && r.riepilogoIva[at].iva.id != line.iva.id)
            ++at;
        if (at == r.riepilogoIva.size()) {
            VatSummaryEntry entry;
            entry.iva = line.iva;
            r.riepilogoIva.push_back(entry);
            bases.push_back(0);
        }
        bases[at] += *total;
    }

    // The contributions are computed on the fees and charged with the VAT of the lines they come
    // from: each VAT code takes its share.
    r.inpsPrevidenziale = percentOf(r.competenzeTotale, input.inpsPercentuale);
    r.cassaPrevidenziale = percentOf(r.competenzeTotale, input.cassaPercentuale);
    r.imponibile = r.competenzeTotale + r.inpsPrevidenziale + r.cassaPrevidenziale;
    const std::vector<qint64> inps = split(r.inpsPrevidenziale, bases);
    const std::vector<qint64> cassa = split(r.cassaPrevidenziale, bases);
    for (size_t i = 0; i < r.riepilogoIva.size(); ++i) {
        VatSummaryEntry& e = r.riepilogoIva[i];
        e.righe = bases[i];
        e.inps = inps[i];
        e.cassa = cassa[i];
        e.imponibile = e.righe + e.inps + e.cassa;
        e.imposta = percentOf(e.imponibile, Decimal(e.iva.aliquota, 2));
        r.importoIva += e.imposta;
        if (e.iva.aliquota == 0)
            r.importiSenzaIva += e.imponibile;
    }

    // The withholding tax applies to the fees and the rivalsa (not to the fund contribution),
    // for the share the profile says; the social-security withholding to the fees, up to the
    // ceiling.
    r.baseRitAcconto = percentOf(r.competenzeTotale + r.inpsPrevidenziale, input.profile.raPercImponibile);
    r.ritAcconto = percentOf(r.baseRitAcconto, input.raPercentuale);
    r.baseRitPrevidenziale = r.competenzeTotale;
    const qint64 ceiling = input.profile.rpMassimale;
    if (ceiling > 0 && r.baseRitPrevidenziale > ceiling)
        r.baseRitPrevidenziale = ceiling;
    else if (ceiling > 0 && r.baseRitPrevidenziale < -ceiling)
        r.baseRitPrevidenziale = -ceiling;
    r.ritPrevidenziale = percentOf(r.baseRitPrevidenziale, input.rpPercentuale);

    // The issuer pays the stamp and charges it to the client, outside VAT.
    r.importiSenzaIva += r.nonImponibile;
    if (input.profile.bolloImporto > 0 && r.importiSenzaIva > input.profile.bolloSoglia)
        r.bollo = input.profile.bolloImporto;

    r.totale = r.imponibile + r.importoIva + r.nonImponibile + r.bollo;
    r.nettoAPagare = r.totale - r.ritAcconto - r.ritPrevidenziale;
    return r;
}

} // namespace quillora::service
