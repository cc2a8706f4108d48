#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

struct FiscalResult;

// "FA15" (ACTION_FAP_CONTEGGI) on GestioneDocumenti.do: a document's totals from its rows and
// percentages, as the editors show them while the document is being written. Stores nothing.
class Conteggi {
public:
    static inline const QString actionConteggi = QStringLiteral("FA15");

    static void registerActions(ActionRegistry& registry);

    // The totals under the root; "-1" with the reason for rows or percentages that cannot be read.
    [[nodiscard]] static Answer recalculate(const Parameters& parameters, ActionContext& context);

    // The answer's elements: the eight totals the editors read, nettoAPagare, bollo,
    // nonImponibile and one riepilogoIva per VAT code.
    static void addTotals(Answer& answer, const FiscalResult& result);
};

} // namespace quillora::service
