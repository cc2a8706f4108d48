/*
 * Builds the side menu from one fixed table and carries out the choice made in it. The table is
 * first turned into maps with every section filled in, then filtered by what can be opened now,
 * and the section headers are thinned out last. A chosen key goes back through the same table to
 * find its view and data, which are handed to the content stack of the owning shell. Exit and the
 * social page go through callbacks given at construction, either of which may be empty.
 */
#include "Menu.h"

#include "Home.h"
#include "Navigatore.h"
#include "Registro.h"

#include <QUrl>

namespace {
// One row of the table. An empty `sezione` continues the section of the row above, so the order of
// the rows carries meaning.
struct Voce {
    const char* chiave;
    const char* titolo;
    const char* sezione;
    const char* vista; // the view the key opens; empty for the entries that open none
    const char* tipoDoc; // the data object's `tipoDoc`, when it has one
    // Decides when the entry shows: "pagina" and "rating" need a registered view, "contact" needs
    // the social page, "uscita" needs nothing.
    const char* tipo;
};

// In the menu's order. A section's header is written on its first entry.
constexpr Voce kVoci[] = {
    { "views.fatturaAttiva.ListaPreventivi", "Preventivi", "Documenti", "ListaDocumenti", "preventivi", "pagina" },
    { "views.fatturaAttiva.ListaProforma", "Proforma", "", "ListaDocumenti", "proforma", "pagina" },
    { "views.fatturaAttiva.ListaFattureAttive", "Fatture di vendita", "", "ListaDocumenti", "fatturaAttiva", "pagina" },
    { "views.fatturaPassiva.ListaFatturePassive", "Fatture di acquisto", "", "ListaDocumenti", "fatturaPassiva",
        "pagina" },
    { "views.graph.XMese", "Fatturato per mese", "Statistiche", "XMese", nullptr, "pagina" },
    { "views.graph.XIva", "Riepilogo IVA", "", "XIva", nullptr, "pagina" },
    { "views.graph.XCliente", "Fatturato per cliente", "", "XCliente", nullptr, "pagina" },
    { "views.graph.XFornitore", "Costi per fornitore", "", "XFornitore", nullptr, "pagina" },
    { "views.graph.UltimiTreAnni", "Ultimi tre anni", "", "UltimiTreAnni", nullptr, "pagina" },
    { "views.graph.Dashboard", "Cruscotto", "", "Dashboard", nullptr, "pagina" },
    { "views.configurazione.ProfiloFatturazioneView", "Profilo di fatturazione", "Profilo", "ProfiloFatturazioneView",
        nullptr, "pagina" },
    { "views.configurazione.ProfiloUtenteDettaglio", "Profilo utente", "", "ProfiloUtenteDettaglio", nullptr,
        "pagina" },
    { "views.rubrica.RubricaClientiLista", "Clienti", "Rubrica", "RubricaClientiLista", nullptr, "pagina" },
    { "views.rubrica.RubricaFornitoriLista", "Fornitori", "", "RubricaFornitoriLista", nullptr, "pagina" },
    { "views.configurazione.pagamento.PagamentoLista", "Modalità di pagamento", "Configurazione", "PagamentoLista",
        nullptr, "pagina" },
    { "views.configurazione.template.TemplateFattura", "Modelli di fattura", "", "TemplateLista", "1", "pagina" },
    { "views.configurazione.template.TemplatePreventivo", "Modelli di preventivo", "", "TemplateLista", "6", "pagina" },
    { "views.configurazione.listino.ListinoLista", "Listino", "", "ListinoLista", nullptr, "pagina" },
    { "views.configurazione.Rating", "Valuta Quillora", "Quillora", "Rating", nullptr, "rating" },
    { "", "Seguici", "", "", nullptr, "contact" },
    { Menu::CHIAVE_USCITA, "Esci", "", "", nullptr, "uscita" },
};
} // namespace

Menu::Menu(Home* home, std::function<void()> esci, std::function<void(const QUrl&)> browser, QString paginaSocial,
    QObject* parent)
    : QObject(parent)
    , m_home(home)
    , m_esci(std::move(esci))
    , m_browser(std::move(browser))
    , m_paginaSocial(std::move(paginaSocial))
{
}

