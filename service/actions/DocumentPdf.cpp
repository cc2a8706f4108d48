#include "DocumentPdf.h"

#include "accounts/AccountStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/FileStore.h"
#include "documents/TemplateChoiceStore.h"
#include "fiscal/FiscalCalculator.h"
#include "http/DecimalText.h"
#include "render/DocumentRenderer.h"
#include "render/PrintTemplates.h"
#include "store/FiscalDataStore.h"
#include "store/Sql.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace quillora::service {

namespace {

QString rateLabel(const VatCode& iva)
{
    const QString rate = DecimalText::percent(iva.aliquota) + u'%';
    return iva.natura.isEmpty() ? rate : rate + u' ' + iva.natura;
}

// The legal wording of a VAT nature, which a 0 % summary row must print.
QString natureWording(const QSqlDatabase& db, const QString& natura)
{
    if (natura.isEmpty())
        return QString();
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT descrizione FROM natura_iva WHERE codice = ?"), { natura });
    return q.next() ? q.value(0).toString() : QString();
}

// The issuer's block, from the owner's billing profile as it is when the PDF is rendered.
PrintedParty issuer(const Account& account)
{
    const BillingProfile& b = account.profilo;
    PrintedParty s;
    s.denominazione = b.ragSociale.trimmed().isEmpty()
        ? (account.nome.trimmed() + u' ' + account.cognome.trimmed()).trimmed()
        : b.ragSociale.trimmed();
    s.indirizzo = b.ufficioIndirizzo;
    s.cap = b.ufficioCap;
    s.citta = b.ufficioCitta;
    s.partitaIva = b.piva;
    s.codiceFiscale = b.codFiscale;
    s.telefono = b.telefono;
    s.fax = b.fax;
    s.email = b.email.isEmpty() ? account.email : b.email;
    if (account.pecUsa)
        s.pec = account.pecEmail;
    s.web = b.web;
    return s;
}

// The owner's logo as stored, when there is one.
QByteArray logoOf(const QSqlDatabase& db, const Account& account)
{
    if (!account.idLogo)
        return {};
    const std::optional<StoredFile> logo = FileStore::find(db, account.idUtente, *account.idLogo);
    return logo && logo->tipo == StoredFile::tipoLogo ? logo->contenuto : QByteArray();
}

// A counterparty as printed, from the data copied onto the document.
PrintedParty party(const Counterparty& c)
{
    PrintedParty s;
    s.denominazione = c.ragSociale;
    s.indirizzo = c.indirizzo;
    s.cap = c.cap;
    s.citta = c.citta;
    s.partitaIva = c.piva;
    s.codiceFiscale = c.codFiscale;
    s.email = c.email;
    return s;
}

PrintedDocument::Kind printedKind(int tipo)
{
    switch (tipo) {
    case DocumentType::proforma:
        return PrintedDocument::Kind::ProformaInvoice;
    case DocumentType::preventivo:
        return PrintedDocument::Kind::Quote;
    case DocumentType::fatturaAcquisto:
        return PrintedDocument::Kind::PurchaseInvoice;
    default:
        return PrintedDocument::Kind::Invoice;
    }
}

Decimal figure(const QString& text)
{
    return Decimal::parse(text).value_or(Decimal());
}

// The document's PDF when it is there, whole, and no older than the document's data.
std::optional<qint64> freshPdf(const QSqlDatabase& db, qint64 idUtente, const Document& d)
{
    const std::optional<FileStore::PdfState> pdf = FileStore::pdfOf(db, idUtente, d.id);
    if (!pdf || !pdf->complete || pdf->creatoIl < d.aggiornatoIl || d.idPdf != pdf->id)
        return std::nullopt;
    return pdf->id;
}

} // namespace

// The arithmetic's input as the stored document gives it: its lines, its percentages and the
// owner's profile figures.
FiscalInput DocumentPdf::storedInput(const QSqlDatabase& db, qint64 idUtente, const Document& d)
{
    FiscalInput input;
    const QHash<qint64, VatCode> codes = FiscalDataStore::vatCodes(db);
    for (const DocumentLine& line : d.righe) {
        FiscalLine l;
        l.quantita = figure(line.quantita);
        l.importoUnitario = figure(line.importoUnitario);
        l.sconto = figure(line.sconto);
        l.iva = codes.value(line.idIva);
        l.imponibile = line.tipoImporto == DocumentLine::imponibile;
        input.lines.push_back(std::move(l));
    }
    input.cassaPercentuale = Decimal(d.cassaPercentuale, 2);
    input.inpsPercentuale = Decimal(d.inpsPercentuale, 2);
    input.raPercentuale = Decimal(d.raPercentuale, 2);
    input.rpPercentuale = Decimal(d.rpPercentuale, 2);
    input.profile = FiscalDataStore::profile(db, idUtente);
    return input;
}

