/*
 * Keeps a user's template choice per document kind in modello_predefinito and turns it into the
 * template to print, falling back to the kind's default when the stored id cannot be used.
 */
#include "TemplateChoiceStore.h"

#include "render/PrintTemplates.h"
#include "store/Sql.h"

#include <QSqlQuery>

namespace quillora::service {

std::optional<int> TemplateChoiceStore::chosen(const QSqlDatabase& db, qint64 idUtente, int kind)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT idModello FROM modello_predefinito WHERE idUtente = ? AND idTipoDocumento = ?"),
        { idUtente, kind });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

PrintTemplate TemplateChoiceStore::templateFor(const QSqlDatabase& db, qint64 idUtente, int kind)
{
    if (const std::optional<int> id = chosen(db, idUtente, kind)) {
        const std::optional<PrintTemplate> t = PrintTemplates::find(*id);
        // The id may no longer be on offer or may belong to another kind; both cases fall through
        // to the default.
        if (t && t->idTipoDocumento == kind)
            return *t;
    }
    return PrintTemplates::defaultFor(kind);
}

void TemplateChoiceStore::choose(const QSqlDatabase& tx, qint64 idUtente, int kind, int idModello)
{
    // Deleting first makes a new choice replace the old row; the caller's transaction keeps the
    // two statements together.
    sql::exec(tx, QStringLiteral("DELETE FROM modello_predefinito WHERE idUtente = ? AND idTipoDocumento = ?"),
        { idUtente, kind });
    sql::exec(tx,
        QStringLiteral("INSERT INTO modello_predefinito (idUtente, idTipoDocumento, idModello) VALUES (?, ?, ?)"),
        { idUtente, kind, idModello });
}

} // namespace quillora::service
