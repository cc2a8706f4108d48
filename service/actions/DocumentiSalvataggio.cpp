#include "DocumentiSalvataggio.h"

#include "AccountingYear.h"
#include "FiscalInputReader.h"
#include "DocumentiMessages.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "DocumentPdf.h"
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
#include "render/DocumentRenderer.h"
#include "store/FiscalDataStore.h"
#include "store/Store.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace quillora::service {

namespace {

const QString dateFormat = QStringLiteral("dd/MM/yyyy");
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
        const QString text = parameters.value(name).trimmed();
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

// A positive id of digits; 0 when absent or empty; nullopt when it is anything else.
std::optional<qint64> identifier(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

// The document's id: `idDocumento`, which the editor sends, or `id`.
std::optional<qint64> documentId(const Parameters& parameters)
{
    const QString name = parameters.value(QStringLiteral("idDocumento")).trimmed().isEmpty()
        ? QStringLiteral("id")
        : QStringLiteral("idDocumento");
    return identifier(parameters.value(name));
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

Element fatturaElement(const Document& d, const QHash<qint64, VatCode>& vatCodes, const std::optional<StoredFile>& pdf,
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

// What a save request asks to store, read and checked before the transaction.
struct SaveRequest {
    Document document;
    std::optional<int> progressivo; // nullopt: no number sent, the next free one
    FiscalInput input;
    QString error;
};

SaveRequest readSave(const Parameters& p, const QSqlDatabase& db, qint64 owner)
{
    SaveRequest r;
    Document& d = r.document;
    const auto fail = [&r](const QString& message) -> SaveRequest& {
        r.error = message;
        return r;
    };

    const std::optional<int> tipo = kind(p, { QStringLiteral("tipodoc"), QStringLiteral("tipoDoc") });
    if (!tipo)
        return fail(messages::invoiceKindInvalid);
    d.tipoDocumento = *tipo;
    const std::optional<qint64> id = documentId(p);
    if (!id)
        return fail(messages::documentIdInvalid);
    d.id = *id;

    const QString numero = p.value(QStringLiteral("numero")).trimmed();
    if (!numero.isEmpty()) {
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
        if (!number.match(numero).hasMatch() || numero.toInt() < 1)
            return fail(messages::numberInvalid);
        r.progressivo = numero.toInt();
    }
    d.data = QDate::fromString(p.value(QStringLiteral("data")).trimmed(), dateFormat);
    if (!d.data.isValid())
        return fail(messages::dateInvalid);
    const QString scadenza = p.value(QStringLiteral("mittenteDataScadenza")).trimmed();
    if (!scadenza.isEmpty()) {
        d.mittenteDataScadenza = QDate::fromString(scadenza, dateFormat);
        if (!d.mittenteDataScadenza.isValid())
            return fail(messages::dueDateInvalid);
    }
    d.oggetto = p.value(QStringLiteral("oggetto"));
    d.nota = p.value(QStringLiteral("nota"));
    if (d.oggetto.size() > maxOggetto)
        return fail(messages::textTooLong.arg(QStringLiteral("oggetto")).arg(maxOggetto));
    if (d.nota.size() > maxNota)
        return fail(messages::textTooLong.arg(QStringLiteral("nota")).arg(maxNota));
    const QString liquidato = p.value(QStringLiteral("mittenteLiquidato")).trimmed();
    d.mittenteLiquidato = liquidato == u"1" || liquidato == u"true";

    const QString pagamento = p.value(QStringLiteral("idPagamento")).trimmed();
    if (!pagamento.isEmpty() && pagamento != u"-1") {
        const std::optional<qint64> idPagamento = identifier(pagamento);
        const std::vector<PaymentMethod> methods = AccountStore::paymentMethods(db, owner);
        const bool own = idPagamento && std::any_of(methods.begin(), methods.end(), [&](const PaymentMethod& m) {
            return m.id == *idPagamento;
        });
        if (!own)
            return fail(messages::paymentNotFound);
        d.idPagamento = *idPagamento;
    }

    // The save's own name for the client, else the one the recalculation sends.
    QString cliente = p.value(QStringLiteral("destinatarioIdRubrica")).trimmed();
    if (cliente.isEmpty())
        cliente = p.value(QStringLiteral("idDestinatario")).trimmed();
    if (cliente.isEmpty() || cliente == u"-1")
        return fail(messages::clientRequired);
    const std::optional<qint64> idCliente = identifier(cliente);
    const std::optional<Contact> contact
        = idCliente && *idCliente > 0 ? ContactStore::find(db, owner, *idCliente) : std::nullopt;
    if (!contact)
        return fail(messages::clientNotFound);
    d.idRubrica = contact->id;
    d.controparte = Counterparty::from(*contact);

    // The totals are the recalculation's own, from the same reading of the same parameters.
    FiscalInputReader::Result conteggi = FiscalInputReader::read(p, db, owner);
    if (!conteggi.ok())
        return fail(conteggi.error);
    r.input = std::move(*conteggi.input);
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
            return fail(messages::percentageTooPrecise.arg(QString::fromLatin1(percent.name)));
        d.*percent.member = *stored;
    }

    const ItemRowParser::Result rows = ItemRowParser::parse(p.value(QStringLiteral("item")));
    if (!rows.ok())
        return fail(rows.error);
    if (rows.rows.empty())
        return fail(messages::linesRequired);
    const FiscalResult result = FiscalCalculator::compute(r.input);
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const ItemRow& row = rows.rows[i];
        DocumentLine line;
        line.nota = row.nota;
        line.quantita = row.quantita.isEmpty() ? QStringLiteral("0") : row.quantita;
        line.importoUnitario = row.importoUnitario.isEmpty() ? QStringLiteral("0") : row.importoUnitario;
        line.sconto = row.sconto.isEmpty() ? QStringLiteral("0") : row.sconto;
        line.idIva = row.idIva.toInt();
        line.tipoImporto = row.tipoImporto;
        line.importo = result.lineTotals[i];
        if (!row.idListino.isEmpty() && row.idListino != u"-1")
            line.idListino = row.idListino.toLongLong();
        line.desListino = row.desListino;
        d.righe.push_back(std::move(line));
    }
    const DocumentTotals totals { result.competenzeTotale, result.cassaPrevidenziale, result.inpsPrevidenziale,
        result.imponibile, result.importoIva, result.ritAcconto, result.ritPrevidenziale, result.totale,
        result.nettoAPagare };
    d.totali = totals;
    return r;
}

} // namespace

void DocumentiSalvataggio::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add({ e, actionLoad, QStringLiteral("ACTION_FA_LOAD"), SessionPolicy::Required, &load });
    registry.add({ e, actionSave, QStringLiteral("ACTION_FA_SAVE_GEN"), SessionPolicy::Required, &save });
    registry.add({ e, actionCancel, QStringLiteral("ACTION_FA_CANCEL"), SessionPolicy::Required, &cancel });
    registry.add({ e, actionNumero, QStringLiteral("ACTION_FA_NUMERO"), SessionPolicy::Required, &numero });
}

