#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The price-list entry editor: description, longer text, unit price and VAT rate of one entry
// (a row of the list), or of a new one (price "0", the user's default rate). Save ("LS02") and
// delete ("LS03", after a yes) pop back to the list, which queries afresh. A refused save shows
// the service's message and keeps the form as typed. No waiter: the editor stays usable while a
// request is under way, except that a save tapped meanwhile is ignored.
class ListinoDettaglio : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "ListinoDettaglio"; the logic takes another name.
    QML_NAMED_ELEMENT(ListinoDettaglioLogica)
    Q_PROPERTY(QString descrizione MEMBER m_descrizione NOTIFY campiChanged)
    Q_PROPERTY(QString testo MEMBER m_testo NOTIFY campiChanged)
    Q_PROPERTY(QString importo MEMBER m_importo NOTIFY campiChanged)
    // The VAT choice: its id ("-1" while none) and label.
    Q_PROPERTY(QString idIva READ idIva NOTIFY ivaChanged)
    Q_PROPERTY(QString desIva READ desIva NOTIFY ivaChanged)
    Q_PROPERTY(QVariantList ivaXCombo READ ivaXCombo NOTIFY ivaChanged)
    // The entry's id as text; empty for a new entry.
    Q_PROPERTY(QString idListino READ idListino NOTIFY idListinoChanged)
    Q_PROPERTY(bool cancellabile READ cancellabile NOTIFY idListinoChanged)
    Q_PROPERTY(bool azioniAperte READ azioniAperte WRITE setAzioniAperte NOTIFY azioniAperteChanged)

public:
    static inline const QString NESSUNA_IVA = QStringLiteral("-1");
    static inline const QString DOMANDA_CANCELLAZIONE = QStringLiteral("Vuoi procedere con la cancellazione?");

    explicit ListinoDettaglio(QObject* parent = nullptr);

    [[nodiscard]] QString idIva() const { return m_idIva; }
    [[nodiscard]] QString desIva() const { return m_desIva; }
    [[nodiscard]] QVariantList ivaXCombo() const { return m_ivaXCombo; }
    [[nodiscard]] QString idListino() const { return m_idListino; }
    [[nodiscard]] bool cancellabile() const { return !m_idListino.isEmpty(); }
    [[nodiscard]] bool azioniAperte() const { return m_azioniAperte; }
    void setAzioniAperte(bool aperte);
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // The first activation fills the form from the handed entry, or as a new entry.
    Q_INVOKABLE void init();
    Q_INVOKABLE void scegliIva(const QString& data, const QString& label);
    // Ignored while a save or deletion is under way.
    Q_INVOKABLE void salva();
    // Asks first; only yes sends the deletion.
    Q_INVOKABLE void cancella();

signals:
    void campiChanged();
    void ivaChanged();
    void idListinoChanged();
    void azioniAperteChanged();

protected:
    [[nodiscard]] QVariantMap modulo() const override;

private:
    // A save or deletion of this editor is under way.
    [[nodiscard]] bool inCorso() const;
    void inviaAzione(const QString& azione, const std::function<void(const Risposta&)>& fatto);
    void setIdListino(const QString& id);

    Richiesta m_xml;
    QString m_descrizione;
    QString m_testo;
    QString m_importo;
    QString m_idIva = NESSUNA_IVA;
    QString m_desIva;
    QVariantList m_ivaXCombo;
    QString m_idListino;
    bool m_azioniAperte = false;
    bool m_pronto = false;
};