QVariantList Menu::tutteLeVoci()
{
    QVariantList out;
    QString sezione;
    for (const Voce& v : kVoci) {
        // Carries the last header forward: Proforma has an empty section in the table and comes
        // out under "Documenti".
        if (*v.sezione != '\0')
            sezione = QString::fromUtf8(v.sezione);
        // Titles and sections are read as UTF-8 because they may hold accents, as in "Modalità";
        // keys, types and views are plain ASCII.
        out.append(QVariantMap {
            { QStringLiteral("chiave"), QString::fromLatin1(v.chiave) },
            { QStringLiteral("titolo"), QString::fromUtf8(v.titolo) },
            { QStringLiteral("sezione"), sezione },
            { QStringLiteral("tipo"), QString::fromLatin1(v.tipo) },
            { QStringLiteral("vista"), QString::fromLatin1(v.vista) },
        });
    }
    return out;
}

// Hiding is tested first, so it wins even when the social page or the rating view exists.
bool Menu::visibile(const QVariantMap& voce) const
{
    const QString tipo = voce.value(QStringLiteral("tipo")).toString();
    if (m_vociNascoste && (tipo == QLatin1String("rating") || tipo == QLatin1String("contact")))
        return false;
    if (tipo == QLatin1String("contact"))
        return !m_paginaSocial.isEmpty(); // nothing to open without the page
    const QString vista = voce.value(QStringLiteral("vista")).toString();
    // An entry that opens a page shows once its page exists; the others act by themselves.
    return vista.isEmpty() ? tipo != QLatin1String("pagina") && tipo != QLatin1String("rating")
                           : Registro::trova(vista) != nullptr;
}

QVariantList Menu::voci() const
{
    QVariantList out;
    QString ultimaSezione;
    for (const QVariant& v : tutteLeVoci()) {
        QVariantMap voce = v.toMap();
        if (!visibile(voce))
            continue;
        // The header goes on the first entry shown of its section: a section with none shown has none.
        const QString sezione = voce.value(QStringLiteral("sezione")).toString();
        // Compared with the last entry shown, not the last in the table: with Preventivi left out,
        // Proforma carries the "Documenti" header.
        voce.insert(QStringLiteral("sezione"), sezione == ultimaSezione ? QString() : sezione);
        ultimaSezione = sezione;
        out.append(voce);
    }
    return out;
}

// Finds the view and data for a key. On false, both outputs are left untouched.
bool Menu::pagina(const QString& chiave, QString* vista, QVariantMap* dati)
{
    for (const Voce& v : kVoci) {
        // Entries without a view are passed over, so the empty key of "Seguici" never matches
        // here.
        if (*v.vista == '\0' || chiave != QLatin1String(v.chiave) || !Registro::trova(QLatin1String(v.vista)))
            continue;
        *vista = QString::fromLatin1(v.vista);
        dati->clear();
        // The key alone separates rows that share a view: both template entries open
        // TemplateLista, one with "1" and the other with "6".
        if (v.tipoDoc)
            dati->insert(QStringLiteral("tipoDoc"), QString::fromLatin1(v.tipoDoc));
        return true;
    }
    return false;
}

void Menu::visualizzaPagina(const QString& chiave)
{
    // Done before the key is looked at, so the menu closes even for a key that opens nothing.
    m_home->setState(QStringLiteral("normal"));
    // Both ask first when they would lose a screen's unsaved changes.
    if (chiave == QLatin1String(CHIAVE_USCITA)) {
        // Without an exit callback the entry just closes the menu.
        if (m_esci)
            m_home->rightNav()->esci(m_esci);
        return;
    }
    QString vista;
    QVariantMap dati;
    if (pagina(chiave, &vista, &dati))
        m_home->rightNav()->apri(vista, dati, true);
}

// Touches only the rating and contact entries; the signal goes out on a real change, since voci()
// is computed afresh at each call.
void Menu::nascondiItem(bool nascondi)
{
    if (nascondi == m_vociNascoste)
        return;
    m_vociNascoste = nascondi;
    emit vociNascosteChanged();
}

// The year is passed on by signal and not kept here, so choosing the same one again signals again.
void Menu::aggiornaAnnoContabile(int anno)
{
    m_home->setState(QStringLiteral("normal"));
    emit annoScelto(anno);
}

void Menu::apriContatti()
{
    // Calling an empty std::function throws, hence the test on the callback as well as on the
    // address.
    if (m_browser && !m_paginaSocial.isEmpty())
        m_browser(QUrl(m_paginaSocial));
}
