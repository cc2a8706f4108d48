#pragma once

#include "http/ActionRegistry.h"

#include <QHash>

#include <optional>

namespace quillora::service {

struct PriceListEntry;
struct VatCode;

// The endpoint family Listino.do: the working user's price list. An entry of another user is
// refused exactly like one that does not exist.
class Listino {
public:
    static inline const QString actionList = QStringLiteral("LS01"); // ACTION_LS_LIST
    static inline const QString actionSave = QStringLiteral("LS02"); // ACTION_LS_SAVE
    static inline const QString actionDelete = QStringLiteral("LS03"); // ACTION_LS_CANCEL

    static inline const QString entryNotFound
        = QStringLiteral("Voce di listino non trovata: potrebbe essere stata eliminata.");
    static inline const QString priceInvalid
        = QStringLiteral("Il campo 'Prezzo unitario' deve essere un importo non negativo, con il punto prima dei "
                         "decimali.");
    static inline const QString priceTooPrecise
        = QStringLiteral("Il campo 'Prezzo unitario' ammette al massimo due decimali.");
    static inline const QString vatInvalid = QStringLiteral("Il campo 'IVA' è obbligatorio: scegliere un'aliquota.");

    static void registerActions(ActionRegistry& registry);

    // "LS01": one page of the entries by description, searched in descrizione and testo.
    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context);
    // "LS02": a new entry without `idListino`, else the entry `idListino` changed; answers it as
    // stored.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "LS03": deletes the entry `idListino`; document lines keep what they took from it.
    [[nodiscard]] static Answer remove(const Parameters& parameters, ActionContext& context);

    // The answer element `listino`: idListino, descrizione, testo, importo, idIva, desIva.
    [[nodiscard]] static Element element(const PriceListEntry& entry, const QHash<qint64, VatCode>& vatCodes);
};

} // namespace quillora::service
