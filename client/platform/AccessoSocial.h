#pragma once

#include "ProfiloSocial.h"

#include <QObject>

// Social sign-in with Facebook, as the sign-in screen uses it. The application subscribes to the
// notifications (signed in, signed out, cancelled, failed) and does nothing on them; only the profile
// leads anywhere, to the Facebook sign-up.
class AccessoSocial : public QObject {
    Q_OBJECT

public:
    explicit AccessoSocial(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The provider can be used here and supports Facebook.
    [[nodiscard]] virtual bool disponibile() const = 0;
    // Signed in to the provider (a token that has not expired is held).
    [[nodiscard]] virtual bool collegato() const = 0;
    // Signs in, unless already signed in, with the read permissions "public_profile,email", then requests
    // the user's own profile. Does nothing when not available or while a sign-in is under way.
    virtual void accedi() = 0;
    // Signs out of the provider: the token is forgotten; nothing else changes.
    virtual void esci() = 0;

signals:
    // A failure answer of the provider gives no profile.
    void profiloRicevuto(const ProfiloSocial& profilo);
    void accessoEseguito();
    void uscitaEseguita();
    void accessoAnnullato();
    void accessoFallito();
};
