#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// The billing profile's logo at GestioneAllegati.do: "89" serves it to its owner only, by
// address; "88" takes a new one, a PNG or JPEG picture sent as a multipart upload, made fit to
// print (LogoImage) and stored in place of the one before.
class Immagini {
public:
    static inline const QString actionShow = QStringLiteral("89"); // ACTION_IM_SHOW
    static inline const QString actionSave = QStringLiteral("88"); // ACTION_IM_SAVE
    // The file part of the upload, as the attachment upload names it.
    static inline const QString uploadField = QStringLiteral("Filedata");

    static void registerActions(ActionRegistry& registry);

    // `id`: the logo's id (the profile's `idLogo`). Another user's file, an attachment, or
    // none: HTTP 404, never a byte of it.
    [[nodiscard]] static Answer show(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
