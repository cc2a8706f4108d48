#include "EInvoiceFigures.h"

#include "EInvoiceMessages.h"
#include "fiscal/Cents.h"
#include "fiscal/FiscalCalculator.h"
#include "fiscal/Rounding.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

namespace quillora::service {

namespace {

using Problem = std::optional<QString>;

constexpr qint64 tolerance = 1; // cents: the file's own roundings may differ by one
const QString inpsFund = QStringLiteral("TC22"); // the INPS rivalsa of the separate scheme
const QString excluded = QStringLiteral("N1"); // art. 15: outside VAT, contributions and withholdings

// A rate or percentage of the file ("22.00") in hundredths; nullopt beyond two decimals.
std::optional<int> hundredths(const QString& text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d || d->isNegative())
        return std::nullopt;
    // The schema allows rates up to 100.00 only: the hundredths fit an int.
    const std::optional<qint64> units = d->hundredths();
    return units ? std::optional<int>(int(*units)) : std::nullopt;
}

// An amount of the file to the cent, rounded as the arithmetic rounds; nullopt when it is no
// figure the arithmetic can hold.
std::optional<qint64> cents(const QString& text)
{
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    FiscalLine one;
    one.importoUnitario = *d;
    return FiscalCalculator::lineTotal(one);
}

QString percentText(int hundredths)
{
    return Decimal(hundredths, 2).toString() + u'%';
}

// The taxable amount and VAT of one rate or nature, ours or the file's.
struct SummaryRow {
    int rate = 0;
    QString natura;
    qint64 imponibile = 0;
    qint64 imposta = 0;

    [[nodiscard]] QString label() const
    {
        return natura.isEmpty() ? QStringLiteral("aliquota %1").arg(percentText(rate))
                                : QStringLiteral("natura %1").arg(natura);
    }
};

SummaryRow& rowOf(std::vector<SummaryRow>& rows, int rate, const QString& natura)
{
    for (SummaryRow& r : rows) {
        if (r.rate == rate && r.natura == natura)
            return r;
    }
    rows.push_back({ rate, natura });
    return rows.back();
}

// The row of that rate or nature, or an empty one.
SummaryRow find(const std::vector<SummaryRow>& rows, const SummaryRow& like)
{
    for (const SummaryRow& r : rows) {
        if (r.rate == like.rate && r.natura == like.natura)
            return r;
    }
    return { like.rate, like.natura };
}

Problem mismatch(const QString& figure, qint64 file, qint64 computed)
{
    if (std::llabs(file - computed) <= tolerance)
        return std::nullopt;
    return messages::figureMismatch.arg(figure, Cents::format(file), Cents::format(computed));
}

// The VAT code of a rate, or of a nature at 0 %.
std::variant<VatCode, QString> vatCode(
    const QHash<qint64, VatCode>& codes, const QString& aliquota, const QString& natura, const QString& where)
{
    const std::optional<int> rate = hundredths(aliquota);
    if (!rate)
        return messages::figureInvalid.arg(QStringLiteral("AliquotaIVA"), where);
    if (*rate == 0 && natura.isEmpty())
        return messages::natureMissing.arg(where);
    for (const VatCode& code : codes) {
        if (*rate > 0 && code.aliquota == *rate && code.natura.isEmpty())
            return code;
        if (*rate == 0 && code.aliquota == 0 && code.natura == natura)
            return code;
    }
    return *rate > 0 ? messages::rateUnknown.arg(percentText(*rate), where)
                     : messages::natureUnknown.arg(natura, where);
}

struct Builder {
    const ReceivedInvoice& invoice;
    const QHash<qint64, VatCode>& codes;
    EInvoiceFigures::Figures out;
    qint64 bollo = 0; // the file's stamp duty, cents; 0 without DatiBollo
    bool stampLine = false; // the stamp is charged as a line of its own
    std::optional<qint64> inpsImporto, cassaImporto, raImporto, rpImporto;
    QString cassaTipo;

