#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneDocumenti.do: the working user's purchase invoices one at a time, the invoices the user
// received from a supplier. The number is the supplier's, as typed; the service gives each one a
// registration number of its own (`protocollo`) in the year of its registration date. Saving
// recomputes the totals with the sales arithmetic and renders the PDF; the same supplier's number
// twice in a year is refused. Only the owner's purchase invoices are ever read, written or removed.
class FattureAcquisto {
public:
    static inline const QString actionLoad = QStringLiteral("20"); // ACTION_FP_LOAD
    static inline const QString actionSave = QStringLiteral("21"); // ACTION_FP_SAVE
    static inline const QString actionCancel = QStringLiteral("22"); // ACTION_FP_CANCEL

    static void registerActions(ActionRegistry& registry);

    // "20": `fattura` with every field of the purchase invoice, its lines, its PDF and its files.
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context);
    // "21": `fattura` with `id`, `pdf` (`id`, `value`), `numero` and `protocollo`.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "22": the result code only.
    [[nodiscard]] static Answer cancel(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
