#pragma once

#include "render/PrintTemplate.h"

#include <QSqlDatabase>

#include <optional>

namespace quillora::service {

// Each user's choice of template per document kind (table modello_predefinito). Without a
// choice, or with one the service no longer offers, the kind's default prints. Throws StoreError.
class TemplateChoiceStore {
public:
    // The id of the user's chosen template of `kind` (1 invoices, 6 quotes); nullopt for none.
    [[nodiscard]] static std::optional<int> chosen(const QSqlDatabase& db, qint64 idUtente, int kind);
    // The template a document of that kind prints with now.
    [[nodiscard]] static PrintTemplate templateFor(const QSqlDatabase& db, qint64 idUtente, int kind);
    // Inside the caller's transaction: `idModello` becomes the user's template of `kind`.
    static void choose(const QSqlDatabase& tx, qint64 idUtente, int kind, int idModello);
};

} // namespace quillora::service
