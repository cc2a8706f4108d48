#pragma once

#include "Migration.h"

#include <vector>

namespace quillora::service {

// All migrations, by ascending version from 1 (a number given out to work not yet in this build may
// be missing: it is applied when it arrives).
[[nodiscard]] const std::vector<Migration>& migrations();

// One function per migration, each in store/migrations/.
[[nodiscard]] Migration migration0001ReferenceLists();
[[nodiscard]] Migration migration0002Accounts();
[[nodiscard]] Migration migration0003Documents();
[[nodiscard]] Migration migration0004Files();
[[nodiscard]] Migration migration0005OnePdf();
[[nodiscard]] Migration migration0006BillingProfile();
[[nodiscard]] Migration migration0007PaymentMethods();
[[nodiscard]] Migration migration0008QuoteConversions();
[[nodiscard]] Migration migration0009MailAndTemplates();
[[nodiscard]] Migration migration0010PriceList();
[[nodiscard]] Migration migration0011KeptFigures();
[[nodiscard]] Migration migration0013ElectronicInvoices();

} // namespace quillora::service
