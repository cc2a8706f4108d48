#pragma once

namespace quillora::service {

// libcurl's process-wide set-up, done once before the first transfer (mail, the identity
// provider), from whichever thread comes first.
class CurlLibrary {
public:
    // Throws std::runtime_error when libcurl cannot start.
    static void ensureInitialised();
};

} // namespace quillora::service
