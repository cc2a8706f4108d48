#include "Allegati.h"

#include "DocumentPdf.h"
#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "documents/FileStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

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
    return Answer::file(
        file->contenuto, QByteArrayLiteral("application/octet-stream"), QByteArrayLiteral("attachment"));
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
