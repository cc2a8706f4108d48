/*
 * Builds the electronic invoice file for a sales invoice and returns it either inside an XML
 * answer or as a download. Both actions go through produce, which in one transaction gathers the
 * stored data, writes and checks the file, and decides whether it keeps its progressive or takes a
 * new one. Only a fingerprint and the progressive are stored, so the bytes are made again on each
 * request. As a consequence, either action may add a row to fatture_elettroniche. Refusals travel
 * as values of the Outcome variant until the action turns them into an Answer.
 */
#include "FatturaElettronica.h"

#include "DocumentPdf.h"
#include "DocumentRequest.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "accounts/AccountStore.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "einvoice/EInvoiceChecks.h"
#include "einvoice/EInvoiceExportMessages.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"
#include "einvoice/EInvoiceWriter.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <variant>

namespace quillora::service {

namespace {

// A file made and checked: its name, its progressive and its bytes.
struct Made {
    QString nomeFile;
    // The formatted text handed to the writer, not the integer kept in the table.
    QString progressivo;
    QByteArray xml;
};

// What a refusal says, and with which HTTP status (404 for a document that is not the user's).
struct Refusal {
    QString message;
    // Stays 200 for a document that exists but cannot be exported: the reason is then in the
    // answer's message.
    int status = 200;
};

using Outcome = std::variant<Made, Refusal>;

QString fingerprint(const QByteArray& xml)
{
    // SHA-256 in hexadecimal, 64 characters, compared as text with the stored impronta.
    return QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha256).toHex());
}

QHash<QString, QString> natureWordings(const QSqlDatabase& db)
{
    QHash<QString, QString> out;
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT codice, descrizione FROM natura_iva"));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Everything the file is made from but its progressive; nullopt when the user has no such invoice.
std::optional<std::variant<OutgoingInvoice, Refusal>> gather(const QSqlDatabase& db, qint64 user, qint64 id)
{
    const std::optional<Document> d = DocumentStore::find(db, user, id);
    // Purchase documents and quotes get the same nullopt as an unknown id, which produce turns
    // into a 404. The sales documents that remain but are not invoices get an explanation on the
    // next check.
    if (!d || !DocumentType::isSalesSide(d->tipoDocumento) || d->tipoDocumento == DocumentType::preventivo)
        return std::nullopt;
    if (d->tipoDocumento != DocumentType::fattura)
        return Refusal { messages::proformaHasNoEInvoice };
    const std::optional<Account> account = AccountStore::byId(db, user);
    if (!account)
        return std::nullopt;
    OutgoingInvoice in;
    in.issuer = account->profilo;
    in.issuerNome = account->nome;
    in.issuerCognome = account->cognome;
    in.issuerEmail = account->email;
    in.document = *d;
    // The result is computed from the input, so the input must be filled first.
    in.input = DocumentPdf::storedInput(db, user, *d);
    in.result = DocumentPdf::storedResult(*d, in.input);
    // The delivery is the client's as the address book holds it now: a code learnt after the
    // invoice was saved still routes it.
    if (d->idRubrica) {
        // If the contact is no longer there, the two delivery fields keep their initial values and
        // the invoice still goes on to the checks.
        if (const std::optional<Contact> c = ContactStore::find(db, user, *d->idRubrica)) {
            in.codiceDestinatario = c->codiceDestinatario;
            in.pec = c->pec;
        }
    }
    in.natureWordings = natureWordings(db);
    return in;
}

// The file with that progressive, written and checked; the refusal names the first problem.
std::variant<EInvoiceWriter::Result, Refusal> made(OutgoingInvoice& in, qint64 progressivo)
{
    // Changes the caller's invoice: produce reads in.progressivo back after this call to fill
    // Made.
    in.progressivo = EInvoiceText::progressive(progressivo);
    EInvoiceWriter::Result written = EInvoiceWriter::write(in);
    if (!written.ok())
        return Refusal { written.missing };
    // The order matters, since the schema step parses the bytes just written and EInvoiceChecks
    // works on the document it returns.
    const EInvoiceSchema::Result valid = EInvoiceSchema::read(written.xml);
    if (!valid.ok())
        return Refusal { valid.error };
    if (const QString problem = EInvoiceChecks::check(valid.document.get()); !problem.isEmpty())
        return Refusal { problem };
    return written;
}

Outcome produce(const Parameters& parameters, const HandlerContext& handler)
{
    const std::optional<qint64> id = DocumentRequest::documentId(parameters);
    // Refused before the transaction and its lock are taken, with the same answer as a document
    // that is not found.
    if (!id || *id <= 0)
        return Refusal { messages::documentNotFound, 404 };
    const qint64 user = handler.userId();
    return handler.store().transaction([&](const QSqlDatabase& tx) -> Outcome {
        // The user's files take their progressives one after the other.
        DocumentStore::lockSequences(tx, user);
        auto gathered = gather(tx, user, *id);
        if (!gathered)
            return Refusal { messages::documentNotFound, 404 };
        if (const Refusal* refusal = std::get_if<Refusal>(&*gathered))
            return *refusal;
        OutgoingInvoice& in = std::get<OutgoingInvoice>(*gathered);

        // The latest file of this invoice keeps its name while its content is the same.
        QSqlQuery last = sql::exec(tx,
            QStringLiteral(
                "SELECT progressivo, impronta FROM fatture_elettroniche WHERE idUtente = ? AND idDocumento = ?"
                " ORDER BY progressivo DESC LIMIT 1"),
            { user, *id });
        // The invoice is rewritten under its stored progressive, because under another number the
        // file could differ for that reason alone. Just the latest file is compared: if content A
        // got 5 and content B got 6, going back to A does not match 6 and takes a new progressive.
        if (last.next()) {
            const qint64 progressivo = last.value(0).toLongLong();
            const QString impronta = last.value(1).toString();
            auto again = made(in, progressivo);
            if (const Refusal* refusal = std::get_if<Refusal>(&again))
                return *refusal;
            const auto& written = std::get<EInvoiceWriter::Result>(again);
            if (fingerprint(written.xml) == impronta)
                return Made { written.fileName, in.progressivo, written.xml };
        }
        QSqlQuery highest = sql::exec(
            tx, QStringLiteral("SELECT MAX(progressivo) FROM fatture_elettroniche WHERE idUtente = ?"), { user });
        // The maximum runs over all the user's invoices, not just this one. For a user without
        // files MAX yields one row holding NULL, which reads as 0, so the first progressive is 1.
        const qint64 next = (highest.next() ? highest.value(0).toLongLong() : 0) + 1;
        auto fresh = made(in, next);
        // Returning here, before the INSERT, means a refused invoice uses up no progressive.
        if (const Refusal* refusal = std::get_if<Refusal>(&fresh))
            return *refusal;
        const auto& written = std::get<EInvoiceWriter::Result>(fresh);
        // Must store the fingerprint of exactly these bytes; the next request compares against it
        // to decide whether the name is kept.
        sql::exec(tx,
            QStringLiteral("INSERT INTO fatture_elettroniche (idUtente, progressivo, idDocumento, impronta, creatoIl)"
                           " VALUES (?, ?, ?, ?, ?)"),
            { user, next, *id, fingerprint(written.xml), handler.now() });
        return Made { written.fileName, in.progressivo, written.xml };
    });
}

} // namespace

