#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneAllegati.do: the working user's stored files, fetched by address (an image view, the
// system browser). Another user's file, or none, answers HTTP 404 with a "-1" envelope: never a
// byte of it.
class Allegati {
public:
    static inline const QString actionShow = QStringLiteral("83"); // ACTION_AL_SHOW
    static inline const QString actionPrint = QStringLiteral("87"); // ACTION_AL_PRINT

    static void registerActions(ActionRegistry& registry);

    // "83": `of` "0" a document PDF's page picture (JPEG), `of` "1" an attachment's own bytes.
    [[nodiscard]] static Answer show(const Parameters& parameters, ActionContext& context);
    // "87": a document's PDF, inline.
    [[nodiscard]] static Answer print(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
