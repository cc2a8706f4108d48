#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quillora::service {

class Parameters;
class HandlerContext;

// The accounting year a list or a statistic asks for.
class AccountingYear {
public:
    static constexpr int first = 1900;
    static constexpr int last = 9999;
    static inline const QString invalid = QStringLiteral("Anno contabile non valido.");

    // The first of `names` that the request carries decides: a year from `first` to `last`, or
    // nullopt for anything else. A request that carries none asks for the current year.
    [[nodiscard]] static std::optional<int> requested(
        const Parameters& parameters, const HandlerContext& handler, const QStringList& names);
};

} // namespace quillora::service
