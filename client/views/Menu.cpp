/*
 * Keeps the menu as one constant table and serves it in two ways: voci() turns it into the list
 * the layout draws, and pagina() looks a key up in it to find the view to open and its data
 * object. A chosen key passes through visualizzaPagina(), which sets the Home to its normal state,
 * then either signs out or pushes the view on the Home's navigator. A chosen year leaves as a
 * signal and the social page goes to the browser callback.
 */
#include "Menu.h"

#include "Home.h"
#include "Navigatore.h"

#include <QUrl>

namespace {
// One row of the table. An empty sezione means the row continues the group above it: Proforma, for
// example, stays under Documenti.
struct Voce {
    const char* chiave;
    const char* titolo;
    const char* sezione;
    const char* vista; // the view the key opens; empty for the entries that open none
    const char* tipoDoc; // the data object's `tipoDoc`, when it has one
    const char* tipo;
};

// In the menu's order.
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

QVariantList Menu::voci() const
{
    QVariantList out;
    for (const Voce& v : kVoci) {
        // Titles and sections are decoded as UTF-8 because they hold accented letters
        // ("Modalità"); Latin-1 would show each of those as two wrong characters. Keys and types
        // are plain ASCII.
        out.append(QVariantMap {
            { QStringLiteral("chiave"), QString::fromLatin1(v.chiave) },
            { QStringLiteral("titolo"), QString::fromUtf8(v.titolo) },
            { QStringLiteral("sezione"), QString::fromUtf8(v.sezione) },
            { QStringLiteral("tipo"), QString::fromLatin1(v.tipo) },
        });
    }
    return out;
}

// Both pointers must be valid; they are written only on a match. Two keys may share a view and
// differ in tipoDoc: TemplateFattura and TemplatePreventivo both give TemplateLista, with "1" and
// "6".
bool Menu::pagina(const QString& chiave, QString* vista, QVariantMap* dati)
{
    for (const Voce& v : kVoci) {
        // Rows without a view are passed over, so neither the empty key of "Seguici" nor the
        // sign-out key counts as a page.
        if (*v.vista == '\0' || chiave != QLatin1String(v.chiave))
            continue;
        *vista = QString::fromLatin1(v.vista);
        // A map the caller reuses must not carry the tipoDoc of an earlier entry into a view that
        // has none.
        dati->clear();
        if (v.tipoDoc)
            dati->insert(QStringLiteral("tipoDoc"), QString::fromLatin1(v.tipoDoc));
        return true;
    }
    return false;
}

void Menu::visualizzaPagina(const QString& chiave)
{
    m_home->setState(QStringLiteral("normal"));
    // Sign-out has to be caught before the lookup: its row names no view, so pagina() would return
    // false and nothing would happen.
    if (chiave == QLatin1String(CHIAVE_USCITA)) {
        if (m_esci)
            m_esci();
        return;
    }
    QString vista;
    QVariantMap dati;
    if (pagina(chiave, &vista, &dati))
        m_home->rightNav()->push(vista, dati, true);
}

void Menu::nascondiItem(bool nascondi)
{
    if (nascondi == m_vociNascoste)
        return;
    m_vociNascoste = nascondi;
    emit vociNascosteChanged();
}

void Menu::aggiornaAnnoContabile(int anno)
{
    m_home->setState(QStringLiteral("normal"));
    // The year itself is not stored here; whoever is connected to the signal applies it.
    emit annoScelto(anno);
}

void Menu::apriContatti()
{
    // Calling an empty std::function throws, so a menu built without a browser callback, or
    // without a page address, does nothing here.
    if (m_browser && !m_paginaSocial.isEmpty())
        m_browser(QUrl(m_paginaSocial));
}
