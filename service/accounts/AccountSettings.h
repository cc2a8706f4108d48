#pragma once

#include <chrono>

namespace quillora::service {

// The rules of sessions, sign-in failures and reset links; the defaults are those documented in
// docs/protocol.md, some of them settable from the command line.
struct AccountSettings {
    // A session ends after this long without a request, and in any case this long after sign-in.
    std::chrono::minutes sessionIdle { 12 * 60 };
    std::chrono::minutes sessionAbsolute { 30 * 24 * 60 };

    // Failed sign-ins are counted per user name from one client address, and per address for
    // every name. From the slowDownAfter-th recent failure of a name from an address on, a
    // further attempt from there is refused unchecked until slowDownStep has passed since the
    // last failure, doubled for every further failure, at most slowDownMax.
    int slowDownAfter = 3;
    std::chrono::milliseconds slowDownStep { 500 };
    std::chrono::milliseconds slowDownMax { 4000 };
    // lockoutFailures failures of a name from an address within lockoutWindow lock that name
    // from that address for lockoutDuration (from another address its owner still signs in);
    // addressLockoutFailures failures of any names from one address lock that address.
    int lockoutFailures = 5;
    int addressLockoutFailures = 20;
    std::chrono::minutes lockoutWindow { 15 };
    std::chrono::minutes lockoutDuration { 15 };

    // A reset link works once, for this long. An account gets at most remindersPerAccount links
    // in that time, each new one ending the one before; one client address may ask for at most
    // remindersPerAddress reminders within lockoutWindow, and then none for lockoutDuration.
    std::chrono::minutes resetLinkLifetime { 60 };
    int remindersPerAccount = 3;
    int remindersPerAddress = 10;
};

} // namespace quillora::service
