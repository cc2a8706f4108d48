#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneDocumenti.do: one of the working user's sales invoices as its e-invoice file (FatturaPA
// 1.2.3, FPR12), valid against the schema and the exchange system's checks, or a refusal naming
// what is missing. Each new content takes the user's next progressive, stored; the same content
// asked again keeps its file name.
class FatturaElettronica {
public:
    static inline const QString actionExport = QStringLiteral("FA40"); // ACTION_FA_FATTURAPA
    static inline const QString actionFile = QStringLiteral("FA41"); // ACTION_FA_FATTURAPA_FILE

    static void registerActions(ActionRegistry& registry);

    // "FA40": the answer element `fatturaElettronica` with `nomeFile`, `progressivo` and the
    // file's text in `contenuto`.
    [[nodiscard]] static Answer exportInvoice(const Parameters& parameters, ActionContext& context);
    // "FA41": the file itself, by address (the session in the query string): application/xml, as
    // a download under its name. Another user's document, or none, answers HTTP 404.
    [[nodiscard]] static Answer file(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
