#include "ListaPaginata.h"

#include "Config.h"
#include "ContestoApp.h"
#include "MessageBox.h"
#include "Servizio.h"

namespace {
const QString kPagina = QStringLiteral("pagina");
// The kind of every send of the list's queries.
const QString kQuery = QStringLiteral("query");
}

ListaPaginata::ListaPaginata(QObject* parent)
    : QObject(parent)
    , m_lista(new RigheModel(this))
{
}

ListaPaginata::ListaPaginata(QObject* app, QObject* parent)
    : ListaPaginata(parent)
{
    setApp(app);
}

ListaPaginata::~ListaPaginata() = default;

void ListaPaginata::setApp(QObject* app)
{
    if (m_app || !app)
        return;
    auto* contesto = qobject_cast<ContestoApp*>(app);
    if (!contesto)
        return;
    m_app = app;
    m_contesto = contesto;
    m_service = contesto->creaServizio(this);
    emit appChanged();
}

ContestoApp* ListaPaginata::contesto() const
{
    return m_app ? m_contesto : nullptr;
}

void ListaPaginata::setTestoRicerca(const QString& testo)
{
    if (testo == m_testoRicerca)
        return;
    m_testoRicerca = testo;
    emit testoRicercaChanged();
}

void ListaPaginata::avviaRicerca()
{
    if (!m_service)
        return;
    setBusy(true);
    // The text goes as typed: blanks are a search too. An empty box searches for everything.
    for (const QString& nome : parametriRicerca()) {
        if (m_testoRicerca.isEmpty())
            m_xml.clear(nome);
        else
            m_xml.set(nome, m_testoRicerca);
    }
    if (svuotaAllAvvio())
        resetLista();
    else
        setPagina(1);
    inviaQuery();
}

void ListaPaginata::inviaQuery()
{
    ContestoApp* c = contesto();
    if (!m_service || !c)
        return;
    // The query's standing parameters are written here only, so that every next page repeats
    // exactly the query it continues.
    m_service->setUrl(endpoint());
    m_xml.setAction(action());
    c->impostaSessione(m_xml);
    parametriAggiuntivi(m_xml);
    invia(true);
}

void ListaPaginata::invia(bool inizioQuery)
{
    m_xml.set(kPagina, QString::number(m_pagina));
    // The list shows its own wait (busy), not the shared waiter.
    m_service->invia(
        m_xml, m_service->url(), this,
        [this](const Risposta& risposta) {
            setBusy(false);
            updateLista(rowElement(), risposta);
        },
        [this](const Guasto& guasto) {
            if (guasto.tipo() == Guasto::Tipo::Rifiuto)
                erroreRisposta(guasto);
            else
                fallimento(guasto);
        },
        { .tipo = kQuery, .ultimaVince = inizioQuery, .attesa = false });
}

void ListaPaginata::loadNextPage()
{
    if (!m_service)
        return;
    setPagina(m_pagina + 1);
    invia(false);
}

void ListaPaginata::resetLista()
{
    m_lista->clear();
    setPagina(1);
}

void ListaPaginata::updateLista(const QString& rowElement, const Risposta& risposta)
{
    const QString paginaRisposta = risposta.testo("pagina");
    if (paginaRisposta == QLatin1String("1"))
        resetLista();
    setPagina(paginaRisposta.toInt());
    setPagine(risposta.testo("pagine").toInt());
    const QList<Elemento> righe = risposta.lista(rowElement.toUtf8().constData());
    // A page without rows keeps what the list has and leaves the latch alone.
    if (righe.isEmpty())
        return;
    m_lista->append(righe);
    setScroolToEndEnabled(true);
}

std::optional<qreal> ListaPaginata::overscroll(qreal contentY, qreal contentHeight, qreal height) const
{
    // A list that does not fill its height cannot be pulled past its end: its end position would
    // be negative and any touch would count as a pull.
    if (m_pagina >= m_pagine || contentHeight <= height)
        return std::nullopt;
    return contentY - (contentHeight - height);
}

void ListaPaginata::trascinamento(qreal contentY, qreal contentHeight, qreal height, qreal top)
{
    const std::optional<qreal> oltre = overscroll(contentY, contentHeight, height);
    if (!oltre || *oltre <= 0) {
        setLoadingGroupVisible(false);
        return;
    }
    // Placed before it is shown, so that it never appears where it was at the last pull.
    setLoadingGroupY(top + height - *oltre);
    setLoadingGroupVisible(true);
}

void ListaPaginata::rilascio(qreal contentY, qreal contentHeight, qreal height)
{
    // The strip shows a pull in progress; once the finger is up there is none.
    setLoadingGroupVisible(false);
    const std::optional<qreal> oltre = overscroll(contentY, contentHeight, height);
    if (!oltre || *oltre <= 0)
        return;
    const bool chiedi = m_scroolToEndEnabled;
    // Cleared before asking: only an appended page sets it again, so one pull asks one page.
    setScroolToEndEnabled(false);
    if (chiedi)
        loadNextPage();
}

void ListaPaginata::parametriAggiuntivi(Richiesta& xml) const
{
    Q_UNUSED(xml);
}

void ListaPaginata::erroreRisposta(const Guasto& guasto)
{
    setBusy(false);
    mostraGuasto(guasto);
}

void ListaPaginata::fallimento(const Guasto& guasto)
{
    setBusy(false);
    mostraGuasto(guasto);
}

void ListaPaginata::mostraGuasto(const Guasto& guasto)
{
    if (ContestoApp* c = contesto())
        MessageBox::show(
            c->messageBoxes(), MessageBox::MB_OK, QStringLiteral("Attenzione"), guasto.testo(Config::MSG_000));
}

void ListaPaginata::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void ListaPaginata::setPagina(int pagina)
{
    if (pagina == m_pagina)
        return;
    m_pagina = pagina;
    emit paginaChanged();
}

void ListaPaginata::setPagine(int pagine)
{
    if (pagine == m_pagine)
        return;
    m_pagine = pagine;
    emit pagineChanged();
}

void ListaPaginata::setScroolToEndEnabled(bool abilitato)
{
    if (abilitato == m_scroolToEndEnabled)
        return;
    m_scroolToEndEnabled = abilitato;
    emit scroolToEndEnabledChanged();
}

void ListaPaginata::setLoadingGroupVisible(bool visibile)
{
    if (visibile == m_loadingGroupVisible)
        return;
    m_loadingGroupVisible = visibile;
    emit loadingGroupVisibleChanged();
}

void ListaPaginata::setLoadingGroupY(qreal y)
{
    if (y == m_loadingGroupY)
        return;
    m_loadingGroupY = y;
    emit loadingGroupYChanged();
}