// The figures a stored document prints: the ones it stores, as the lists and the editor show
// them, and from the arithmetic only what it does not store (the VAT summary, the non-taxable
// lines); the stamp duty is what the stored total holds beyond the rest.
FiscalResult DocumentPdf::storedResult(const Document& d, const FiscalInput& input)
{
    FiscalResult r = FiscalCalculator::compute(input);
    const DocumentTotals& t = d.totali;
    r.lineTotals.clear();
    for (const DocumentLine& line : d.righe)
        r.lineTotals.push_back(line.importo);
    r.competenzeTotale = t.competenzeTotale;
    r.inpsPrevidenziale = t.inpsPrevidenziale;
    r.cassaPrevidenziale = t.cassaPrevidenziale;
    r.imponibile = t.imponibile;
    r.importoIva = t.importoIva;
    r.ritAcconto = t.ritAcconto;
    r.ritPrevidenziale = t.ritPrevidenziale;
    r.bollo = std::max<qint64>(0, t.totale - t.imponibile - t.importoIva - r.nonImponibile);
    r.totale = t.totale;
    r.nettoAPagare = t.nettoAPagare;
    return r;
}

PrintedDocument DocumentPdf::prepare(
    const QSqlDatabase& db, qint64 idUtente, const Document& d, const FiscalInput& input, const FiscalResult& r)
{
    PrintedDocument s;
    s.kind = printedKind(d.tipoDocumento);
    // The user's template of the kind as it is now; a PDF rendered before keeps the one it had.
    if (const int kind = PrintTemplates::kindOf(d.tipoDocumento))
        s.modello = TemplateChoiceStore::templateFor(db, idUtente, kind);
    s.numero = d.numero;
    s.data = d.data;
    s.scadenza = d.mittenteDataScadenza;
    s.oggetto = d.oggetto;
    // A purchase invoice is the supplier's: the supplier issued it, the user received it, and the
    // user's logo does not go on it.
    const std::optional<Account> account = AccountStore::byId(db, idUtente);
    const PrintedParty user = account ? issuer(*account) : PrintedParty();
    if (DocumentType::isSalesSide(d.tipoDocumento)) {
        s.emittente = user;
        s.destinatario = party(d.controparte);
        if (account)
            s.logo = logoOf(db, *account);
    } else {
        s.emittente = party(d.controparte);
        s.destinatario = user;
    }
    for (size_t i = 0; i < d.righe.size() && i < input.lines.size(); ++i) {
        const DocumentLine& line = d.righe[i];
        PrintedLine riga;
        riga.descrizione = line.nota;
        riga.quantita = line.quantita;
        riga.prezzoUnitario = line.importoUnitario;
        riga.sconto = line.sconto;
        riga.aliquota = rateLabel(input.lines[i].iva);
        riga.importo = line.importo;
        riga.nonImponibile = line.tipoImporto == DocumentLine::nonImponibile;
        s.righe.push_back(std::move(riga));
    }
    for (const VatSummaryEntry& e : r.riepilogoIva) {
        s.riepilogoIva.push_back({ DecimalText::percent(e.iva.aliquota) + u'%', e.iva.natura,
            natureWording(db, e.iva.natura), e.imponibile, e.imposta });
    }
    s.competenze = r.competenzeTotale;
    if (r.inpsPrevidenziale != 0)
        s.contributi.push_back({ QStringLiteral("Rivalsa INPS"), d.inpsPercentuale, r.inpsPrevidenziale });
    if (r.cassaPrevidenziale != 0)
        s.contributi.push_back(
            { QStringLiteral("Contributo cassa previdenziale"), d.cassaPercentuale, r.cassaPrevidenziale });
    s.imponibile = r.imponibile;
    s.iva = r.importoIva;
    s.nonImponibile = r.nonImponibile;
    s.bollo = r.bollo;
    s.totale = r.totale;
    if (r.ritAcconto != 0)
        s.ritenute.push_back({ QStringLiteral("Ritenuta d'acconto"), d.raPercentuale, r.ritAcconto });
    if (r.ritPrevidenziale != 0)
        s.ritenute.push_back({ QStringLiteral("Ritenuta previdenziale"), d.rpPercentuale, r.ritPrevidenziale });
    s.nettoAPagare = r.nettoAPagare;
    // The method as the document was issued with it, also once the method is changed or deleted.
    s.pagamento = d.pagamentoEtichetta;
    s.pagamentoTesto = d.pagamentoTesto;
    s.nota = d.nota;
    return s;
}

