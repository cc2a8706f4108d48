#pragma once

#include "PreviewDocumento.h"
#include "Richiesta.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A template's sample page ("TP07", loaded by address), fitted, zoomed and panned as the document
// preview is, with a confirm that makes the template the user's default of its kind ("TP08")
// and returns to the list. While the confirm is under way its button waits with a busy
// indicator of its own; a refusal shows the service's reason, a transport fault the standard
// text, and the page stays.
class TemplateDettaglio : public PreviewDocumento {
    Q_OBJECT
    // The layout of the same name is the QML type "TemplateDettaglio"; the logic takes another name.
    QML_NAMED_ELEMENT(TemplateDettaglioLogica)
    Q_PROPERTY(QString nome READ nome NOTIFY datiChanged)
    Q_PROPERTY(bool predefinito READ predefinito NOTIFY datiChanged)
    Q_PROPERTY(bool inConferma READ inConferma NOTIFY inConfermaChanged)

public:
    explicit TemplateDettaglio(QObject* parent = nullptr);

    [[nodiscard]] QString nome() const;
    [[nodiscard]] bool predefinito() const;
    [[nodiscard]] bool inConferma() const { return m_inConferma; }
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }
    // The sample page's address: the endpoint, the action, the session and the template's id.
    [[nodiscard]] QString indirizzoPagina() const;

    Q_INVOKABLE void init();
    Q_INVOKABLE void salva();

signals:
    void inConfermaChanged();

private:
    void setInConferma(bool valore);

    Richiesta m_xml;
    bool m_inConferma = false;
};
