#pragma once

#include <cstdio>

namespace quillora::service {

struct ServiceOptions;

// quillora-service --create-demo-account: opens (and migrates) the database of the options,
// makes the demo account when there is none, prints its user name and password on `out` once,
// and ends without serving.
class DemoAccountCommand {
public:
    // The process's exit code: 0 made or already there, 1 the database failed.
    [[nodiscard]] static int run(const ServiceOptions& options, std::FILE* out, std::FILE* err);
};

} // namespace quillora::service