void FatturaElettronica::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::documenti;
    registry.add({ e, actionExport, QStringLiteral("ACTION_FA_FATTURAPA"), SessionPolicy::Required, &exportInvoice });
    registry.add({ e, actionFile, QStringLiteral("ACTION_FA_FATTURAPA_FILE"), SessionPolicy::Required, &file });
}

Answer FatturaElettronica::exportInvoice(const Parameters& parameters, ActionContext& context)
{
    const Outcome outcome = produce(parameters, HandlerContext(context));
    // The status is not passed on here: this action reports a missing document in the answer's
    // code and message, whereas file below also sends the 404.
    if (const Refusal* refusal = std::get_if<Refusal>(&outcome))
        return Answer::failure(messages::codeRefused, refusal->message);
    const Made& m = std::get<Made>(outcome);
    Element e(QStringLiteral("fatturaElettronica"));
    e.add(QStringLiteral("nomeFile"), m.nomeFile)
        .add(QStringLiteral("progressivo"), m.progressivo)
        .add(QStringLiteral("contenuto"), QString::fromUtf8(m.xml));
    return Answer::success(actionExport).add(std::move(e));
}

Answer FatturaElettronica::file(const Parameters& parameters, ActionContext& context)
{
    const Outcome outcome = produce(parameters, HandlerContext(context));
    if (const Refusal* refusal = std::get_if<Refusal>(&outcome))
        return Answer::failure(messages::codeRefused, refusal->message, refusal->status);
    const Made& m = std::get<Made>(outcome);
    // The name is the service's own (letters, digits, "_" and "."), never a request's text.
    return Answer::file(m.xml, QByteArrayLiteral("application/xml"),
        QByteArrayLiteral("attachment; filename=\"") + m.nomeFile.toLatin1() + '"');
}

} // namespace quillora::service
