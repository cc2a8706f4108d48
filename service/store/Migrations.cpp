/*
 * Builds the list once, on the first call, and returns that same list afterwards. MigrationRunner
 * takes the last entry as the latest version, so entries must stay in ascending order.
 */
#include "Migrations.h"

namespace quillora::service {

const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> all { migration0001ReferenceLists(), migration0002Accounts(),
        migration0003Documents(), migration0004Files(), migration0005OnePdf(), migration0006BillingProfile(),
        migration0007PaymentMethods(), migration0008QuoteConversions(), migration0009MailAndTemplates(),
        migration0010PriceList(), migration0011KeptFigures(), migration0013ElectronicInvoices() };
    return all;
}

} // namespace quillora::service
