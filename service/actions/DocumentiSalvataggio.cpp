#include "DocumentiSalvataggio.h"

#include "AccountingYear.h"
#include "DocumentPdf.h"
#include "DocumentiMessages.h"
#include "FiscalInputReader.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "accounts/AccountStore.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "documents/FileStore.h"
#include "documents/ItemRowParser.h"
#include "fiscal/Cents.h"
#include "fiscal/FiscalCalculator.h"
#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/FiscalDataStore.h"
#include "store/Store.h"

#include <algorithm>
#include <stdexcept>

namespace quillora::service {

namespace {

const QString dateFormat = QStringLiteral("dd/MM/yyyy");
constexpr qint64 maxProgressivo = 999999999;
constexpr qsizetype maxOggetto = 1000;
constexpr qsizetype maxNota = 10000;

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// "1" invoice (also when absent), "5" proforma; nullopt for anything else.
std::optional<int> kind(const Parameters& parameters, const QStringList& names)
{
    for (const QString& name : names) {
        const QString text = parameters.text(name);
        if (text.isEmpty())
            continue;
        if (text == u"1")
            return DocumentType::fattura;
        if (text == u"5")
            return DocumentType::proforma;
        return std::nullopt;
    }
    return DocumentType::fattura;
}

bool isInvoiceKind(int tipo)
{
    return tipo == DocumentType::fattura || tipo == DocumentType::proforma;
}

// The document's id: `idDocumento`, which the editor sends, or `id`. 0 when neither is given
// (a new document); nullopt when the id is no whole number.
std::optional<qint64> documentId(const Parameters& parameters)
{
    const QString name
        = parameters.has(QStringLiteral("idDocumento")) ? QStringLiteral("idDocumento") : QStringLiteral("id");
    return parameters.has(name) ? parameters.id(name) : std::optional<qint64>(0);
}

QString clientDate(const QDate& date)
{
    return date.isValid() ? date.toString(dateFormat) : QString();
}

// A percentage as the document keeps it, in hundredths; nullopt when it has more than two decimals.
std::optional<int> hundredths(const Decimal& percent)
{
    qint64 units = percent.units();
    int scale = percent.scale();
    for (; scale > 2; --scale) {
        if (units % 10 != 0)
            return std::nullopt;
        units /= 10;
    }
    for (; scale < 2; ++scale)
        units *= 10;
    return int(units);
}

Element invoiceElement(const Document& d, const QHash<qint64, VatCode>& vatCodes, const std::optional<StoredFile>& pdf,
    const std::vector<StoredFile>& files)
{
    Element f(QStringLiteral("fattura"));
    f.add(QStringLiteral("id"), QString::number(d.id))
        .add(QStringLiteral("tipoDocumento"), QString::number(d.tipoDocumento))
        .add(QStringLiteral("numero"), d.numero)
        .add(QStringLiteral("data"), clientDate(d.data))
        .add(QStringLiteral("mittenteDataScadenza"), clientDate(d.mittenteDataScadenza))
        .add(QStringLiteral("oggetto"), d.oggetto)
        .add(QStringLiteral("mittenteLiquidato"), d.mittenteLiquidato ? QStringLiteral("1") : QStringLiteral("0"))
        .add(QStringLiteral("destinatarioIdRubrica"), d.idRubrica ? QString::number(*d.idRubrica) : QString())
        .add(QStringLiteral("destinatario"), d.controparte.ragSociale)
        .add(QStringLiteral("destinatarioEmail"), d.controparte.email);
    Element items(QStringLiteral("items"));
    for (const DocumentLine& line : d.righe) {
        const bool taxable = line.tipoImporto == DocumentLine::imponibile;
        Element item(QStringLiteral("item"));
        item.add(QStringLiteral("id"), QString::number(line.id))
            .add(QStringLiteral("nota"), line.nota)
            .add(QStringLiteral("idIva"), QString::number(line.idIva))
            .add(QStringLiteral("desIva"), vatCodes.value(line.idIva).etichetta)
            .add(QStringLiteral("imponibile"), taxable ? Cents::format(line.importo) : QStringLiteral("0"))
            .add(QStringLiteral("nonImponibile"), taxable ? QStringLiteral("0") : Cents::format(line.importo))
            .add(QStringLiteral("tipoImporto"), line.tipoImporto)
            .add(QStringLiteral("quantita"), line.quantita)
            .add(QStringLiteral("sconto"), line.sconto)
            .add(QStringLiteral("importoUnitario"), line.importoUnitario)
            .add(QStringLiteral("idListino"), line.idListino ? QString::number(*line.idListino) : QStringLiteral("-1"))
            .add(QStringLiteral("desListino"), line.desListino);
        items.append(std::move(item));
    }
    f.append(std::move(items));
    const DocumentTotals& t = d.totali;
    const std::pair<const char*, qint64> totals[] = {
        { "competenzeTotale", t.competenzeTotale },
        { "inpsPrevidenziale", t.inpsPrevidenziale },
        { "cassaPrevidenziale", t.cassaPrevidenziale },
        { "imponibile", t.imponibile },
        { "importoIva", t.importoIva },
        { "ritAcconto", t.ritAcconto },
        { "ritPrevidenziale", t.ritPrevidenziale },
        { "totale", t.totale },
        { "nettoAPagare", t.nettoAPagare },
    };
    for (const auto& [name, cents] : totals)
        f.add(QString::fromLatin1(name), Cents::format(cents));
    f.add(QStringLiteral("inpsPercentuale"), DecimalText::percent(d.inpsPercentuale))
        .add(QStringLiteral("cassaPercentuale"), DecimalText::percent(d.cassaPercentuale))
        .add(QStringLiteral("raPercentuale"), DecimalText::percent(d.raPercentuale))
        .add(QStringLiteral("rpPercentuale"), DecimalText::percent(d.rpPercentuale))
        .add(QStringLiteral("nota"), d.nota)
        .add(QStringLiteral("idPagamento"), d.idPagamento ? QString::number(*d.idPagamento) : QString());
    if (pdf) {
        f.append(Element(QStringLiteral("pdf"))
                     .add(QStringLiteral("id"), QString::number(pdf->id))
                     .add(QStringLiteral("value"), pdf->nome));
    }
    Element allegati(QStringLiteral("allegati"));
    for (const StoredFile& file : files) {
        allegati.append(Element(QStringLiteral("file"))
                            .add(QStringLiteral("id"), QString::number(file.id))
                            .add(QStringLiteral("file_name"), file.nome));
    }
    f.append(std::move(allegati));
    return f;
}

// What a save request asks to store, read and checked before anything is written.
struct SaveRequest {
    Document document;
    std::optional<int> progressivo; // nullopt: no number sent, the next free one
    std::optional<qint64> idPagamento; // nullopt: no payment method
    qint64 idCliente = 0;
    FiscalInput input;
};

// A step of reading a save: nullopt when it went through, else the refusal's message.
using Problem = std::optional<QString>;

// The document's own fields: kind, id, number, dates, texts, the settlement flag.
Problem readHeader(const Parameters& p, SaveRequest& r)
{
    Document& d = r.document;
    const std::optional<int> tipo = kind(p, { QStringLiteral("tipodoc"), QStringLiteral("tipoDoc") });
    if (!tipo)
        return messages::invoiceKindInvalid;
    d.tipoDocumento = *tipo;
    const std::optional<qint64> id = documentId(p);
    if (!id)
        return messages::documentIdInvalid;
    d.id = *id;

    if (p.has(QStringLiteral("numero"))) {
        const std::optional<qint64> numero = p.id(QStringLiteral("numero"));
        if (!numero || *numero < 1 || *numero > maxProgressivo)
            return messages::numberInvalid;
        r.progressivo = int(*numero);
    }
    const std::optional<QDate> data = p.date(QStringLiteral("data"));
    if (!data)
        return messages::dateInvalid;
    d.data = *data;
    if (p.has(QStringLiteral("mittenteDataScadenza"))) {
        const std::optional<QDate> scadenza = p.date(QStringLiteral("mittenteDataScadenza"));
        if (!scadenza)
            return messages::dueDateInvalid;
        d.mittenteDataScadenza = *scadenza;
    }
    d.oggetto = p.value(QStringLiteral("oggetto"));
    d.nota = p.value(QStringLiteral("nota"));
    if (d.oggetto.size() > maxOggetto)
        return messages::textTooLong.arg(QStringLiteral("oggetto")).arg(maxOggetto);
    if (d.nota.size() > maxNota)
        return messages::textTooLong.arg(QStringLiteral("nota")).arg(maxNota);
    const QString liquidato = p.text(QStringLiteral("mittenteLiquidato"));
    d.mittenteLiquidato = liquidato == u"1" || liquidato == u"true";
    return std::nullopt;
}

// The ids of the payment method and of the client, as the request writes them.
Problem readReferences(const Parameters& p, SaveRequest& r)
{
    const QString pagamento = p.text(QStringLiteral("idPagamento"));
    if (!pagamento.isEmpty() && pagamento != u"-1") {
        r.idPagamento = p.id(QStringLiteral("idPagamento"));
        if (!r.idPagamento)
            return messages::paymentNotFound;
    }
    // The save's own name for the client, else the one the recalculation sends.
    const QString name = p.has(QStringLiteral("destinatarioIdRubrica")) ? QStringLiteral("destinatarioIdRubrica")
                                                                        : QStringLiteral("idDestinatario");
    if (!p.has(name) || p.text(name) == u"-1")
        return messages::clientRequired;
    const std::optional<qint64> cliente = p.id(name);
    if (!cliente || *cliente < 1)
        return messages::clientNotFound;
    r.idCliente = *cliente;
    return std::nullopt;
}

// The lines, the percentages and the totals, as the recalculation computes them from the same
// parameters.
Problem readFigures(const Parameters& p, const QSqlDatabase& db, qint64 owner, SaveRequest& r)
{
    Document& d = r.document;
    FiscalInputReader::Result figures = FiscalInputReader::read(p, db, owner);
    if (!figures.ok())
        return figures.error;
    r.input = std::move(*figures.input);
    const struct {
        const char* name;
        const Decimal& value;
        int Document::*member;
    } percentages[] = {
        { "cassaPercentuale", r.input.cassaPercentuale, &Document::cassaPercentuale },
        { "inpsPercentuale", r.input.inpsPercentuale, &Document::inpsPercentuale },
        { "raPercentuale", r.input.raPercentuale, &Document::raPercentuale },
        { "rpPercentuale", r.input.rpPercentuale, &Document::rpPercentuale },
    };
    for (const auto& percent : percentages) {
        const std::optional<int> stored = hundredths(percent.value);
        if (!stored)
            return messages::percentageTooPrecise.arg(QString::fromLatin1(percent.name));
        d.*percent.member = *stored;
    }

    const ItemRowParser::Result rows = ItemRowParser::parse(p.value(QStringLiteral("item")));
    if (!rows.ok())
        return rows.error;
    if (rows.rows.empty())
        return messages::linesRequired;
    const FiscalResult result = FiscalCalculator::compute(r.input);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const ItemRow& row = rows.rows[i];
        DocumentLine line;
        line.nota = row.nota;
        line.quantita = row.quantita.isEmpty() ? QStringLiteral("0") : row.quantita;
        line.importoUnitario = row.importoUnitario.isEmpty() ? QStringLiteral("0") : row.importoUnitario;
        line.sconto = row.sconto.isEmpty() ? QStringLiteral("0") : row.sconto;
        // The reader found this code among the VAT codes, so it is a small whole number.
        line.idIva = r.input.lines[i].iva.id.toInt();
        line.tipoImporto = row.tipoImporto;
        line.importo = result.lineTotals[i];
        if (!row.idListino.isEmpty() && row.idListino != u"-1")
            line.idListino = row.idListino.toLongLong();
        line.desListino = row.desListino;
        d.righe.push_back(std::move(line));
    }
    d.totali = { result.competenzeTotale, result.cassaPrevidenziale, result.inpsPrevidenziale, result.imponibile,
        result.importoIva, result.ritAcconto, result.ritPrevidenziale, result.totale, result.nettoAPagare };
    return std::nullopt;
}

// Inside the save's transaction: everything the request names is the user's own. The document
// stored again keeps its kind; the client's data are copied onto the document.
Problem checkOwnership(const QSqlDatabase& db, qint64 owner, SaveRequest& r)
{
    Document& d = r.document;
    if (d.id != 0) {
        const std::optional<Document> stored = DocumentStore::find(db, owner, d.id);
        if (!stored || !isInvoiceKind(stored->tipoDocumento))
            return messages::documentNotFound;
        if (stored->tipoDocumento != d.tipoDocumento)
            return messages::documentKindMismatch;
    }
    if (r.idPagamento) {
        const std::vector<PaymentMethod> methods = AccountStore::paymentMethods(db, owner);
        const auto method = std::find_if(
            methods.begin(), methods.end(), [&](const PaymentMethod& m) { return m.id == *r.idPagamento; });
        if (method == methods.end())
            return messages::paymentNotFound;
        d.idPagamento = *r.idPagamento;
        // Issued with the method's text as it is now; a later change of the method rewrites nothing.
        d.pagamentoEtichetta = method->label;
        d.pagamentoTesto = method->testo;
    }
    const std::optional<Contact> contact = ContactStore::find(db, owner, r.idCliente);
    if (!contact)
        return messages::clientNotFound;
    d.idRubrica = contact->id;
    d.controparte = Counterparty::from(*contact);
    return std::nullopt;
}

} // namespace

