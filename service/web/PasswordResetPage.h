#pragma once

#include "http/WebPage.h"

#include <QString>

namespace quillora::service {

class Store;
struct ServiceEnvironment;

// The page a reminder's link opens: GET shows a form for the new password (twice), POST with the
// link's token sets it. The token is checked on both, works once, and its use ends every session
// and every other link of that user. Italian text; everything shown is escaped.
class PasswordResetPage {
public:
    PasswordResetPage(Store& store, const ServiceEnvironment& environment);

    [[nodiscard]] WebPage::Response handle(bool post, const Parameters& parameters) const;
    [[nodiscard]] WebPage page() const;

private:
    [[nodiscard]] WebPage::Response show(const QString& token) const;
    [[nodiscard]] WebPage::Response change(const Parameters& parameters) const;

    Store& m_store;
    const ServiceEnvironment& m_env;
};

} // namespace quillora::service
