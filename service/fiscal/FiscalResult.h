#pragma once

#include "VatSummaryEntry.h"

#include <QtGlobal>

#include <vector>

namespace quillora::service {

// A document's figures, all in cents, with the intermediate ones a printed invoice states.
struct FiscalResult {
    std::vector<qint64> lineTotals; // one per input line, in order
    qint64 competenzeTotale = 0; // the fees: the taxable lines
    qint64 inpsPrevidenziale = 0; // INPS rivalsa
    qint64 cassaPrevidenziale = 0; // pension-fund contribution
    qint64 imponibile = 0; // fees + rivalsa + contribution
    qint64 importoIva = 0; // the VAT of the summary's rows
    qint64 nonImponibile = 0; // the lines outside VAT and contributions
    qint64 baseRitAcconto = 0; // the share of fees + rivalsa the withholding tax applies to
    qint64 ritAcconto = 0;
    qint64 baseRitPrevidenziale = 0; // the fees, capped at the ceiling
    qint64 ritPrevidenziale = 0;
    qint64 importiSenzaIva = 0; // the taxable amount at 0 % plus the non-taxable lines
    qint64 bollo = 0; // stamp duty, charged to the client
    qint64 totale = 0; // imponibile + importoIva + nonImponibile + bollo
    qint64 nettoAPagare = 0; // totale - ritAcconto - ritPrevidenziale
    std::vector<VatSummaryEntry> riepilogoIva; // by VAT code, in the order the codes first occur
};

} // namespace quillora::service
