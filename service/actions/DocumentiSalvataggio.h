#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

struct Document;

// GestioneDocumenti.do: the working user's sales invoices and proforma one at a time. The next
// free number, saving with the totals recomputed and the PDF rendered, loading, deleting. Only the
// owner's documents are ever read, written or removed; anyone else's answer "-1" as if absent.
class DocumentiSalvataggio {
public:
    static inline const QString actionLoad = QStringLiteral("FA10"); // ACTION_FA_LOAD
    static inline const QString actionSave = QStringLiteral("FA11.1"); // ACTION_FA_SAVE_GEN
    static inline const QString actionCancel = QStringLiteral("FA12"); // ACTION_FA_CANCEL
    static inline const QString actionNumero = QStringLiteral("FA19"); // ACTION_FA_NUMERO

    static void registerActions(ActionRegistry& registry);

    // "FA19": `fattura` with `numero`, the next free number of the kind and year.
    [[nodiscard]] static Answer nextNumber(const Parameters& parameters, ActionContext& context);
    // "FA11.1": `fattura` with `id`, `pdf` (`id`, `value`) and `numero`.
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "FA10": `fattura` with every field of the document, its lines, its PDF and its files. A
    // document without a current PDF gets it rendered first (DocumentPdf::ensure).
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context);
    // "FA12": the result code only.
    [[nodiscard]] static Answer cancel(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