void DocumentiSalvataggio::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add({ e, actionLoad, QStringLiteral("ACTION_FA_LOAD"), SessionPolicy::Required, &load });
    registry.add({ e, actionSave, QStringLiteral("ACTION_FA_SAVE_GEN"), SessionPolicy::Required, &save });
    registry.add({ e, actionCancel, QStringLiteral("ACTION_FA_CANCEL"), SessionPolicy::Required, &cancel });
    registry.add({ e, actionNumero, QStringLiteral("ACTION_FA_NUMERO"), SessionPolicy::Required, &nextNumber });
}

Answer DocumentiSalvataggio::nextNumber(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const std::optional<int> tipo = kind(parameters, { QStringLiteral("tipoDoc"), QStringLiteral("tipodoc") });
    if (!tipo)
        return refused(messages::invoiceKindInvalid);
    // The year asked for, else the year of the document's date, else this year.
    std::optional<int> anno;
    if (parameters.has(QStringLiteral("annoContabile")) || !parameters.has(QStringLiteral("data"))) {
        anno = AccountingYear::requested(parameters, handler, { QStringLiteral("annoContabile") });
        if (!anno)
            return refused(AccountingYear::invalid);
    } else {
        const std::optional<QDate> date = parameters.date(QStringLiteral("data"));
        if (!date)
            return refused(messages::dateInvalid);
        anno = date->year();
    }
    const int next = DocumentStore::nextProgressivo(handler.store().connection(), handler.userId(), *tipo, *anno);
    Answer answer = Answer::success(actionNumero);
    answer.add(Element(QStringLiteral("fattura")).add(QStringLiteral("numero"), QString::number(next)));
    return answer;
}

