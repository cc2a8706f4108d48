#pragma once

#include <cstdio>

namespace quillora::service {

struct ServiceOptions;

// quillora-service --check-statistics: opens (and migrates) the database of the options,
// recomputes the statistics' sums from the documents, prints on `out` each row where the kept
// sums differ, or one line saying they all agree, and ends without serving. It only reads.
class StatisticsCheckCommand {
public:
    static constexpr int differ = 3;
    // The process's exit code: 0 they agree, `differ` some differ, 1 the database failed.
    [[nodiscard]] static int run(const ServiceOptions& options, std::FILE* out, std::FILE* err);
};

} // namespace quillora::service
