#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneAllegati.do: the working user's stored files, fetched by address (an image view, the
// system browser). Another user's file, or none, answers HTTP 404 with a "-1" envelope: never a
// byte of it. A document's attachments are listed, uploaded and deleted here too, only ever on
// the working user's own documents.
class Allegati {
public:
    static inline const QString actionList = QStringLiteral("86"); // ACTION_AL_LIST
    static inline const QString actionSave = QStringLiteral("81"); // ACTION_AL_SAVE
    static inline const QString actionCancel = QStringLiteral("82"); // ACTION_AL_CANCEL
    static inline const QString actionShow = QStringLiteral("83"); // ACTION_AL_SHOW
    static inline const QString actionPrint = QStringLiteral("87"); // ACTION_AL_PRINT

    static inline const QString uploadField = QStringLiteral("Filedata");
    // What the user's attachments may take, all documents together.
    static constexpr qint64 maxUserBytes = 200LL * 1024 * 1024;

    static void registerActions(ActionRegistry& registry);

    // "86": the document's PDF and attachments, the PDF first.
    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context);
    // "81": a multipart upload of one attachment (the file part Filedata) for the document idDocumento.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "82": deletes the attachment idFile (never a document's own PDF).
    [[nodiscard]] static Answer cancel(const Parameters& parameters, ActionContext& context);

    // "83": `of` "0" a document PDF's page picture (JPEG), `of` "1" an attachment's own bytes.
    [[nodiscard]] static Answer show(const Parameters& parameters, ActionContext& context);
    // "87": a document's PDF, inline.
    [[nodiscard]] static Answer print(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