Answer DocumentiSalvataggio::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const qint64 now = handler.now();
    SaveRequest request;
    if (const Problem problem = readHeader(parameters, request))
        return refused(*problem);
    if (const Problem problem = readReferences(parameters, request))
        return refused(*problem);
    // One transaction: the number is chosen, the document, its lines and its PDF are written
    // together, so that no other save takes the number in between and no half-saved document stays.
    return handler.store().transaction([&](const QSqlDatabase& db) -> Answer {
        if (const Problem problem = readFigures(parameters, db, owner, request))
            return refused(*problem);
        if (const Problem problem = checkOwnership(db, owner, request))
            return refused(*problem);
        Document& d = request.document;
        const int anno = d.anno();
        if (!request.progressivo
            || DocumentStore::progressivoTaken(db, owner, d.tipoDocumento, anno, *request.progressivo, d.id))
            d.progressivo = DocumentStore::nextProgressivo(db, owner, d.tipoDocumento, anno);
        else
            d.progressivo = *request.progressivo;
        d.numero = QString::number(d.progressivo);

        if (d.id == 0)
            d.id = DocumentStore::insert(db, owner, d, now);
        else if (!DocumentStore::update(db, owner, d, now))
            throw std::logic_error("the document checked above is gone");

        const FiscalResult result = FiscalCalculator::compute(request.input);
        StoredFile pdf = DocumentPdf::render(d, DocumentPdf::prepare(db, owner, d, request.input, result));
        // The PDF of the previous save shows the document as it was: it goes.
        d.aggiornatoIl = now;
        DocumentPdf::replace(db, owner, d, pdf, now);

        Answer answer = Answer::success(actionSave);
        answer.add(Element(QStringLiteral("fattura"))
                       .add(QStringLiteral("id"), QString::number(d.id))
                       .append(Element(QStringLiteral("pdf"))
                                   .add(QStringLiteral("id"), QString::number(pdf.id))
                                   .add(QStringLiteral("value"), pdf.nome))
                       .add(QStringLiteral("numero"), d.numero));
        return answer;
    });
}

