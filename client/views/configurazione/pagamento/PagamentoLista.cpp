/*
 * Queries the payment methods and hands a tapped row's record, or an empty one, to the editor. The
 * answer's elements become maps in one stored list, and rows are then addressed by their index in
 * it. Opening a row and checking its owner read those stored records without a further query.
 */
#include "PagamentoLista.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "Navigatore.h"
#include "PagamentoDettaglio.h"
#include "Risposta.h"
#include "Utente.h"

namespace {
const QString kDettaglio = QStringLiteral("PagamentoDettaglio");
} // namespace

PagamentoLista::PagamentoLista(QObject* parent)
    : Schermata(parent)
{
}

void PagamentoLista::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    setState(STATO_ATTESA);
    m_xml.setAction(Config::ACTION_UT_MP_LIST);
    invia(
        m_xml, c->session()->UTENTE_URL,
        [this](const Risposta& risposta) {
            // Leaving the waiting state comes before the code check, so an answer with another
            // code also ends the wait; its rows are not read and the list keeps what it held.
            setState(STATO_LISTA);
            if (risposta.returnCod() != Config::ACTION_UT_MP_LIST) {
                mostraGuasto(Guasto());
                return;
            }
            QVariantList righe;
            for (const Elemento& e : risposta.lista("modalitaPagamento"))
                righe.append(e.toVariantMap());
            setLista(righe);
        },
        [this](const Guasto& guasto) {
            setState(STATO_LISTA);
            mostraGuasto(guasto);
        },
        // The list shows its own busy indicator in place of the rows.
        { .attesa = false });
}

void PagamentoLista::listChangeHandler(int riga)
{
    ContestoApp* c = contesto();
    // With three rows, indexes 0 to 2 pass; -1 or 3 opens nothing.
    if (!c || riga < 0 || riga >= m_lista.size())
        return;
    c->navigatore()->push(kDettaglio, m_lista.at(riga).toMap(), true);
}

void PagamentoLista::nuovo()
{
    if (ContestoApp* c = contesto())
        c->navigatore()->push(kDettaglio, {}, true);
}

bool PagamentoLista::soloLettura(int riga) const
{
    const ContestoApp* c = contesto();
    // A row that cannot be resolved counts as read-only, so doubt never presents it as editable.
    if (!c || riga < 0 || riga >= m_lista.size())
        return true;
    const Utente* utente = c->utente();
    return PagamentoDettaglio::diAltroProprietario(m_lista.at(riga).toMap(), utente ? utente->getId() : QString());
}

void PagamentoLista::setLista(const QVariantList& lista)
{
    m_lista = lista;
    emit listaChanged();
}
