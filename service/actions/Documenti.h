#pragma once

#include "http/ActionRegistry.h"

#include <optional>

namespace quillora::service {

struct DocumentSummary;

// The endpoint family GestioneDocumenti.do: the working user's documents. The four lists, one
// accounting year at a time, newest first, searched by subject, counterparty and number; a quote's
// row also tells whether it was turned into a proforma or an invoice.
class Documenti {
public:
    static inline const QString actionListFatture = QStringLiteral("FA13"); // ACTION_FA_LIST
    static inline const QString actionListPreventivi = QStringLiteral("PR08"); // ACTION_PR_LIST
    static inline const QString actionListAcquisti = QStringLiteral("23"); // ACTION_FP_LIST

    static void registerActions(ActionRegistry& registry);

    // "FA13": sales invoices (tipodoc "1", the default) or proforma ("5"), rows `fattura`.
    [[nodiscard]] static Answer listInvoices(const Parameters& parameters, ActionContext& context);
    // "PR08": quotes, rows `preventivo`, each with what the quote became (addConversion).
    [[nodiscard]] static Answer listQuotes(const Parameters& parameters, ActionContext& context);
    // "23": purchase invoices, rows `fattura`, the counterparty searched by `mittente`.
    [[nodiscard]] static Answer listPurchaseInvoices(const Parameters& parameters, ActionContext& context);

    // A list row: id, numero, data (dd/MM/yyyy), ragSociale, oggetto, totale, the
    // settlement flag of the kind's side ("1"/"0") and tipoDocumento.
    [[nodiscard]] static Element row(const QString& name, const DocumentSummary& summary);
    // A quote row's `convertito` ("1"/"0") and, of the latest proforma or invoice made from it
    // (`made`), `convertitoId`, `convertitoTipoDocumento`, `convertitoNumero`, `convertitoData`;
    // empty when none.
    static void addConversion(Element& row, const std::optional<DocumentSummary>& made);

private:
    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context, const QString& action,
        int tipoDocumento, const QString& rowName, const QString& counterpartyParameter, bool withConversions = false);
};

} // namespace quillora::service
