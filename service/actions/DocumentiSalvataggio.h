#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneDocumenti.do: the working user's sales-side documents one at a time, sales invoices and
// proforma ("FA" actions) and quotes ("PR" actions). The next free number, saving with the totals
// recomputed and the PDF rendered, loading, deleting. Only the owner's documents are ever read,
// written or removed; anyone else's answer "-1" as if absent, and so does a document of the other
// family (a quote to an "FA" action, an invoice to a "PR" one).
class DocumentiSalvataggio {
public:
    static inline const QString actionLoad = QStringLiteral("FA10"); // ACTION_FA_LOAD
    static inline const QString actionSave = QStringLiteral("FA11.1"); // ACTION_FA_SAVE_GEN
    static inline const QString actionCancel = QStringLiteral("FA12"); // ACTION_FA_CANCEL
    static inline const QString actionNumero = QStringLiteral("FA19"); // ACTION_FA_NUMERO
    static inline const QString actionQuoteLoad = QStringLiteral("PR01"); // ACTION_PR_LOAD
    static inline const QString actionQuoteSave = QStringLiteral("PR03"); // ACTION_PR_SAVE_GEN
    static inline const QString actionQuoteCancel = QStringLiteral("PR04"); // ACTION_PR_CANCEL
    static inline const QString actionQuoteNumero = QStringLiteral("PR07"); // ACTION_PR_NUMERO

    static void registerActions(ActionRegistry& registry);

    // "FA19": `fattura` with `numero`, the next free number of the kind and year.
    [[nodiscard]] static Answer nextNumber(const Parameters& parameters, ActionContext& context);
    // "FA11.1": `fattura` with `id`, `pdf` (`id`, `value`) and `numero`. A new document may name
    // the quote it is made from (`idPreventivo`).
    [[nodiscard]] static Answer save(const Parameters& parameters, ActionContext& context);
    // "FA10": `fattura` with every field of the document, its lines, its PDF and its files. A
    // document without a current PDF gets it rendered first (DocumentPdf::ensure).
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context);
    // "FA12": the result code only.
    [[nodiscard]] static Answer cancel(const Parameters& parameters, ActionContext& context);

    // "PR07": `preventivo` with `numero`, the next free number of the quotes' sequence, or with
    // `tipoDoc` "5" or "1" (a quote being turned into a proforma or an invoice) of that sequence.
    [[nodiscard]] static Answer quoteNextNumber(const Parameters& parameters, ActionContext& context);
    // "PR03": `preventivo` with `id`, `pdf` and `numero`, as "FA11.1" for a quote.
    [[nodiscard]] static Answer quoteSave(const Parameters& parameters, ActionContext& context);
    // "PR01": `preventivo`, with the children of "FA10"'s `fattura`.
    [[nodiscard]] static Answer quoteLoad(const Parameters& parameters, ActionContext& context);
    // "PR04": the result code only.
    [[nodiscard]] static Answer quoteCancel(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