Answer DocumentiSalvataggio::load(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    // A document stored without its PDF gets it now, so that preview, print and mail can offer it.
    if (*id < 1 || !DocumentPdf::ensure(handler.store(), owner, *id, handler.now()))
        return refused(messages::documentNotFound);
    const QSqlDatabase db = handler.store().connection();
    const std::optional<Document> d = DocumentStore::find(db, owner, *id);
    if (!d || !isInvoiceKind(d->tipoDocumento))
        return refused(messages::documentNotFound);
    const std::vector<StoredFile> files = FileStore::ofDocument(db, owner, d->id);
    std::optional<StoredFile> pdf;
    for (const StoredFile& f : files) {
        if (d->idPdf && f.id == *d->idPdf)
            pdf = f;
    }
    Answer answer = Answer::success(actionLoad);
    answer.add(invoiceElement(*d, FiscalDataStore::vatCodes(db), pdf, files));
    return answer;
}

Answer DocumentiSalvataggio::cancel(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    return handler.store().transaction([&](const QSqlDatabase& db) -> Answer {
        const std::optional<Document> d = *id > 0 ? DocumentStore::find(db, owner, *id) : std::nullopt;
        if (!d || !isInvoiceKind(d->tipoDocumento))
            return refused(messages::documentNotFound);
        FileStore::removeOfDocument(db, owner, d->id, StoredFile::tipoPdf);
        FileStore::removeOfDocument(db, owner, d->id, StoredFile::tipoAllegato);
        if (!DocumentStore::remove(db, owner, d->id))
            return refused(messages::documentNotFound);
        return Answer::success(actionCancel);
    });
}

} // namespace quillora::service
