#pragma once

#include "ListaPaginata.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The price list, searched by description and text ("LS01"), page by page. From the menu it keeps
// the catalogue: a row opens the entry editor, the add button a new entry. Pushed with
// isSelectedEvent it is the line entry's picker: a tapped row pops the list and hands the entry
// back with tipologiaDati "listino"; the add button and Back hand back an empty object. The list
// is not kept while covered, so after the editor it comes back with an empty search box.
class ListinoLista : public ListaPaginata {
    Q_OBJECT
    // The layout of the same name is the QML type "ListinoLista"; the logic takes another name.
    QML_NAMED_ELEMENT(ListinoListaLogica)
    Q_PROPERTY(QVariantMap dati READ dati WRITE setDati NOTIFY datiChanged)
    Q_PROPERTY(bool isSelectedEvent READ isSelectedEvent NOTIFY datiChanged)

public:
    static inline const QString TIPOLOGIA = QStringLiteral("listino");

    explicit ListinoLista(QObject* parent = nullptr);
    ListinoLista(QObject* app, QObject* parent);

    [[nodiscard]] QVariantMap dati() const { return m_dati; }
    void setDati(const QVariantMap& dati);
    [[nodiscard]] bool isSelectedEvent() const;

    // Each activation: the query from page 1 with the search box as it is (empty on a new list).
    Q_INVOKABLE void init();
    // A row tapped (riga >= 0) or the add button (riga -1).
    Q_INVOKABLE void apriDettaglio(int riga);
    // Asked by the content stack on pop: the tapped entry with tipologiaDati, or an empty object.
    Q_INVOKABLE [[nodiscard]] QVariant createReturnObject() const;

signals:
    void datiChanged();

protected:
    [[nodiscard]] QString endpoint() const override;
    [[nodiscard]] QString action() const override;
    [[nodiscard]] QString rowElement() const override { return TIPOLOGIA; }
    [[nodiscard]] QStringList parametriRicerca() const override;

private:
    QVariantMap m_dati;
    // Set only by a tap on a row in picker mode, right before the list pops itself.
    QVariantMap m_ritorno;
};
