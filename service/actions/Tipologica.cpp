/*
 * Answers the request for the reference lists with one flat sequence of elements, in which the
 * element's name tells which list an entry belongs to. The handler loads all the lists from the
 * store and passes them to a mapping that needs no database, so the mapping can be used on lists
 * from any source. Entries keep their stored order, which matters because one element refers to a
 * document type by its position.
 */
#include "Tipologica.h"

#include "http/DecimalText.h"
#include "http/Endpoints.h"
#include "store/ReferenceListStore.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

// Returned by value, so a caller can chain the extra attributes of its own list onto this common
// pair.
Element choice(const QString& name, const QString& id, const QString& label)
{
    return Element(name).add(QStringLiteral("data"), id).add(QStringLiteral("label"), label);
}

// Keeps the order of the list; an empty list leaves no element under its name.
void addChoices(Answer& answer, const QString& name, const std::vector<ReferenceLists::Choice>& voci)
{
    for (const auto& v : voci)
        answer.add(choice(name, v.id, v.etichetta));
}

} // namespace

void Tipologica::registerActions(ActionRegistry& registry)
{
    registry.add(
        { endpoints::tipologica, actionAll, QStringLiteral("ACTION_TL_ALL"), SessionPolicy::None, &Tipologica::all });
}

Answer Tipologica::all(const Parameters&, ActionContext& context)
{
    return answer(ReferenceListStore::load(context.store.connection()));
}

Answer Tipologica::answer(const ReferenceLists& lists)
{
    Answer answer = Answer::success(actionAll);
    // Lists whose entries hold more than an id and a label get their own loop; addChoices serves
    // the others.
    for (const auto& c : lists.codiciIva) {
        answer.add(choice(QStringLiteral("ivaXCombo"), c.id, c.etichetta)
                       .add(QStringLiteral("aliquota"), DecimalText::percent(c.aliquotaCentesimi))
                       .add(QStringLiteral("natura"), c.natura));
    }
    // rpMassimale and the two bollo values are formatted as amounts, the rates as percentages. A
    // new field must use the formatter that fits its unit.
    for (const auto& p : lists.professioni) {
        answer.add(choice(QStringLiteral("professione"), p.id, p.etichetta)
                       .add(QStringLiteral("idIva"), p.idCodiceIva)
                       .add(QStringLiteral("raPerc"), DecimalText::percent(p.raPerc))
                       .add(QStringLiteral("raPercImp"), DecimalText::percent(p.raPercImp))
                       .add(QStringLiteral("cassaPerc"), DecimalText::percent(p.cassaPerc))
                       .add(QStringLiteral("cassaDesc"), p.cassaDesc)
                       .add(QStringLiteral("inpsPerc"), DecimalText::percent(p.inpsPerc))
                       .add(QStringLiteral("inpsDesc"), p.inpsDesc)
                       .add(QStringLiteral("rpPerc"), DecimalText::percent(p.rpPerc))
                       .add(QStringLiteral("rpDesc"), p.rpDesc)
                       .add(QStringLiteral("rpMassimale"), DecimalText::amount(p.rpMassimale))
                       .add(QStringLiteral("bolloImporto"), DecimalText::amount(p.bolloImporto))
                       .add(QStringLiteral("bolloSoglia"), DecimalText::amount(p.bolloSoglia)));
    }
    addChoices(answer, QStringLiteral("tipoDocumento"), lists.tipiDocumento);
    // The index in tipoDocumento of the invoice ("1"), which the client preselects.
    qsizetype selected = 0;
    // Positions count from 0 in the order sent above: ids 6, 5, 1 give 2. The id is compared as
    // exact text, the first match ends the search, and a list without the invoice, or an empty
    // one, leaves 0.
    for (qsizetype i = 0; i < qsizetype(lists.tipiDocumento.size()); ++i) {
        if (lists.tipiDocumento[size_t(i)].id == u"1") {
            selected = i;
            break;
        }
    }
    answer.add(Element(QStringLiteral("selectedIndex"), QString::number(selected)));
    addChoices(answer, QStringLiteral("periodoContabile"), lists.periodiContabili);
    addChoices(answer, QStringLiteral("periodicitaIva"), lists.periodicitaIva);
    for (const auto& a : lists.aliquote) {
        answer.add(choice(QStringLiteral("iva"), a.id, a.etichetta)
                       .add(QStringLiteral("aliquota"), DecimalText::percent(a.percentualeCentesimi)));
    }
    addChoices(answer, QStringLiteral("tipoContatto"), lists.tipiContatto);
    addChoices(answer, QStringLiteral("regimeContabile"), lists.regimiContabili);
    addChoices(answer, QStringLiteral("tipoProfilo"), lists.tipiProfilo);
    return answer;
}

} // namespace quillora::service
