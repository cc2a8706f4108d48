/*
 * Computes the amounts of a demo document in whole cents, without floating point. Each percentage
 * is rounded on its own and later sums use the rounded parts, so the totals add up to the cent.
 */
#include "DemoTotals.h"

namespace quillora::service {

namespace {

// n / d to the nearest whole number, halves away from zero; d > 0.
qint64 roundedDivision(qint64 n, qint64 d)
{
    // Integer division truncates toward zero, so a negative n is rounded as its positive: -5 / 10
    // gives -1.
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

} // namespace

qint64 DemoTotals::percentOf(qint64 cents, qint64 hundredths)
{
    return roundedDivision(cents * hundredths, 10000);
}

qint64 DemoTotals::lineTotal(qint64 unitCents, qint64 quantityHundredths, qint64 discountHundredths)
{
    // Rounded once, at the end: 1050 cents x 1.50 less 10% is 1417.5, so 1418.
    return roundedDivision(unitCents * quantityHundredths * (10000 - discountHundredths), 100 * 10000);
}

DocumentTotals DemoTotals::compute(qint64 competenze, int cassaPercentuale, int inpsPercentuale, int raPercentuale,
    int rpPercentuale, int ivaPercentuale)
{
    DocumentTotals t;
    t.competenzeTotale = competenze;
    t.cassaPrevidenziale = percentOf(competenze, cassaPercentuale);
    t.inpsPrevidenziale = percentOf(competenze, inpsPercentuale);
    t.imponibile = competenze + t.cassaPrevidenziale + t.inpsPrevidenziale;
    t.importoIva = percentOf(t.imponibile, ivaPercentuale);
    t.ritAcconto = percentOf(competenze + t.inpsPrevidenziale, raPercentuale);
    t.ritPrevidenziale = percentOf(competenze, rpPercentuale);
    t.totale = t.imponibile + t.importoIva;
    t.nettoAPagare = t.totale - t.ritAcconto - t.ritPrevidenziale;
    return t;
}

} // namespace quillora::service