    Problem line(const ReceivedInvoice::Line& l, int n);
    Problem percentages();
    void computeAll();
    Problem check() const;
};

// One line: quantity, unit price and a percentage discount as the file gives them; a line whose
// adjustments this service cannot state as one discount (an amount, a surcharge, several) is kept
// as one unit at its total, so that its amount stays exact.
Problem Builder::line(const ReceivedInvoice::Line& l, int n)
{
    const QString where = QStringLiteral("riga %1").arg(n);
    const auto code = vatCode(codes, l.aliquotaIva, l.natura, where);
    if (const QString* problem = std::get_if<QString>(&code))
        return *problem;
    const std::optional<qint64> fileTotal = cents(l.prezzoTotale);
    const std::optional<Decimal> totalFigure = Decimal::parse(l.prezzoTotale);
    if (!fileTotal || !totalFigure)
        return messages::figureInvalid.arg(QStringLiteral("PrezzoTotale"), where);

    FiscalLine fl;
    fl.iva = std::get<VatCode>(code);
    fl.imponibile = l.natura != excluded;
    const std::optional<Decimal> quantita
        = l.quantita.isEmpty() ? std::optional<Decimal>(Decimal(1, 0)) : Decimal::parse(l.quantita);
    const std::optional<Decimal> prezzo = Decimal::parse(l.prezzoUnitario);
    std::optional<Decimal> sconto = Decimal();
    if (l.sconti.size() == 1 && l.sconti.front().tipo == u"SC" && l.sconti.front().importo.isEmpty())
        sconto = Decimal::parse(l.sconti.front().percentuale);
    else if (!l.sconti.empty())
        sconto = std::nullopt;
    if (quantita && prezzo && sconto && FiscalCalculator::validPercentage(*sconto)) {
        fl.quantita = *quantita;
        fl.importoUnitario = *prezzo;
        fl.sconto = *sconto;
    } else {
        fl.importoUnitario = *totalFigure;
    }
    const std::optional<qint64> total = FiscalCalculator::lineTotal(fl);
    if (!total)
        return messages::figureInvalid.arg(QStringLiteral("PrezzoTotale"), where);
    if (const Problem problem = mismatch(QStringLiteral("PrezzoTotale della %1").arg(where), *fileTotal, *total))
        return problem;

    DocumentLine dl;
    dl.nota = l.descrizione;
    dl.quantita = fl.quantita.toString();
    dl.importoUnitario = fl.importoUnitario.toString();
    dl.sconto = fl.sconto.toString();
    dl.idIva = fl.iva.id.toInt();
    dl.tipoImporto = fl.imponibile ? DocumentLine::imponibile : DocumentLine::nonImponibile;
    dl.importo = *total;
    // The stamp duty charged back as a line outside VAT: the arithmetic must not add it again.
    if (bollo > 0 && !fl.imponibile && *total == bollo && l.descrizione.contains(u"bollo", Qt::CaseInsensitive))
        stampLine = true;
    out.input.lines.push_back(fl);
    out.righe.push_back(std::move(dl));
    return std::nullopt;
}

// The contributions and withholdings of the file as the document's four percentages.
Problem Builder::percentages()
{
    for (const ReceivedInvoice::Contribution& c : invoice.casse) {
        const std::optional<int> percent = hundredths(c.alCassa);
        const std::optional<qint64> importo = cents(c.importo);
        const QString where = QStringLiteral("cassa %1").arg(c.tipoCassa);
        if (!percent || *percent > 10000 || !importo)
            return messages::figureInvalid.arg(QStringLiteral("AlCassa"), where);
        const bool inps = c.tipoCassa == inpsFund;
        std::optional<qint64>& sofar = inps ? inpsImporto : cassaImporto;
        int& percentage = inps ? out.inpsPercentuale : out.cassaPercentuale;
        // One contribution split over several VAT rates is one block per rate, alike in type and
        // percentage; another fund or percentage beside it is not one contribution.
        if (sofar && (percentage != *percent || (!inps && cassaTipo != c.tipoCassa)))
            return messages::contributionRepeated.arg(c.tipoCassa);
        percentage = *percent;
        sofar = sofar.value_or(0) + *importo;
        if (!inps)
            cassaTipo = c.tipoCassa;
    }
    for (const ReceivedInvoice::Withholding& w : invoice.ritenute) {
        const std::optional<int> percent = hundredths(w.aliquota);
        const std::optional<qint64> importo = cents(w.importo);
        if (!percent || *percent > 10000 || !importo)
            return messages::figureInvalid.arg(QStringLiteral("AliquotaRitenuta"), w.tipo);
        // RT01 and RT02 are the withholding tax of persons and of companies; RT03 to RT06 the
        // social-security ones (INPS, Enasarco, ENPAM, other).
        const bool tax = w.tipo == u"RT01" || w.tipo == u"RT02";
        if ((tax && raImporto) || (!tax && rpImporto))
            return messages::withholdingRepeated.arg(w.tipo);
        (tax ? out.raPercentuale : out.rpPercentuale) = *percent;
        (tax ? raImporto : rpImporto) = *importo;
    }
    FiscalInput& in = out.input;
    in.cassaPercentuale = Decimal(out.cassaPercentuale, 2);
    in.inpsPercentuale = Decimal(out.inpsPercentuale, 2);
    in.raPercentuale = Decimal(out.raPercentuale, 2);
    in.rpPercentuale = Decimal(out.rpPercentuale, 2);
    return std::nullopt;
}

// The share of the base the withholding tax applies to, in whole percent, as the file's own
// withholding gives it: an agent's is half of the commission, for instance. Whole percents only,
// so that a withholding that is merely wrong is not explained away by an odd share.
Decimal share(qint64 withheld, int percent, qint64 base)
{
    if (percent <= 0 || base <= 0)
        return Decimal(100, 0);
    const Int128 whole = Rounding::divide(Int128(withheld) * 1'000'000, Int128(percent) * base);
    return Decimal(qint64(std::clamp<Int128>(whole, 0, 100)), 0);
}

// The totals by the service's arithmetic. The issuer's figures are the supplier's, as the file
// shows them, not the user's profile: the withholding tax on the whole fee unless the file's own
// withholding says a share, the social-security withholding on the whole fee without a ceiling,
// and the stamp duty the file declares, charged on top unless the file's total leaves it out.
void Builder::computeAll()
{
    FiscalProfile& profile = out.input.profile;
    profile.bolloImporto = stampLine ? 0 : bollo;
    profile.bolloSoglia = 0;
    out.result = FiscalCalculator::compute(out.input);
    const FiscalResult& r = out.result;
    bool again = false;
    if (raImporto && std::llabs(r.ritAcconto - *raImporto) > tolerance) {
        profile.raPercImponibile = share(*raImporto, out.raPercentuale, r.competenzeTotale + r.inpsPrevidenziale);
        again = true;
    }
    // A social-security withholding below its percentage of the fees: the supplier's ceiling,
    // which the file's own amount gives.
    if (rpImporto && out.rpPercentuale > 0 && std::llabs(r.ritPrevidenziale - *rpImporto) > tolerance
        && std::llabs(*rpImporto) < std::llabs(r.ritPrevidenziale)) {
        profile.rpMassimale = qint64(Rounding::divide(Int128(std::llabs(*rpImporto)) * 10000, out.rpPercentuale));
        again = true;
    }
    const std::optional<qint64> total = invoice.importoTotale.isEmpty() ? std::nullopt : cents(invoice.importoTotale);
    if (total && r.bollo > 0 && std::llabs(r.totale - *total) > tolerance
        && std::llabs(r.totale - r.bollo - *total) <= tolerance) {
        profile.bolloImporto = 0;
        again = true;
    }
    if (again)
        out.result = FiscalCalculator::compute(out.input);
}

// The file's own figures against the computed ones, each within a cent.
Problem Builder::check() const
{
    const FiscalResult& r = out.result;
    if (inpsImporto) {
        if (const Problem p
            = mismatch(QStringLiteral("ImportoContributoCassa (%1)").arg(inpsFund), *inpsImporto, r.inpsPrevidenziale))
            return p;
    }
    if (cassaImporto) {
        if (const Problem p = mismatch(
                QStringLiteral("ImportoContributoCassa (%1)").arg(cassaTipo), *cassaImporto, r.cassaPrevidenziale))
            return p;
    }

    std::vector<SummaryRow> ours;
    std::vector<SummaryRow> theirs;
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        SummaryRow& row = rowOf(ours, int(e.iva.aliquota), e.iva.natura);
        row.imponibile += e.imponibile;
        row.imposta += e.imposta;
    }
    for (size_t i = 0; i < out.input.lines.size(); ++i) {
        const FiscalLine& l = out.input.lines[i];
        if (!l.imponibile)
            rowOf(ours, int(l.iva.aliquota), l.iva.natura).imponibile += r.lineTotals[i];
    }
    for (const ReceivedInvoice::Summary& s : invoice.riepilogo) {
        const std::optional<int> rate = hundredths(s.aliquotaIva);
        const std::optional<qint64> imponibile = cents(s.imponibile);
        const std::optional<qint64> imposta = cents(s.imposta);
        if (!rate || !imponibile || !imposta)
            return messages::figureInvalid.arg(QStringLiteral("ImponibileImporto"), QStringLiteral("DatiRiepilogo"));
        SummaryRow& row = rowOf(theirs, *rate, *rate > 0 ? QString() : s.natura);
        row.imponibile += *imponibile;
        row.imposta += *imposta;
    }
    for (const SummaryRow& t : theirs)
        rowOf(ours, t.rate, t.natura);
    for (const SummaryRow& o : ours) {
        const SummaryRow t = find(theirs, o);
        if (const Problem p = mismatch(
                QStringLiteral("ImponibileImporto del riepilogo (%1)").arg(o.label()), t.imponibile, o.imponibile))
            return p;
        if (const Problem p
            = mismatch(QStringLiteral("Imposta del riepilogo (%1)").arg(o.label()), t.imposta, o.imposta))
            return p;
    }

