#include "Template.h"

#include "HandlerContext.h"
#include "documents/TemplateChoiceStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "render/DocumentRenderer.h"
#include "render/PrintTemplates.h"
#include "store/Store.h"

#include <QBuffer>

namespace quillora::service {

namespace {

const QString templateNotFound = QStringLiteral("Modello non trovato.");

QString elementOf(int kind)
{
    return kind == PrintTemplates::quoteKind ? QStringLiteral("modelloPreventivo") : QStringLiteral("modelloFattura");
}

// The template named by `name` (a whole number), when the service offers it.
std::optional<PrintTemplate> named(const Parameters& parameters, const QString& name)
{
    const std::optional<qint64> id = parameters.id(name);
    if (!id || *id > 1000000)
        return std::nullopt;
    return PrintTemplates::find(int(*id));
}

} // namespace

void Template::registerActions(ActionRegistry& registry)
{
    const QString& e = endpoints::templates;
    registry.add({ e, actionList, QStringLiteral("ACTION_TP_LIST"), SessionPolicy::Required, &list });
    registry.add({ e, actionPreview, QStringLiteral("ACTION_TP_PREVIEW"), SessionPolicy::Required, &preview });
    registry.add({ e, actionDefault, QStringLiteral("ACTION_TP_DEFAULT"), SessionPolicy::Required, &setDefault });
}

Answer Template::list(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    // Optionally one kind only: "1" invoices, "6" quotes.
    const QString kind = parameters.text(QStringLiteral("idTipoDocumento"));
    const QSqlDatabase db = handler.store().connection();
    const int invoices = TemplateChoiceStore::templateFor(db, handler.userId(), PrintTemplates::invoiceKind).id;
    const int quotes = TemplateChoiceStore::templateFor(db, handler.userId(), PrintTemplates::quoteKind).id;
    Answer answer = Answer::success(actionList);
    for (const PrintTemplate& t : PrintTemplates::all()) {
        if (!kind.isEmpty() && kind != QString::number(t.idTipoDocumento))
            continue;
        const int chosen = t.idTipoDocumento == PrintTemplates::quoteKind ? quotes : invoices;
        answer.add(Element(elementOf(t.idTipoDocumento))
                       .add(QStringLiteral("id"), QString::number(t.id))
                       .add(QStringLiteral("idTipoDocumento"), QString::number(t.idTipoDocumento))
                       .add(QStringLiteral("nome"), t.nome)
                       .add(QStringLiteral("descrizione"), t.descrizione)
                       .add(QStringLiteral("predefinito"), t.id == chosen ? QStringLiteral("1") : QStringLiteral("0")));
    }
    return answer;
}

Answer Template::preview(const Parameters& parameters, ActionContext& context)
{
    (void)HandlerContext(context);
    const std::optional<PrintTemplate> t = named(parameters, QStringLiteral("id"));
    if (!t)
        return Answer::failure(messages::codeRefused, templateNotFound, 404);
    // One page of fictional data, as wide as a document's page picture.
    const QImage page = DocumentRenderer::renderPages(PrintTemplates::sample(*t));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (page.isNull() || !page.save(&buffer, "JPG", 85))
        throw std::runtime_error("the sample page could not be rendered");
    return Answer::file(jpeg, QByteArrayLiteral("image/jpeg"));
}

Answer Template::setDefault(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const std::optional<PrintTemplate> t = named(parameters, QStringLiteral("idModello"));
    // The kind must be the template's own: a quote template never becomes the invoices' one.
    if (!t || parameters.text(QStringLiteral("idTipoDocumento")) != QString::number(t->idTipoDocumento))
        return Answer::failure(messages::codeRefused, templateNotFound);
    handler.store().transaction(
        [&](const QSqlDatabase& tx) { TemplateChoiceStore::choose(tx, handler.userId(), t->idTipoDocumento, t->id); });
    return Answer::success(actionDefault);
}

} // namespace quillora::service
