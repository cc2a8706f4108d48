#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// Template.do: the document templates the service offers and the user's choice among them.
// "TP04" lists them (`modelloFattura` for invoices, `modelloPreventivo` for quotes, each saying
// whether it is the user's template of its kind), "TP07" answers a sample page of one as a
// picture, "TP08" makes one the user's template of its kind. Only the working user's own choice
// changes; PDFs rendered before keep the look they were issued with.
class Template {
public:
    static inline const QString actionList = QStringLiteral("TP04"); // ACTION_TP_LIST
    static inline const QString actionPreview = QStringLiteral("TP07"); // ACTION_TP_PREVIEW
    static inline const QString actionDefault = QStringLiteral("TP08"); // ACTION_TP_DEFAULT

    static void registerActions(ActionRegistry& registry);

    [[nodiscard]] static Answer list(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer preview(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer setDefault(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
