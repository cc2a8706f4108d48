#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

class Answer;
class Parameters;

// The paged lists: the page asked for by `pagina` (from 1) and the answer's `pagina` and
// `pagine`. Every list has the same fixed page size.
class Paging {
public:
    static constexpr int pageSize = 20;
    static constexpr int maxPage = 1000000;
    // return_mes of a list request whose `pagina` is no page number.
    static inline const QString invalidPage = QStringLiteral("Numero di pagina non valido.");

    // The page that `pagina` asks for: 1 when it is absent or empty; nullopt when it is not a
    // whole number from 1 to maxPage.
    [[nodiscard]] static std::optional<int> requested(const Parameters& parameters);
    // The rows skipped before page `pagina`.
    [[nodiscard]] static qint64 offset(int pagina) { return qint64(pagina - 1) * pageSize; }
    // How many pages `rows` rows fill; 1 for none, so that an empty list is one empty page.
    [[nodiscard]] static qint64 pages(qint64 rows) { return rows <= 0 ? 1 : (rows + pageSize - 1) / pageSize; }
    // Adds `pagina` (the page answered) and `pagine` to the answer.
    static void addTo(Answer& answer, int pagina, qint64 rows);
};

} // namespace quillora::service
