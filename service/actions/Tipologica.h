#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

struct ReferenceLists;

// The endpoint family TipoLogica.do: the reference lists.
class Tipologica {
public:
    static inline const QString actionAll = QStringLiteral("160"); // ACTION_TL_ALL, no session

    static void registerActions(ActionRegistry& registry);

    // "160": every list, read from the store.
    [[nodiscard]] static Answer all(const Parameters& parameters, ActionContext& context);
    // The answer for lists already read: the mapping from stored lists to answer elements.
    [[nodiscard]] static Answer answer(const ReferenceLists& lists);
};

} // namespace quillora::service
