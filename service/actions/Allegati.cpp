#include "Allegati.h"

#include "DocumentPdf.h"
#include "DocumentRequest.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "documents/DocumentStore.h"
#include "documents/FileStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "render/AttachmentContent.h"
#include "store/Store.h"

#include <QDateTime>
#include <QFileInfo>

namespace quillora::service {

namespace {

const QString attachmentNotFound = QStringLiteral("Allegato non trovato: potrebbe essere già stato eliminato.");
const QString pdfNotDeletable
    = QStringLiteral("Il PDF del documento non si può eliminare: si aggiorna a ogni salvataggio del documento.");

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

// The working user's document named by `idDocumento` (or `id`), whatever its kind.
std::optional<Document> ownDocument(const Parameters& parameters, const QSqlDatabase& db, qint64 owner)
{
    const std::optional<qint64> id = DocumentRequest::documentId(parameters);
    if (!id || *id < 1)
        return std::nullopt;
    return DocumentStore::find(db, owner, *id);
}

// Not found, whoever's file it is: the answer tells nothing about other users' files.
Answer notFound()
{
    return Answer::failure(messages::codeRefused, messages::fileNotFound, 404);
}

// The working user's file named by `idFile`, with its bytes.
std::optional<StoredFile> ownFile(const Parameters& parameters, const HandlerContext& handler)
{
    const std::optional<qint64> id = parameters.id(QStringLiteral("idFile"));
    if (!id)
        return std::nullopt;
    return FileStore::find(handler.store().connection(), handler.userId(), *id);
}

// The document PDF named by `idFile` as it stands now; nullopt for anything but a PDF.
std::optional<StoredFile> currentPdf(const Parameters& parameters, const HandlerContext& handler)
{
    const std::optional<qint64> id = parameters.id(QStringLiteral("idFile"));
    if (!id)
        return std::nullopt;
    return DocumentPdf::current(handler.store(), handler.userId(), *id, handler.now());
}

} // namespace

void Allegati::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::allegati;
    registry.add({ e, actionList, QStringLiteral("ACTION_AL_LIST"), SessionPolicy::Required, &list });
    registry.add({ e, actionSave, QStringLiteral("ACTION_AL_SAVE"), SessionPolicy::Required, &save });
    registry.add({ e, actionCancel, QStringLiteral("ACTION_AL_CANCEL"), SessionPolicy::Required, &cancel });
    registry.add({ e, actionShow, QStringLiteral("ACTION_AL_SHOW"), SessionPolicy::Required, &show });
    registry.add({ e, actionPrint, QStringLiteral("ACTION_AL_PRINT"), SessionPolicy::Required, &print });
}

Answer Allegati::show(const Parameters& parameters, ActionContext& context)
{
    const QString of = parameters.text(QStringLiteral("of"));
    if (of != u"0" && of != u"1")
        return notFound();
    const HandlerContext handler(context);
    if (of == u"0") {
        const std::optional<StoredFile> pdf = currentPdf(parameters, handler);
        if (!pdf || pdf->anteprima.isEmpty())
            return notFound();
        return Answer::file(pdf->anteprima, QByteArrayLiteral("image/jpeg"));
    }
    const std::optional<StoredFile> file = ownFile(parameters, handler);
    if (!file || file->tipo != StoredFile::tipoAllegato)
        return notFound();
    // Only pictures are shown under their own type; anything else is handed over as a download,
    // so that no stored file is ever run as a page of the service.
    const QByteArray type = file->tipoContenuto.toLatin1();
    if (type == "image/jpeg" || type == "image/png")
        return Answer::file(file->contenuto, type);
    const QString name = AttachmentContent::safeName(file->nome, QFileInfo(file->nome).suffix());
    return Answer::file(file->contenuto,
        type == "application/pdf" ? type : QByteArrayLiteral("application/octet-stream"),
        AttachmentContent::downloadDisposition(name));
}

