#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Elemento;

// The contact editor: one client or supplier as a form of sixteen fields. It loads the handed
// contact ("CO54") when it becomes active, or shows an empty form for a new one; saves ("CO51",
// with the shell's brief notice) and deletes ("CO52", after a yes) and then pops back to the list,
// which queries again. Its unsaved changes are the fields that differ from the loaded contact or
// the empty form.
class RubricaDettaglio : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "RubricaDettaglio"; the logic takes another name.
    QML_NAMED_ELEMENT(RubricaDettaglioLogica)
    Q_PROPERTY(QString titolo READ titolo NOTIFY identitaChanged)
    Q_PROPERTY(QString idContatto READ idContatto NOTIFY identitaChanged)
    Q_PROPERTY(QString idGruppo READ idGruppo NOTIFY identitaChanged)
    Q_PROPERTY(QString tipoId READ tipoId NOTIFY identitaChanged)
    Q_PROPERTY(bool isNewContatto READ isNewContatto NOTIFY identitaChanged)
    // Only a contact the service holds can be deleted.
    Q_PROPERTY(bool cancellabile READ cancellabile NOTIFY identitaChanged)
    // The actions drop-down (save, delete) in the action bar.
    Q_PROPERTY(bool azioniAperte READ azioniAperte WRITE setAzioniAperte NOTIFY azioniAperteChanged)
    Q_PROPERTY(QString ragSociale MEMBER m_ragSociale NOTIFY campiChanged)
    Q_PROPERTY(QString riferimento MEMBER m_riferimento NOTIFY campiChanged)
    Q_PROPERTY(QString indirizzo MEMBER m_indirizzo NOTIFY campiChanged)
    Q_PROPERTY(QString cap MEMBER m_cap NOTIFY campiChanged)
    Q_PROPERTY(QString citta MEMBER m_citta NOTIFY campiChanged)
    Q_PROPERTY(QString paese MEMBER m_paese NOTIFY campiChanged)
    Q_PROPERTY(QString piva MEMBER m_piva NOTIFY campiChanged)
    Q_PROPERTY(QString codFiscale MEMBER m_codFiscale NOTIFY campiChanged)
    // The client's e-invoice delivery: the recipient code of the exchange system and the PEC.
    Q_PROPERTY(QString codiceDestinatario MEMBER m_codiceDestinatario NOTIFY campiChanged)
    Q_PROPERTY(QString pec MEMBER m_pec NOTIFY campiChanged)
    Q_PROPERTY(QString telefono MEMBER m_telefono NOTIFY campiChanged)
    Q_PROPERTY(QString cellulare MEMBER m_cellulare NOTIFY campiChanged)
    Q_PROPERTY(QString fax MEMBER m_fax NOTIFY campiChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY campiChanged)
    Q_PROPERTY(QString web MEMBER m_web NOTIFY campiChanged)
    Q_PROPERTY(QString nota MEMBER m_nota NOTIFY campiChanged)

public:
    static inline const QString STATO_FORM = QStringLiteral("form");
    // The form's fields, in the form's order; each is a property of this name and travels under
    // it in the save request and in the `contatto` of the answers.
    static const QStringList CAMPI;

    explicit RubricaDettaglio(QObject* parent = nullptr);

    // The handed record (`dati`) is a row of the list, or a new contact holding only tipoId. It
    // gives the identity of the contact on screen.

    [[nodiscard]] QString titolo() const;
    [[nodiscard]] QString idContatto() const { return m_idContatto; }
    [[nodiscard]] QString idGruppo() const { return m_idGruppo; }
    [[nodiscard]] QString tipoId() const { return m_tipoId; }
    [[nodiscard]] bool isNewContatto() const { return m_isNewContatto; }
    [[nodiscard]] bool cancellabile() const { return !m_idContatto.isEmpty(); }
    [[nodiscard]] bool azioniAperte() const { return m_azioniAperte; }
    void setAzioniAperte(bool aperte);
    // One form field by its name; empty for a name that is not a field.
    [[nodiscard]] QString campo(const QString& nome) const;
    void setCampo(const QString& nome, const QString& valore);

    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Each activation: the load of a contact with an id, the empty form for a new one.
    Q_INVOKABLE void init();
    Q_INVOKABLE void salva();
    // Asks first; only yes sends the deletion.
    Q_INVOKABLE void cancella();

signals:
    void identitaChanged();
    void azioniAperteChanged();
    void campiChanged();

protected:
    void datiImpostati() override;
    [[nodiscard]] QVariantMap modulo() const override;

private:
    // Sends one of the contact's actions; a fault shows the form again (`mostraForm`) and the
    // failure.
    void inviaAzione(const QString& azione, Servizio::SuRisultato suRisultato, bool mostraForm);
    // Takes the contact of an answer; false, with the failure shown, when the answer has none.
    bool contattoDi(const Risposta& risposta, Elemento& contatto);
    void setIdentita(const QString& id, const QString& idGruppo, const QString& tipoId);
    void setIsNewContatto(bool nuovo);
    void riempi(const Elemento& contatto);

    Richiesta m_xml;
    QString m_idContatto;
    QString m_idGruppo;
    QString m_tipoId;
    bool m_isNewContatto = true;
    bool m_azioniAperte = false;

    QString m_ragSociale;
    QString m_riferimento;
    QString m_indirizzo;
    QString m_cap;
    QString m_citta;
    QString m_paese;
    QString m_piva;
    QString m_codFiscale;
    QString m_codiceDestinatario;
    QString m_pec;
    QString m_telefono;
    QString m_cellulare;
    QString m_fax;
    QString m_email;
    QString m_web;
    QString m_nota;
};
