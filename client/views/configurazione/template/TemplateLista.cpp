/*
 * Loads the templates of one document kind and opens the tapped one. The handed tipoDoc steers the
 * title, the request parameter and the answer element that is read, so the three must agree. Each
 * init sends the query again, and the state goes from waiting to list whichever callback runs.
 */
#include "TemplateLista.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "Navigatore.h"
#include "Risposta.h"

TemplateLista::TemplateLista(QObject* parent)
    : Schermata(parent)
{
}

QString TemplateLista::tipoDoc() const
{
    return dati().value(QStringLiteral("tipoDoc")).toString();
}

QString TemplateLista::elemento() const
{
    // Only "6" selects quotes; a missing or unknown kind falls back to invoices, as it does for
    // the title and the request in init.
    return tipoDoc() == TIPO_PREVENTIVO ? QStringLiteral("modelloPreventivo") : QStringLiteral("modelloFattura");
}

void TemplateLista::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    const QString titolo
        = tipoDoc() == TIPO_PREVENTIVO ? QStringLiteral("Modelli preventivo") : QStringLiteral("Modelli fattura");
    if (titolo != m_customTitle) {
        m_customTitle = titolo;
        emit customTitleChanged();
    }
    setState(STATO_ATTESA);
    m_xml.setAction(Config::ACTION_TP_LIST);
    // The list asks for its own kind only.
    m_xml.set(QStringLiteral("idTipoDocumento"), tipoDoc() == TIPO_PREVENTIVO ? TIPO_PREVENTIVO : TIPO_FATTURA);
    invia(
        m_xml, c->session()->TEMPLATE_URL,
        [this](const Risposta& risposta) {
            setState(STATO_LISTA);
            if (risposta.returnCod() != Config::ACTION_TP_LIST) {
                m_lista.clear();
                emit listaChanged();
                mostraGuasto(Guasto());
                return;
            }
            // Rows are gathered locally, then replace the old list with a single signal.
            QVariantList righe;
            for (const Elemento& e : risposta.lista(elemento().toLatin1().constData()))
                righe.append(e.toVariantMap());
            m_lista = righe;
            emit listaChanged();
        },
        [this](const Guasto& guasto) {
            setState(STATO_LISTA);
            mostraGuasto(guasto);
        },
        // The list shows its own busy indicator in place of the rows.
        { .attesa = false });
}

void TemplateLista::listChangeHandler(int riga)
{
    ContestoApp* c = contesto();
    if (!c || riga < 0 || riga >= m_lista.size())
        return;
    // The whole row travels as the record, because the sample page reads its id, idTipoDocumento,
    // nome and predefinito from there.
    c->navigatore()->push(QStringLiteral("TemplateDettaglio"), m_lista.at(riga).toMap(), true);
}