Answer Allegati::list(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<Document> d = ownDocument(parameters, handler.store().connection(), owner);
    if (!d)
        return refused(messages::documentNotFound);
    // A document stored without its PDF gets it now, so that the list can offer it.
    std::ignore = DocumentPdf::ensure(handler.store(), owner, d->id, handler.now());
    Element allegati(QStringLiteral("allegati"));
    for (const StoredFile& f : FileStore::listOfDocument(handler.store().connection(), owner, d->id)) {
        allegati.append(
            Element(QStringLiteral("file"))
                .add(QStringLiteral("id"), QString::number(f.id))
                .add(QStringLiteral("file_name"), f.nome)
                .add(QStringLiteral("tipo"), f.tipoContenuto)
                .add(QStringLiteral("dimensione"), QString::number(f.dimensione))
                .add(QStringLiteral("data"),
                    QDateTime::fromMSecsSinceEpoch(f.creatoIl).date().toString(QStringLiteral("dd/MM/yyyy")))
                .add(QStringLiteral("documento"),
                    f.tipo == StoredFile::tipoPdf ? QStringLiteral("1") : QStringLiteral("0")));
    }
    Answer answer = Answer::success(actionList);
    answer.add(std::move(allegati));
    return answer;
}

Answer Allegati::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    if (!ownDocument(parameters, handler.store().connection(), owner))
        return refused(messages::documentNotFound);
    const UploadedFile* upload = parameters.file(uploadField);
    // Decoded and encoded again before the transaction, which then holds the write lock briefly.
    const std::variant<AttachmentContent::Prepared, QString> prepared
        = AttachmentContent::prepare(upload ? upload->content : QByteArray(), upload ? upload->fileName : QString());
    if (const QString* message = std::get_if<QString>(&prepared))
        return refused(*message);
    const AttachmentContent::Prepared& content = std::get<AttachmentContent::Prepared>(prepared);

    return handler.store().retryingTransaction([&](const QSqlDatabase& tx) -> Answer {
        // The user's row lock: two uploads at once cannot both pass the limit below. Run again
        // from the start when a busy database fails it: it changes nothing of ours before it returns.
        DocumentStore::lockSequences(tx, owner);
        const std::optional<Document> d = ownDocument(parameters, tx, owner);
        if (!d)
            return refused(messages::documentNotFound);
        if (FileStore::attachmentBytes(tx, owner) + content.content.size() > maxUserBytes)
            return refused(QStringLiteral("Spazio per gli allegati esaurito: al massimo %1 MB in tutto. "
                                          "Eliminare qualche allegato e riprovare.")
                               .arg(maxUserBytes / (1024 * 1024)));
        StoredFile file;
        file.idDocumento = d->id;
        file.tipo = StoredFile::tipoAllegato;
        file.nome = content.fileName;
        file.tipoContenuto = QString::fromLatin1(content.contentType);
        file.contenuto = content.content;
        const qint64 id = FileStore::insert(tx, owner, file, handler.now());
        Answer answer = Answer::success(actionSave);
        answer.add(Element(QStringLiteral("file"))
                       .add(QStringLiteral("id"), QString::number(id))
                       .add(QStringLiteral("file_name"), file.nome)
                       .add(QStringLiteral("tipo"), file.tipoContenuto)
                       .add(QStringLiteral("dimensione"), QString::number(file.contenuto.size())));
        return answer;
    });
}

Answer Allegati::cancel(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const qint64 owner = handler.userId();
    const std::optional<qint64> id = parameters.id(QStringLiteral("idFile"));
    if (!id)
        return refused(attachmentNotFound);
    return handler.store().retryingTransaction([&](const QSqlDatabase& tx) -> Answer {
        const std::optional<StoredFile> file = FileStore::find(tx, owner, *id);
        if (file && file->tipo == StoredFile::tipoPdf)
            return refused(pdfNotDeletable);
        if (!file || file->tipo != StoredFile::tipoAllegato || !FileStore::remove(tx, owner, *id))
            return refused(attachmentNotFound);
        return Answer::success(actionCancel);
    });
}

Answer Allegati::print(const Parameters& parameters, ActionContext& context)
{
    const std::optional<StoredFile> file = currentPdf(parameters, HandlerContext(context));
    if (!file)
        return notFound();
    // The name is the service's own (kind, number, year), never a request's text.
    return Answer::file(file->contenuto, QByteArrayLiteral("application/pdf"),
        QByteArrayLiteral("inline; filename=\"") + file->nome.toLatin1() + '"');
}

} // namespace quillora::service
