#pragma once

#include "ListaPaginata.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Risposta;
class Richiesta;

// What the client list and the supplier list share: the query of one kind of contact searched by
// name and e-mail, the two modes (browse, or picker when the handed object's isSelectedEvent is
// true), opening the contact editor on a row or for a new contact, and the object handed back when
// the list is popped. The twins only say which kind they list and how they name what they return.
class RubricaLista : public ListaPaginata {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each address-book list names its own kind")
    Q_PROPERTY(QVariantMap dati READ dati WRITE setDati NOTIFY datiChanged)
    Q_PROPERTY(bool isSelectedEvent READ isSelectedEvent NOTIFY datiChanged)

public:
    explicit RubricaLista(QObject* parent = nullptr);
    RubricaLista(QObject* app, QObject* parent);

    // The object the list was pushed with.
    [[nodiscard]] QVariantMap dati() const { return m_dati; }
    void setDati(const QVariantMap& dati);
    // Picker mode: a row tapped pops the list and hands its record back.
    [[nodiscard]] bool isSelectedEvent() const;

    // Each activation, also when the editor above pops: the current search again, from page 1.
    Q_INVOKABLE void init();
    // A row tapped: handed back at once in picker mode, opened in the editor otherwise.
    Q_INVOKABLE void listChangeHandler(int riga);
    // The add button: the editor with a new contact of the list's kind.
    Q_INVOKABLE void nuovoContatto();
    // Asked by the content stack on pop: the tapped record with tipologiaDati, or an empty object.
    Q_INVOKABLE [[nodiscard]] QVariant createReturnObject() const;

    // "1" for clients, "2" for suppliers: the query's idTipo and a new contact's tipoId.
    [[nodiscard]] virtual QString idTipo() const = 0;
    // The kind written into the returned object.
    [[nodiscard]] virtual QString tipologiaDati() const = 0;

signals:
    void datiChanged();

protected:
    [[nodiscard]] QString endpoint() const override;
    [[nodiscard]] QString action() const override;
    [[nodiscard]] QString rowElement() const override;
    [[nodiscard]] QStringList parametriRicerca() const override;
    void parametriAggiuntivi(Richiesta& xml) const override;
    // The rows on screen stay until the first page of the new query replaces them.
    [[nodiscard]] bool svuotaAllAvvio() const override { return false; }
    // An error code leaves the list waiting until the next query.
    void erroreRisposta(const Guasto& guasto) override;

private:
    void apriDettaglio(const QVariantMap& record);

    QVariantMap m_dati;
    // Set only by a tap in picker mode, right before the list pops itself: any other pop (the
    // back button) hands back an empty object.
    QVariantMap m_ritorno;
};
