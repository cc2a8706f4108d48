#pragma once

#include "FormatoRighe.h"
#include "RigaDocumento.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Elemento;
class ContestoApp;

// A document editor's line table (`tabella`) and how it reacts to its rows: a tap on a row opens
// that line in the line entry, the add control opens an empty one, the line entry's "itemFattura"
// replaces the tapped line or is appended, the remove icon asks and then drops the line. Every
// change the user makes to the lines ends in `righeModificate`, on which the editor asks the
// service to recalculate; the table itself computes no document total.
//
// An editor may have no table at all (a new document before its first line): `haTabella` tells
// it apart from a table without lines, since the first sends no `item` and the second an empty one.
class RigheDocumentoModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool haTabella READ haTabella NOTIFY haTabellaChanged)
    Q_PROPERTY(int indiceSelezionato READ indiceSelezionato NOTIFY indiceSelezionatoChanged)

public:
    // The line entry the rows open, and the kind of the object it hands back.
    static inline const QString VISTA_DETTAGLIO = QStringLiteral("ItemDetail");

    // One role, `record`: the line's fields as a map (RigaDocumento::toVariantMap).
    enum Ruolo { RecordRole = Qt::UserRole + 1 };

    explicit RigheDocumentoModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The application whose content stack shows the line entry and whose layer shows the question.
    [[nodiscard]] QObject* app() const;
    void setApp(QObject* app);
    [[nodiscard]] int count() const { return int(m_righe.size()); }
    [[nodiscard]] bool haTabella() const { return m_haTabella; }
    // The row being edited in the line entry; -1 for none (a new line, or nothing open).
    [[nodiscard]] int indiceSelezionato() const { return m_indiceSelezionato; }
    [[nodiscard]] const QList<RigaDocumento>& righe() const { return m_righe; }

    // The lines of a loaded document (its `item` elements): the table holds them, in their order.
    void carica(const QList<Elemento>& items);
    void setRighe(const QList<RigaDocumento>& righe);
    // No table any more (and no line).
    void eliminaTabella();
    // Every line's `id` becomes "0", so that the service stores them as new lines (a proforma
    // turned into an invoice).
    void azzeraId();
    // The table in the row format, for `item`; an empty text for a table without lines. Editors
    // send it only when `haTabella` holds.
    [[nodiscard]] QString item(FormatoRighe::Ordine ordine = FormatoRighe::Vendita) const;

    // A line's fields as a map; an empty map out of range.
    Q_INVOKABLE [[nodiscard]] QVariantMap get(int riga) const;

    // "selectedItemEvent" of a row: remembers the row and pushes the line entry with its record.
    Q_INVOKABLE void apriRiga(int riga);
    // The add-line control: no row remembered, the line entry pushed with no data.
    Q_INVOKABLE void aggiungiRiga();
    // What the line entry handed back, read by the editor's gestioneRitornoVoceDettaglio. An
    // "itemFattura" object becomes a line: it replaces the remembered row or is appended (the
    // table is created if there was none); the remembered row is forgotten and `righeModificate`
    // goes out. Returns whether the object was a line; anything else changes nothing.
    Q_INVOKABLE bool gestioneRitorno(const QVariant& ritorno);
    // "removeItemEvent" of a row: a yes/no question titled "Attenzione"; yes forgets the
    // remembered row, removes the line and sends `righeModificate`, no changes nothing.
    Q_INVOKABLE void chiediRimozione(int riga);
    // Removes one line without asking; false out of range.
    bool rimuovi(int riga);

signals:
    void appChanged();
    void countChanged();
    void haTabellaChanged();
    void indiceSelezionatoChanged();
    // The user added, replaced or removed a line: the document's totals are the service's to redo.
    void righeModificate();

private:
    void setHaTabella(bool haTabella);
    void setIndiceSelezionato(int riga);
    void push(const QVariantMap& dati);

    QPointer<QObject> m_app;
    ContestoApp* m_contesto = nullptr;
    QList<RigaDocumento> m_righe;
    bool m_haTabella = false;
    int m_indiceSelezionato = -1;
};
