#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The user profile: the signed-in user's names, user name and e-mail, filled from the session's
// user record without a request, and a new password. The save ("UT72") needs the current password
// for a new user name or password; once the service has accepted it the user record carries the
// new values, and a new user name or password replaces the pair the app keeps for the automatic
// sign-in. Neither password is ever filled in, kept after the save, or written anywhere but the
// device keystore.
class ProfiloUtenteDettaglio : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "ProfiloUtenteDettaglio".
    QML_NAMED_ELEMENT(ProfiloUtenteDettaglioLogica)
    Q_PROPERTY(QString nome MEMBER m_nome NOTIFY campiChanged)
    Q_PROPERTY(QString cognome MEMBER m_cognome NOTIFY campiChanged)
    Q_PROPERTY(QString user MEMBER m_user NOTIFY campiChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY campiChanged)
    // The new password; empty keeps the one there is.
    Q_PROPERTY(QString password MEMBER m_password NOTIFY campiChanged)
    Q_PROPERTY(QString passwordAttuale MEMBER m_passwordAttuale NOTIFY campiChanged)

public:
    static inline const QString STATO_FORM = QStringLiteral("form");
    // The form's fields, each a property of this name and a parameter of the save.
    static const QStringList CAMPI;

    explicit ProfiloUtenteDettaglio(QObject* parent = nullptr);

    [[nodiscard]] QString campo(const QString& nome) const;
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Each activation: the fields from the session's user record, the passwords empty.
    Q_INVOKABLE void init();
    Q_INVOKABLE void salva();

signals:
    void campiChanged();

protected:
    [[nodiscard]] QVariantMap modulo() const override;

private:
    void dimenticaPassword();

    Richiesta m_xml;
    QString m_nome;
    QString m_cognome;
    QString m_user;
    QString m_email;
    QString m_password;
    QString m_passwordAttuale;
};
