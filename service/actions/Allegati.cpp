#include "Allegati.h"

#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "documents/FileStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "store/Store.h"

#include <QRegularExpression>

namespace quillora::service {

namespace {

// Not found, whoever's file it is: the answer tells nothing about other users' files.
Answer notFound()
{
    return Answer::failure(messages::codeRefused, messages::fileNotFound, 404);
}

// The working user's file named by `idFile`, with its bytes.
std::optional<StoredFile> ownFile(const Parameters& parameters, ActionContext& context)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString text = parameters.value(QStringLiteral("idFile")).trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return FileStore::find(context.store.connection(), HandlerContext::userId(context), text.toLongLong());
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
    const QString of = parameters.value(QStringLiteral("of")).trimmed();
    if (of != u"0" && of != u"1")
        return notFound();
    const std::optional<StoredFile> file = ownFile(parameters, context);
    if (!file)
        return notFound();
    if (of == u"0") {
        if (file->tipo != StoredFile::tipoPdf || file->anteprima.isEmpty())
            return notFound();
        return Answer::file(file->anteprima, QByteArrayLiteral("image/jpeg"));
    }
    if (file->tipo != StoredFile::tipoAllegato)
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
    const std::optional<StoredFile> file = ownFile(parameters, context);
    if (!file || file->tipo != StoredFile::tipoPdf)
        return notFound();
    // The name is the service's own (kind, number, year), never a request's text.
    return Answer::file(file->contenuto, QByteArrayLiteral("application/pdf"),
        QByteArrayLiteral("inline; filename=\"") + file->nome.toLatin1() + '"');
}

} // namespace quillora::service
