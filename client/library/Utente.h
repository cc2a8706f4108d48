/*
 * Declares the user record that C++ code and QML share. QML can reach the fields in two ways: nome
 * and cognome are properties with change signals, while the rest are plain invokable getters and
 * setters that a binding cannot follow. Each field is a separate text, and the class keeps no
 * consistency between them.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A forward declaration is enough because daRisposta() takes the answer by reference; users of
// this header do not pull in its definition.
class Risposta;

// The signed-in user with the profile the service keeps for them. Built from one answer in one step;
// a new record replaces the old one as a whole. Only the name fields announce their changes.
class Utente : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built from the service's answers")
    Q_PROPERTY(QString nome READ getNome WRITE setNome NOTIFY nomeChanged)
    Q_PROPERTY(QString cognome READ getCognome WRITE setCognome NOTIFY cognomeChanged)

public:
    // Creates a record whose texts are all empty; daRisposta() starts from this state too.
    explicit Utente(QObject* parent = nullptr);

    // Reads every field from its element: `profilo`/<name> (`payPalEmail` from `payPalAccount`),
    // `jSessionId` from the root's `jsessionid`. An absent element gives an empty text.
    static Utente* daRisposta(const Risposta& risposta, QObject* parent = nullptr);

    // The getters return by value, so a text obtained earlier does not change when a setter runs
    // later.
    Q_INVOKABLE [[nodiscard]] QString getId() const { return m_id; }
    Q_INVOKABLE void setId(const QString& value);
    // Equal to getId() in a record fresh from daRisposta(); setId() and setIdProfilo() do not
    // update each other.
    Q_INVOKABLE [[nodiscard]] QString getIdProfilo() const { return m_idProfilo; }
    Q_INVOKABLE void setIdProfilo(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdUtente() const { return m_idUtente; }
    Q_INVOKABLE void setIdUtente(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdTipoProfilo() const { return m_idTipoProfilo; }
    Q_INVOKABLE void setIdTipoProfilo(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdTipoUtente() const { return m_idTipoUtente; }
    Q_INVOKABLE void setIdTipoUtente(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getDesTipoProfilo() const { return m_desTipoProfilo; }
    Q_INVOKABLE void setDesTipoProfilo(const QString& value);
    // Also the reader of the nome property, which QML re-reads when nomeChanged is emitted.
    Q_INVOKABLE [[nodiscard]] QString getNome() const { return m_nome; }
    Q_INVOKABLE void setNome(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getCognome() const { return m_cognome; }
    Q_INVOKABLE void setCognome(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getRagSociale() const { return m_ragSociale; }
    Q_INVOKABLE void setRagSociale(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdProfessione() const { return m_idProfessione; }
    Q_INVOKABLE void setIdProfessione(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIvaId() const { return m_ivaID; }
    Q_INVOKABLE void setIvaId(const QString& value);
    // This and the three percentages below are texts: convert them before calculating, and expect
    // an empty one when the answer had no such element.
    Q_INVOKABLE [[nodiscard]] QString getCassaPercentuale() const { return m_cassaPercentuale; }
    Q_INVOKABLE void setCassaPercentuale(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getInpsPercentuale() const { return m_inpsPercentuale; }
    Q_INVOKABLE void setInpsPercentuale(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getRaPercentuale() const { return m_raPercentuale; }
    Q_INVOKABLE void setRaPercentuale(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getRpPercentuale() const { return m_rpPercentuale; }
    Q_INVOKABLE void setRpPercentuale(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdFoto() const { return m_idFoto; }
    Q_INVOKABLE void setIdFoto(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getEmail() const { return m_email; }
    Q_INVOKABLE void setEmail(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getPassword() const { return m_password; }
    Q_INVOKABLE void setPassword(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getTagOwner() const { return m_tagOwner; }
    Q_INVOKABLE void setTagOwner(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getJSessionId() const { return m_jSessionId; }
    Q_INVOKABLE void setJSessionId(const QString& value);
    // A text and not a boolean. In QML any non-empty string counts as true, even "0" or "false",
    // so compare the value and do not test it directly.
    Q_INVOKABLE [[nodiscard]] QString getPecUsa() const { return m_pecUsa; }
    Q_INVOKABLE void setPecUsa(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getPecEmail() const { return m_pecEmail; }
    Q_INVOKABLE void setPecEmail(const QString& value);
    // Text like getPecUsa(), with the same care needed in conditions.
    Q_INVOKABLE [[nodiscard]] QString getPayPalUsa() const { return m_payPalUsa; }
    Q_INVOKABLE void setPayPalUsa(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getPayPalEmail() const { return m_payPalEmail; }
    Q_INVOKABLE void setPayPalEmail(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getIdPeriodicitaIva() const { return m_idPeriodicitaIva; }
    Q_INVOKABLE void setIdPeriodicitaIva(const QString& value);
    Q_INVOKABLE [[nodiscard]] QString getUser() const { return m_user; }
    Q_INVOKABLE void setUser(const QString& value);

signals:
    // Emitted by setNome() only when the text really differs, after it is stored; daRisposta()
    // does not emit it.
    void nomeChanged();
    void cognomeChanged();

private:
    // Adding a field takes a member here, an accessor pair above and a line in daRisposta();
    // without that line it stays empty in records built from an answer.
    QString m_id;
    QString m_idProfilo;
    QString m_idUtente;
    QString m_idTipoProfilo;
    QString m_idTipoUtente;
    QString m_desTipoProfilo;
    // Once the record is in use, change this and m_cognome through their setters, since a direct
    // assignment would leave QML bindings showing the old name.
    QString m_nome;
    QString m_cognome;
    QString m_ragSociale;
    QString m_idProfessione;
    QString m_ivaID;
    QString m_cassaPercentuale;
    QString m_inpsPercentuale;
    QString m_raPercentuale;
    QString m_rpPercentuale;
    QString m_idFoto;
    QString m_email;
    QString m_password;
    QString m_tagOwner;
    // The one member here that is not filled from the profile element.
    QString m_jSessionId;
    QString m_pecUsa;
    QString m_pecEmail;
    QString m_payPalUsa;
    QString m_payPalEmail;
    QString m_idPeriodicitaIva;
    QString m_user;
};