Answer DocumentiSalvataggio::numero(const Parameters& parameters, ActionContext& context)
{
    const qint64 owner = HandlerContext::userId(context);
    const std::optional<int> tipo = kind(parameters, { QStringLiteral("tipoDoc"), QStringLiteral("tipodoc") });
    if (!tipo)
        return refused(messages::invoiceKindInvalid);
    std::optional<int> anno;
    const QString data = parameters.value(QStringLiteral("data")).trimmed();
    if (!parameters.value(QStringLiteral("annoContabile")).trimmed().isEmpty() || data.isEmpty()) {
        anno = AccountingYear::requested(parameters, context, { QStringLiteral("annoContabile") });
        if (!anno)
            return refused(AccountingYear::invalid);
    } else {
        const QDate date = QDate::fromString(data, dateFormat);
        if (!date.isValid())
            return refused(messages::dateInvalid);
        anno = date.year();
    }
    const int next = DocumentStore::nextProgressivo(context.store.connection(), owner, *tipo, *anno);
    Answer answer = Answer::success(actionNumero);
    answer.add(Element(QStringLiteral("fattura")).add(QStringLiteral("numero"), QString::number(next)));
    return answer;
}

Answer DocumentiSalvataggio::save(const Parameters& parameters, ActionContext& context)
{
    const qint64 owner = HandlerContext::userId(context);
    const qint64 now = HandlerContext::now(context);
    // One transaction: the number is chosen, the document, its lines and its PDF are written
    // together, so that no other save takes the number in between and no half-saved document stays.
    return context.store.transaction([&](const QSqlDatabase& db) -> Answer {
        SaveRequest request = readSave(parameters, db, owner);
        if (!request.error.isEmpty())
            return refused(request.error);
        Document& d = request.document;
        if (d.id != 0) {
            const std::optional<Document> stored = DocumentStore::find(db, owner, d.id);
            if (!stored || !isInvoiceKind(stored->tipoDocumento))
                return refused(messages::documentNotFound);
            if (stored->tipoDocumento != d.tipoDocumento)
                return refused(messages::documentKindMismatch);
        }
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
        const PrintedDocument stampa = DocumentPdf::prepare(db, owner, d, request.input, result);
        StoredFile pdf;
        pdf.idDocumento = d.id;
        pdf.tipo = StoredFile::tipoPdf;
        pdf.nome = DocumentPdf::fileName(d);
        pdf.tipoContenuto = QStringLiteral("application/pdf");
        pdf.contenuto = DocumentRenderer::renderPdf(stampa);
        pdf.anteprima = DocumentRenderer::renderPagesJpeg(stampa);
        if (pdf.contenuto.isEmpty() || pdf.anteprima.isEmpty())
            throw std::runtime_error("the document could not be rendered");
        // The PDF of the previous save shows the document as it was: it goes.
        FileStore::removeOfDocument(db, owner, d.id, StoredFile::tipoPdf);
        pdf.id = FileStore::insert(db, owner, pdf, now);
        DocumentStore::setPdf(db, owner, d.id, pdf.id);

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
    const qint64 owner = HandlerContext::userId(context);
    const std::optional<qint64> id = documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    const QSqlDatabase db = context.store.connection();
    const std::optional<Document> d = *id > 0 ? DocumentStore::find(db, owner, *id) : std::nullopt;
    if (!d || !isInvoiceKind(d->tipoDocumento))
        return refused(messages::documentNotFound);
    const std::vector<StoredFile> files = FileStore::ofDocument(db, owner, d->id);
    std::optional<StoredFile> pdf;
    for (const StoredFile& f : files) {
        if (d->idPdf && f.id == *d->idPdf)
            pdf = f;
    }
    Answer answer = Answer::success(actionLoad);
    answer.add(fatturaElement(*d, FiscalDataStore::vatCodes(db), pdf, files));
    return answer;
}

Answer DocumentiSalvataggio::cancel(const Parameters& parameters, ActionContext& context)
{
    const qint64 owner = HandlerContext::userId(context);
    const std::optional<qint64> id = documentId(parameters);
    if (!id)
        return refused(messages::documentIdInvalid);
    return context.store.transaction([&](const QSqlDatabase& db) -> Answer {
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