    if (raImporto) {
        if (const Problem p
            = mismatch(QStringLiteral("ImportoRitenuta (ritenuta d'acconto)"), *raImporto, r.ritAcconto))
            return p;
    }
    if (rpImporto) {
        if (const Problem p
            = mismatch(QStringLiteral("ImportoRitenuta (ritenuta previdenziale)"), *rpImporto, r.ritPrevidenziale))
            return p;
    }
    if (!invoice.importoTotale.isEmpty()) {
        const std::optional<qint64> total = cents(invoice.importoTotale);
        if (!total)
            return messages::figureInvalid.arg(QStringLiteral("ImportoTotaleDocumento"), QStringLiteral("documento"));
        if (const Problem p = mismatch(QStringLiteral("ImportoTotaleDocumento"), *total, r.totale))
            return p;
    }
    return std::nullopt;
}

EInvoiceFigures::Result refused(const QString& message)
{
    return { std::nullopt, message };
}

} // namespace

EInvoiceFigures::Result EInvoiceFigures::compute(const ReceivedInvoice& invoice, const QHash<qint64, VatCode>& codes)
{
    if (!invoice.scontiDocumento.empty())
        return refused(messages::documentAdjustmentUnsupported);
    if (qsizetype(invoice.righe.size()) > FiscalCalculator::maxLines)
        return refused(messages::tooManyLines.arg(FiscalCalculator::maxLines));
    Builder b { invoice, codes, {} };
    if (invoice.bollo) {
        // ImportoBollo may be left out of a file: the duty in force is 2.00.
        const std::optional<qint64> bollo
            = invoice.importoBollo.isEmpty() ? std::optional<qint64>(200) : cents(invoice.importoBollo);
        if (!bollo || *bollo < 0)
            return refused(messages::figureInvalid.arg(QStringLiteral("ImportoBollo"), QStringLiteral("DatiBollo")));
        b.bollo = *bollo;
    }
    int n = 0;
    for (const ReceivedInvoice::Line& l : invoice.righe) {
        if (const Problem p = b.line(l, ++n))
            return refused(*p);
    }
    if (const Problem p = b.percentages())
        return refused(*p);
    b.computeAll();
    if (const Problem p = b.check())
        return refused(*p);
    return { std::move(b.out), QString() };
}

} // namespace quillora::service
