#pragma once

#include "DocumentRequest.h"
#include "http/ActionRegistry.h"

#include <QString>

#include <functional>
#include <vector>

namespace quillora::service {

class HandlerContext;

// The steps that the handlers of sales invoices and proforma, of quotes and of purchase invoices
// share: each names its kinds, its action code and its answer's element, and adds only what is
// its own. Another user's document, or a document of a kind the action does not handle, answers
// "-1" as if absent and is neither shown, changed nor removed.
class DocumentHandlers {
public:
    // What a save of one family of documents adds to the shared steps.
    struct SaveSteps {
        QString action;
        QString element;
        std::vector<int> kinds; // what a document stored again may be
        QString counterpartyNotFound;
        // Inside the transaction, once the lines, the stored document (nullptr for a new one)
        // and the counterparty have passed: the family's own checks and the document's number.
        std::function<DocumentRequest::Problem(
            const QSqlDatabase& db, qint64 owner, SaveRequest& request, const Document* stored)>
            number;
        // What the answer's element carries after `id` and `pdf`.
        std::function<void(Element& element, const Document& stored)> answer;
    };

    // Stores the request's document and its lines in one short transaction, all or nothing; then
    // renders its PDF with no lock held and stores it in a second one. A PDF that fails then is
    // answered empty and rendered when the document is first loaded, shown or printed.
    [[nodiscard]] static Answer save(
        const HandlerContext& handler, const Parameters& parameters, SaveRequest& request, const SaveSteps& steps);
    // The document named by the request, of one of `kinds`, with its lines, its PDF (rendered
    // first when it has no current one) and its files, as `element`.
    [[nodiscard]] static Answer load(const Parameters& parameters, ActionContext& context, const QString& action,
        const QString& element, const std::vector<int>& kinds);
    // Removes the document named by the request, of one of `kinds`, its lines and its files.
    [[nodiscard]] static Answer cancel(
        const Parameters& parameters, ActionContext& context, const QString& action, const std::vector<int>& kinds);
    // `element` with `numero`, the next free number of the kind (`tipoDoc` or `tipodoc`, one of
    // `kinds`, the first when absent) and year (`annoContabile`, else the year of `data`, else
    // the current one).
    [[nodiscard]] static Answer nextNumber(const Parameters& parameters, ActionContext& context, const QString& action,
        const QString& element, const std::vector<int>& kinds, const QString& kindInvalid);
};

} // namespace quillora::service
