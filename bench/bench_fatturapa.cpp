// One sales invoice of twelve lines (INPS rivalsa, withholding, two VAT rates and an exempt line)
// made into its e-invoice file as the export makes it (written, read back with libxml2, validated
// against the published schema, put through the exchange system's checks), against the bare
// baseline of that work: libxml2 reading and validating the same finished file. The ratio says
// what writing the file and the checks add to the one step no export can do without. Both run in
// this process, warm, interleaved, in the same run.
//
//   bench_fatturapa [--runs N]

#include "einvoice/EInvoiceChecks.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"
#include "einvoice/EInvoiceWriter.h"
#include "fiscal/FiscalCalculator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillora::service;

namespace {

OutgoingInvoice invoice()
{
    OutgoingInvoice in;
    BillingProfile& b = in.issuer;
    b.ragSociale = QStringLiteral("Studio Tecnico Niccolò Ferri");
    b.piva = QStringLiteral("04718290374");
    b.codFiscale = QStringLiteral("04718290374");
    b.ufficioIndirizzo = QStringLiteral("Via Garibaldi 12");
    b.ufficioCap = QStringLiteral("20121");
    b.ufficioCitta = QStringLiteral("Milano (MI)");
    b.ufficioPaese = QStringLiteral("Italia");
    b.email = QStringLiteral("studio@ferri.example");
    b.regimeFiscale = QStringLiteral("RF01");
    b.idProfessione = QStringLiteral("1");
    Document& d = in.document;
    d.tipoDocumento = 1;
    d.numero = QStringLiteral("127");
    d.data = QDate(2025, 3, 15);
    d.mittenteDataScadenza = QDate(2025, 4, 14);
    d.oggetto = QStringLiteral("Progettazione e direzione lavori, marzo");
    d.controparte = { QStringLiteral("Società Agricola Perù S.r.l."), QString(), QStringLiteral("Piazza Duomo 1"),
        QStringLiteral("50122"), QStringLiteral("Firenze (FI)"), QStringLiteral("Italia"),
        QStringLiteral("02983740586"), QString(), QString() };
    d.pagamentoEtichetta = QStringLiteral("Bonifico bancario");
    d.pagamentoTesto = QStringLiteral("IBAN IT60 X054 2811 1010 0000 0123 456");
    d.inpsPercentuale = 400;
    d.raPercentuale = 2000;
    in.codiceDestinatario = QStringLiteral("M5UXCR1");
    const VatCode codes[]
        = { { QStringLiteral("1"), 2200, QString(), QString() }, { QStringLiteral("2"), 1000, QString(), QString() },
              { QStringLiteral("19"), 0, QStringLiteral("N4"), QString() } };
    for (int i = 1; i <= 12; ++i) {
        FiscalLine f;
        f.quantita = Decimal(i % 3 + 1, 0);
        f.importoUnitario = Decimal(12550, 2);
        f.iva = codes[i % 3];
        in.input.lines.push_back(f);
        DocumentLine l;
        l.nota = QStringLiteral("Voce %1: sopralluogo e relazione tecnica").arg(i);
        l.importo = *FiscalCalculator::lineTotal(f);
        d.righe.push_back(l);
    }
    in.input.inpsPercentuale = Decimal(4, 0);
    in.input.raPercentuale = Decimal(20, 0);
    in.result = FiscalCalculator::compute(in.input);
    d.totali.totale = in.result.totale;
    in.progressivo = EInvoiceText::progressive(1);
    return in;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption runs(
        QStringLiteral("runs"), QStringLiteral("Rounds of each side."), QStringLiteral("N"), QStringLiteral("300"));
    parser.addOption(runs);
    parser.process(app);
    const int n = std::max(1, parser.value(runs).toInt());

    const OutgoingInvoice in = invoice();
    const QByteArray file = EInvoiceWriter::write(in).xml;
    if (file.isEmpty() || !EInvoiceSchema::read(file).ok()) {
        std::fprintf(stderr, "the invoice does not make a valid file\n");
        return 1;
    }
    const std::function<bool()> export_ = [&] {
        const EInvoiceWriter::Result written = EInvoiceWriter::write(in);
        const EInvoiceSchema::Result valid = EInvoiceSchema::read(written.xml);
        return valid.ok() && EInvoiceChecks::check(valid.document.get()).isEmpty();
    };
    const std::function<bool()> baseline = [&] { return EInvoiceSchema::read(file).ok(); };

    std::vector<double> ours;
    std::vector<double> theirs;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        if (!export_())
            return 1;
        ours.push_back(double(t.nsecsElapsed()) / 1000.0);
        t.start();
        if (!baseline())
            return 1;
        theirs.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::printf("e-invoice export of a 12-line invoice, %d rounds each, microseconds (%lld bytes)\n", n,
        static_cast<long long>(file.size()));
    std::printf("  export (write, schema, checks):   min %8.1f  median %8.1f\n",
        *std::min_element(ours.begin(), ours.end()), median(ours));
    std::printf("  baseline (schema of the file):   min %8.1f  median %8.1f\n",
        *std::min_element(theirs.begin(), theirs.end()), median(theirs));
    std::printf("  ratio of the medians (export / baseline): %.2f\n", median(ours) / median(theirs));
    return 0;
}