StoredFile DocumentPdf::render(const Document& d, const PrintedDocument& printed)
{
    StoredFile pdf;
    pdf.idDocumento = d.id;
    pdf.tipo = StoredFile::tipoPdf;
    pdf.nome = fileName(d);
    pdf.tipoContenuto = QStringLiteral("application/pdf");
    pdf.contenuto = DocumentRenderer::renderPdf(printed);
    pdf.anteprima = DocumentRenderer::renderPagesJpeg(printed);
    if (pdf.contenuto.isEmpty() || pdf.anteprima.isEmpty())
        throw std::runtime_error("the document could not be rendered");
    return pdf;
}

qint64 DocumentPdf::replace(const QSqlDatabase& db, qint64 idUtente, const Document& d, StoredFile& file, qint64 now)
{
    FileStore::removeOfDocument(db, idUtente, d.id, StoredFile::tipoPdf);
    // Stamped no earlier than the data it shows, so that it counts as current whatever the clock.
    file.id = FileStore::insert(db, idUtente, file, std::max(now, d.aggiornatoIl));
    DocumentStore::setPdf(db, idUtente, d.id, file.id);
    return file.id;
}

std::optional<qint64> DocumentPdf::ensure(Store& store, qint64 idUtente, qint64 idDocumento, qint64 now)
{
    const QSqlDatabase db = store.connection();
    const std::optional<Document> d = DocumentStore::find(db, idUtente, idDocumento);
    if (!d)
        return std::nullopt;
    if (const auto id = freshPdf(db, idUtente, *d))
        return id;

    // Rendered before the transaction, which then holds the write lock only to store the result.
    const FiscalInput input = storedInput(db, idUtente, *d);
    StoredFile file = render(*d, prepare(db, idUtente, *d, input, storedResult(*d, input)));
    if (const auto id = DocumentPdf::store(store, idUtente, idDocumento, d->aggiornatoIl, file, now))
        return id;
    if (!DocumentStore::find(store.connection(), idUtente, idDocumento))
        return std::nullopt;
    throw std::runtime_error("the document changed while its PDF was rendered");
}

std::optional<qint64> DocumentPdf::store(
    Store& store, qint64 idUtente, qint64 idDocumento, qint64 aggiornatoIl, StoredFile& file, qint64 now)
{
    try {
        return store.transaction([&](const QSqlDatabase& tx) -> std::optional<qint64> {
            DocumentStore::lock(tx, idUtente, idDocumento);
            const std::optional<Document> current = DocumentStore::find(tx, idUtente, idDocumento);
            if (!current)
                return std::nullopt;
            // Another request stored a current one meanwhile: that one stays.
            if (const auto id = freshPdf(tx, idUtente, *current))
                return id;
            if (current->aggiornatoIl != aggiornatoIl)
                return std::nullopt;
            return replace(tx, idUtente, *current, file, now);
        });
    } catch (const StoreError& e) {
        if (e.busy())
            throw;
        // The unique index refused a second PDF: a concurrent request stored its own first. (The
        // row lock above makes this rare; the index is what guarantees it.)
        const std::optional<Document> current = DocumentStore::find(store.connection(), idUtente, idDocumento);
        if (const auto id = current ? freshPdf(store.connection(), idUtente, *current) : std::nullopt)
            return id;
        throw;
    }
}

std::optional<StoredFile> DocumentPdf::current(Store& store, qint64 idUtente, qint64 idFile, qint64 now)
{
    std::optional<StoredFile> file = FileStore::find(store.connection(), idUtente, idFile);
    if (!file || file->tipo != StoredFile::tipoPdf)
        return std::nullopt;
    if (!file->idDocumento)
        return file;
    const std::optional<qint64> id = ensure(store, idUtente, *file->idDocumento, now);
    if (id && *id != file->id)
        file = FileStore::find(store.connection(), idUtente, *id);
    return file;
}

QString DocumentPdf::mailName(const Document& d)
{
    QString kind = QStringLiteral("Fattura");
    if (d.tipoDocumento == DocumentType::proforma)
        kind = QStringLiteral("Proforma");
    else if (d.tipoDocumento == DocumentType::preventivo)
        kind = QStringLiteral("Preventivo");
    else if (d.tipoDocumento == DocumentType::fatturaAcquisto)
        kind = QStringLiteral("Fattura di acquisto");
    return QStringLiteral("%1 %2-%3.pdf").arg(kind).arg(d.progressivo).arg(d.anno());
}

QString DocumentPdf::fileName(const Document& d)
{
    QString kind = QStringLiteral("Fattura");
    if (d.tipoDocumento == DocumentType::proforma)
        kind = QStringLiteral("Proforma");
    else if (d.tipoDocumento == DocumentType::preventivo)
        kind = QStringLiteral("Preventivo");
    else if (d.tipoDocumento == DocumentType::fatturaAcquisto)
        kind = QStringLiteral("FatturaAcquisto");
    return QStringLiteral("%1_%2_%3.pdf").arg(kind).arg(d.progressivo).arg(d.anno());
}

} // namespace quillora::service
