#pragma once

#include <QDate>
#include <QtGlobal>

namespace quillora::service {

struct ActionContext;

// What the address book, document and statistics handlers read from their context.
class HandlerContext {
public:
    // The working user: the session's own user. Throws std::logic_error for an action that was
    // registered without a session.
    [[nodiscard]] static qint64 userId(const ActionContext& context);
    // The environment's clock when there is one, else the system's; milliseconds since the epoch.
    [[nodiscard]] static qint64 now(const ActionContext& context);
    // Today's date on the service's local calendar, by the same clock.
    [[nodiscard]] static QDate today(const ActionContext& context);
};

} // namespace quillora::service
