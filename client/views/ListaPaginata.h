#pragma once

#include "Guasto.h"
#include "Richiesta.h"
#include "RigheModel.h"
#include "Risposta.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ContestoApp;
class Servizio;

// The shared base of the list views that the service delivers page by page: the query start from
// the search box, the merge of each page into the rows, the next page asked for by pulling the
// list past its end, and the strip shown while pulling. A list view subclasses it and says where
// and what it asks (endpoint, action, row element, search parameters, extra parameters) and what a
// failure shows; the layout ListaPaginataView draws it. Each page is asked with what to do on its
// answer beside it; a new query drops the answers of the sends of the query before it.
//
// The pull is computed here from the list's geometry, which the layout hands over while the
// finger moves (trascinamento) and when it lifts (rilascio), so that it is testable undrawn.
class ListaPaginata : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each list view creates its own list")
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int pagina READ pagina NOTIFY paginaChanged)
    Q_PROPERTY(int pagine READ pagine NOTIFY pagineChanged)
    Q_PROPERTY(bool scroolToEndEnabled READ scroolToEndEnabled NOTIFY scroolToEndEnabledChanged)
    Q_PROPERTY(RigheModel* lista READ lista CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString testoRicerca READ testoRicerca WRITE setTestoRicerca NOTIFY testoRicercaChanged)
    Q_PROPERTY(bool loadingGroupVisible READ loadingGroupVisible NOTIFY loadingGroupVisibleChanged)
    Q_PROPERTY(qreal loadingGroupY READ loadingGroupY NOTIFY loadingGroupYChanged)

public:
    // For list views built in QML: the application comes later, through `app`.
    explicit ListaPaginata(QObject* parent = nullptr);
    ListaPaginata(QObject* app, QObject* parent);
    ~ListaPaginata() override;

    // The application object, which implements the screens' context.
    [[nodiscard]] QObject* app() const { return m_app; }
    // Creates the list's service object through the application. A list belongs to one
    // application for its whole life: once set, later values are ignored.
    void setApp(QObject* app);
    // The context the list works in; null until `app` is set.
    [[nodiscard]] ContestoApp* contesto() const;

    [[nodiscard]] int pagina() const { return m_pagina; }
    [[nodiscard]] int pagine() const { return m_pagine; }
    [[nodiscard]] bool scroolToEndEnabled() const { return m_scroolToEndEnabled; }
    [[nodiscard]] RigheModel* lista() const { return m_lista; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString testoRicerca() const { return m_testoRicerca; }
    void setTestoRicerca(const QString& testo);
    [[nodiscard]] bool loadingGroupVisible() const { return m_loadingGroupVisible; }
    // The strip's top, in the coordinates of the list's parent.
    [[nodiscard]] qreal loadingGroupY() const { return m_loadingGroupY; }

    // The list's request object and service object.
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }
    [[nodiscard]] Servizio* service() const { return m_service; }

    // Starts a query from page 1 with the search box's text (Enter in the box, the view shown,
    // a change of accounting year).
    Q_INVOKABLE void avviaRicerca();
    // Asks for the page after the last one asked, repeating the query's parameters.
    Q_INVOKABLE void loadNextPage();
    // Empties the list and goes back to page 1.
    Q_INVOKABLE void resetLista();
    // Merges an accepted page answer into the list: page "1" replaces what the list showed,
    // any other page is appended; the rows are the answer's elements named `rowElement`.
    void updateLista(const QString& rowElement, const Risposta& risposta);

    // The finger moves over the list: scroll position, natural content height and visible
    // height of the list, and the list's top in its parent.
    Q_INVOKABLE void trascinamento(qreal contentY, qreal contentHeight, qreal height, qreal top);
    // The finger lifts from the list.
    Q_INVOKABLE void rilascio(qreal contentY, qreal contentHeight, qreal height);

signals:
    void appChanged();
    void paginaChanged();
    void pagineChanged();
    void scroolToEndEnabledChanged();
    void busyChanged();
    void testoRicercaChanged();
    void loadingGroupVisibleChanged();
    void loadingGroupYChanged();

protected:
    // Where and what the list asks.
    [[nodiscard]] virtual QString endpoint() const = 0;
    [[nodiscard]] virtual QString action() const = 0;
    [[nodiscard]] virtual QString rowElement() const = 0;
    // The parameters that carry the search text, each the same text.
    [[nodiscard]] virtual QStringList parametriRicerca() const = 0;
    // Standing parameters of the query beside the session (the accounting year, a kind).
    virtual void parametriAggiuntivi(Richiesta& xml) const;
    // Whether a query empties the list when it starts, or only when its first page arrives.
    [[nodiscard]] virtual bool svuotaAllAvvio() const { return true; }
    // A refusal of the service (a negative code), and any other failure. By default both leave
    // the wait state and take the shared failure path (mostraGuasto).
    virtual void erroreRisposta(const Guasto& guasto);
    virtual void fallimento(const Guasto& guasto);

    // Sends the request as it stands, with the page wanted as `pagina`, as the first send of a new
    // query: from now on the answers of earlier sends are dropped. For lists whose first send
    // differs from avviaRicerca's (a list that asks page 0 on its first display).
    void inviaQuery();
    [[nodiscard]] Richiesta& richiesta() { return m_xml; }
    void setBusy(bool busy);
    // The shared failure path: an OK box "Attenzione" with the service's refusal message, the
    // unreachable service's text, or the standard failure text.
    void mostraGuasto(const Guasto& guasto);

private:
    // Sends the page wanted; the first page of a query drops the answers of every earlier send.
    void invia(bool inizioQuery);
    void setPagina(int pagina);
    void setPagine(int pagine);
    void setScroolToEndEnabled(bool abilitato);
    void setLoadingGroupVisible(bool visibile);
    void setLoadingGroupY(qreal y);
    // The part of the list pulled past its end, or nothing when no next page can be asked for.
    [[nodiscard]] std::optional<qreal> overscroll(qreal contentY, qreal contentHeight, qreal height) const;

    QPointer<QObject> m_app;
    ContestoApp* m_contesto = nullptr;
    Servizio* m_service = nullptr;
    RigheModel* m_lista;
    Richiesta m_xml;
    QString m_testoRicerca;
    int m_pagina = 0;
    int m_pagine = 1;
    bool m_scroolToEndEnabled = true;
    bool m_busy = false;
    bool m_loadingGroupVisible = false;
    qreal m_loadingGroupY = 0;
};
