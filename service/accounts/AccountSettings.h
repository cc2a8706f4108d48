#pragma once

#include <chrono>

namespace quillora::service {

// The rules of sessions, sign-in failures and reset links; the defaults are those documented in
// docs/protocol.md, some of them settable from the command line.
struct AccountSettings {
    // A session ends after this long without a request, and in any case this long after sign-in.
    std::chrono::minutes sessionIdle { 12 * 60 };
    std::chrono::minutes sessionAbsolute { 30 * 24 * 60 };

    // From the slowDownAfter-th recent failure of one user name on, each further attempt waits
    // slowDownStep, doubled for every further failure, at most slowDownMax.
    int slowDownAfter = 3;
    std::chrono::milliseconds slowDownStep { 500 };
    std::chrono::milliseconds slowDownMax { 4000 };
    // lockoutFailures failures within lockoutWindow lock the user name for lockoutDuration.
    int lockoutFailures = 5;
    std::chrono::minutes lockoutWindow { 15 };
    std::chrono::minutes lockoutDuration { 15 };

    // A reset link works once, for this long.
    std::chrono::minutes resetLinkLifetime { 60 };
};

} // namespace quillora::service
