/*
 * Goes from data folder to printed credentials in a fixed order: the folder, libsodium, the store,
 * then the account. A step that fails prints one message to `err` and the command returns 1. An
 * account that is already there counts as success, so the command can be run again.
 */
#include "DemoAccountCommand.h"

#include "DemoAccount.h"
#include "ServiceOptions.h"
#include "accounts/Secrets.h"
#include "store/OwnerOnly.h"
#include "store/Store.h"

#include <QDateTime>
#include <QDir>

#include <exception>

namespace quillora::service {

int DemoAccountCommand::run(const ServiceOptions& options, std::FILE* out, std::FILE* err)
{
    if (!OwnerOnly::folder(options.dataDir)) {
        std::fprintf(err, "quillora-service: cannot create the data folder %s\n", qPrintable(options.dataDir));
        return 1;
    }
    try {
        // Has to come before create(), because the account's password is drawn by libsodium.
        Secrets::ensureInitialised();
        Store store(options.database);
        QString error;
        if (!store.open(&error)) {
            std::fprintf(err, "quillora-service: %s\n", qPrintable(error));
            return 1;
        }
        const auto created = DemoAccount::create(store, QDateTime::currentMSecsSinceEpoch());
        if (!created) {
            std::fprintf(out, "Demo account: the user %s already exists; nothing was created.\n",
                qPrintable(DemoAccount::userName));
            return 0;
        }
        // Shown here once: the database keeps only the password's hash.
        std::fprintf(out, "Demo account user: %s\nDemo account password: %s\n", qPrintable(DemoAccount::userName),
            qPrintable(created->password));
        // Pushes the only showing of the password out of the buffer before success is reported.
        std::fflush(out);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(err, "quillora-service: the demo account was not created: %s\n", e.what());
    }
    return 1;
}

} // namespace quillora::service
