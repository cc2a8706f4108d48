/*
 * Serves and replaces the logo of the user's billing profile, kept as a stored file whose id the
 * account holds. Saving prepares the picture first, then inserts the new file, points the account
 * at it and removes the old file in one transaction.
 */
#include "Immagini.h"

#include "HandlerContext.h"
#include "SalvataggioMessages.h"
#include "accounts/AccountStore.h"
#include "documents/FileStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "render/LogoImage.h"
#include "store/Store.h"

namespace quillora::service {

void Immagini::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::allegati;
    registry.add({ e, actionShow, QStringLiteral("ACTION_IM_SHOW"), SessionPolicy::Required, &show });
    registry.add({ e, actionSave, QStringLiteral("ACTION_IM_SAVE"), SessionPolicy::Required, &save });
}

Answer Immagini::show(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    // A missing or unreadable id skips the lookup and ends in the same 404 as an unknown file.
    const std::optional<qint64> id = parameters.id(QStringLiteral("id"));
    const std::optional<StoredFile> file
        = id ? FileStore::find(handler.store().connection(), handler.userId(), *id) : std::nullopt;
    // The type check keeps the user's other files, such as attachments, from being served here.
    if (!file || file->tipo != StoredFile::tipoLogo)
        return Answer::failure(messages::codeRefused, messages::fileNotFound, 404);
    return Answer::file(file->contenuto, file->tipoContenuto.toLatin1());
}

Answer Immagini::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    // Null when the part is absent; prepare then gets empty content, and its message is the
    // refusal.
    const UploadedFile* upload = parameters.file(uploadField);
    // Decoded and encoded again before the transaction, which then holds the write lock briefly.
    const std::variant<LogoImage::Prepared, QString> prepared
        = LogoImage::prepare(upload ? upload->content : QByteArray());
    if (const QString* message = std::get_if<QString>(&prepared))
        return Answer::failure(messages::codeRefused, *message);
    const LogoImage::Prepared& logo = std::get<LogoImage::Prepared>(prepared);

    return handler.store().transaction([&](const QSqlDatabase& tx) {
        const qint64 owner = handler.userId();
        // Read before setLogo, so that idLogo still names the old file when it is removed below.
        const std::optional<Account> account = AccountStore::byId(tx, owner);
        StoredFile file;
        file.tipo = StoredFile::tipoLogo;
        file.nome = logo.fileName;
        file.tipoContenuto = QString::fromLatin1(logo.contentType);
        file.contenuto = logo.content;
        const qint64 id = FileStore::insert(tx, owner, file, handler.now());
        // Needs the id the insert returned, so the new file has to be stored first.
        AccountStore::setLogo(tx, owner, id, handler.now());
        // The old file goes last, once the account points at the new one; a first logo has nothing
        // to remove.
        if (account && account->idLogo)
            FileStore::remove(tx, owner, *account->idLogo);
        Answer answer = Answer::success(actionSave);
        answer.add(Element(QStringLiteral("idLogo"), QString::number(id)));
        return answer;
    });
}

} // namespace quillora::service
