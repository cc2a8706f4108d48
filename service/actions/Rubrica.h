#pragma once

#include "http/ActionRegistry.h"

#include <optional>

namespace quillora::service {

struct Contact;

// The endpoint family GestioneRubrica.do: the working user's clients and suppliers. A contact
// of another user is refused exactly like one that does not exist.
class Rubrica {
public:
    static inline const QString actionList = QStringLiteral("CO53"); // ACTION_CO_SHOW
    static inline const QString actionLoad = QStringLiteral("CO54"); // ACTION_CO_LOAD
    static inline const QString actionSave = QStringLiteral("CO51"); // ACTION_CO_SAVE
    static inline const QString actionDelete = QStringLiteral("CO52"); // ACTION_CO_CANCEL

    static void registerActions(ActionRegistry& registry);

    // "CO53": one page of the clients (idTipo 1) or suppliers (2), by name, searched in
    // ragSociale and email.
    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context);
    // "CO54": the contact `id`.
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context);
    // "CO51": a new contact without `id`, else the contact `id` changed; answers it as stored.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "CO52": deletes the contact `id`; documents keep their copy of it.
    [[nodiscard]] static Answer remove(const Parameters& parameters, ActionContext& context);

    // The first problem of a contact's values, as the refusal's message.
    [[nodiscard]] static std::optional<QString> problem(const Contact& contact);
    // The answer element `contatto`: id, tipoId, idGruppo and every field of the form.
    [[nodiscard]] static Element element(const Contact& contact);
};

} // namespace quillora::service
