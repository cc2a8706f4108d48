#pragma once

#include "accounts/AccountSettings.h"

#include <QString>

namespace quillora::service {

class Clock;
class FacebookVerifier;
class MailQueue;

// What handlers reach besides the store and the session: the clock, outgoing mail, the
// identity provider and the rules of accounts. QuilloraService owns it; tests build their own.
struct ServiceEnvironment {
    const Clock& clock;
    MailQueue& mail;
    const FacebookVerifier& facebook;
    AccountSettings accounts;
    QString publicUrl; // the service's address as users reach it, ending in "/": links in mail
};

} // namespace quillora::service
