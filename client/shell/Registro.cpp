/*
 * Holds the fixed table of screens and answers lookups on it by name. Both queries walk the same
 * constant array, so the lookup and the list of names cannot disagree. Nothing here changes after
 * start-up.
 */
#include "Registro.h"

namespace {
// The layouts' root types carry these names; a name here is the whole of a screen's registration.
constexpr Registro::Schermo kSchermi[] = {
    { "Empty", false },
    { "Dashboard", false },
    { "ListaDocumenti", false },
    { "DettaglioFattAttiva", true },
    { "DettaglioPreventivo", true },
    { "DettaglioFattPassiva", true },
    { "ItemDetail", true },
    { "PreviewDocumento", false },
    { "RubricaClientiLista", true },
    { "RubricaFornitoriLista", true },
    { "RubricaDettaglio", false },
    { "ProfiloFatturazioneView", false },
    { "ProfiloUtenteDettaglio", false },
    { "Rating", false },
    { "PagamentoLista", false },
    { "PagamentoDettaglio", false },
    { "ListinoLista", false },
    { "ListinoDettaglio", false },
    { "XMese", false },
    { "XIva", false },
    { "XCliente", false },
    { "XFornitore", false },
    { "UltimiTreAnni", false },
    { "EmailDettaglio", false },
    { "TemplateLista", false },
    { "TemplateDettaglio", false },
    { "AllegatiLista", false },
    { "AllegatiDettaglio", false },
};
} // namespace

Registro::Registro(QObject* parent)
    : QObject(parent)
{
}

// Compares names exactly, case included: "Rating" finds its entry, "rating" and an empty name give
// null. The pointer leads into the static table, so it stays valid for the whole run and the
// caller must not delete it.
const Registro::Schermo* Registro::trova(const QString& nome)
{
    for (const Schermo& s : kSchermi) {
        if (nome == QLatin1String(s.nome))
            return &s;
    }
    return nullptr;
}

QStringList Registro::nomi()
{
    QStringList out;
    for (const Schermo& s : kSchermi)
        out.append(QString::fromLatin1(s.nome));
    return out;
}
