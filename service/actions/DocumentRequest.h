#pragma once

#include "documents/Document.h"
#include "fiscal/FiscalInput.h"
#include "http/Parameters.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillora::service {

// What a request that saves one document asks to store, read and checked before anything is
// written.
struct SaveRequest {
    Document document;
    std::optional<int> progressivo; // a sales-side number as sent; nullopt: the next free one
    std::optional<qint64> idPagamento; // nullopt: no payment method
    qint64 idControparte = 0; // the contact of the client, or of the supplier
    std::optional<qint64> idPreventivo; // the quote a new proforma or invoice is made from
    FiscalInput input;
};

// The readers of the requests that load, save and delete one document, alike for every kind.
// A step answers nullopt when it went through, else the refusal's message.
class DocumentRequest {
public:
    using Problem = std::optional<QString>;

    // The texts of all the lines together (descriptions and price-list names, in characters): what
    // keeps one document's rendering, and the save that waits for it, within reason.
    static constexpr qsizetype maxLineCharacters = 100000;

    // A date of a document lies in the accounting years (AccountingYear::first to last), else
    // the refusal names it by `caption`.
    [[nodiscard]] static Problem checkYear(const QDate& date, const QString& caption);

    // The document's id: `idDocumento`, which the editors send, or `id`. 0 when neither is given
    // (a new document); nullopt when the id is no whole number.
    [[nodiscard]] static std::optional<qint64> documentId(const Parameters& parameters);
    // The kind the first of `names` that the request carries gives: one of `kinds`, the first of
    // them when the request gives none; nullopt for any other.
    [[nodiscard]] static std::optional<int> kind(
        const Parameters& parameters, const QStringList& names, const std::vector<int>& kinds);
    // "1" or "true" is yes, anything else no.
    [[nodiscard]] static bool flag(const Parameters& parameters, const QString& name);

    // The date (required), the due date, the subject and the note; the dates in the accounting years.
    [[nodiscard]] static Problem readDatesAndTexts(const Parameters& parameters, SaveRequest& request);
    // The counterparty's contact: the first of `names` the request carries, required.
    [[nodiscard]] static Problem readCounterparty(const Parameters& parameters, const QStringList& names,
        const QString& required, const QString& notFound, SaveRequest& request);
    // The quote a new proforma or invoice is made from (`idPreventivo`), when the request names one.
    [[nodiscard]] static Problem readOrigin(const Parameters& parameters, SaveRequest& request);
    // The lines, the percentages and the totals, as the recalculation computes them from the
    // same parameters; the lines' texts within maxLineCharacters. Throws StoreError.
    [[nodiscard]] static Problem readFigures(
        const Parameters& parameters, const QSqlDatabase& db, qint64 owner, SaveRequest& request);
};

} // namespace quillora::service
