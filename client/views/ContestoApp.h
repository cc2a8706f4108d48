#pragma once

#include "Servizio.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class AnnoContabile;
class Avviso;
class Condivisione;
class Config;
class MessageBoxLayer;
class Navigatore;
class Richiesta;
class Risposta;
class Settings;
class SorgenteFoto;
class QUrl;
class Utente;

// What a screen may use of the application: its service objects, the session's parameters, the
// shared waiter, the message boxes, the shell's brief notice, the content stack, the signed-in
// user and the session's lists. The application object implements it; a screen sees nothing else
// of it.
class ContestoApp {
public:
    virtual ~ContestoApp() = default;

    // A new service object on the application's network access, owned by `owner`, whose sends
    // take the shared waiter.
    [[nodiscard]] virtual Servizio* creaServizio(QObject* owner) const = 0;
    // Sets the session parameters (token, working user id) on a request object.
    virtual void impostaSessione(Richiesta& richiesta) const = 0;
    [[nodiscard]] virtual QString token() const = 0;
    [[nodiscard]] virtual QString idUtenteInLavorazione() const = 0;
    // A wait: the shared waiter shows while at least one is held.
    [[nodiscard]] virtual Servizio::Attesa attendi() = 0;
    [[nodiscard]] virtual MessageBoxLayer* messageBoxes() const = 0;
    // The shell's brief notice (a save the service accepted), which goes away by itself.
    [[nodiscard]] virtual Avviso* avviso() const = 0;
    // The content stack the screens live on.
    [[nodiscard]] virtual Navigatore* navigatore() const = 0;
    [[nodiscard]] virtual Utente* utente() const = 0;
    // Makes the user record of an answer that carries the stored profile (the billing profile's
    // save) the signed-in user: a new record replaces the old one as a whole.
    virtual void aggiornaUtente(const Risposta& risposta) = 0;
    // The user profile's save was accepted with a new user name or password: the sign-in pair kept
    // in the device keystore for the automatic sign-in becomes `user` with `password` (empty: the
    // password kept stays), so the next start signs in. A sign-in that kept no pair (a social one,
    // no keystore) stores nothing.
    virtual void aggiornaCredenziali(const QString& user, const QString& password) = 0;
    // The endpoints and the session's reference lists (VAT rates, payment methods, ...).
    [[nodiscard]] virtual Config* session() const = 0;
    [[nodiscard]] virtual int annoContabile() const = 0;
    // The menu's year selector, through which screens subscribe to a change of year.
    [[nodiscard]] virtual AnnoContabile* annoSelector() const = 0;
    [[nodiscard]] virtual QDateTime adesso() const = 0;
    // The window width in layout units; 0 while the application is not on screen.
    [[nodiscard]] virtual int getWith() const = 0;
    // The application's settings (store pages, support mailbox, web pages).
    [[nodiscard]] virtual const Settings& settings() const = 0;
    // The platform's version text ("IOS 17.2", "ANDROID 14").
    [[nodiscard]] virtual QString dispositivo() const = 0;
    // Opens an address outside the app: a web page in the browser, a store page, a mailto in the
    // mail program.
    virtual void apriIndirizzo(const QUrl& indirizzo) const = 0;
    // Hands a file the app made to the device (the share sheet; on the desktop, the downloads).
    [[nodiscard]] virtual Condivisione* condivisione() const = 0;
    // The device's camera and photo library, each null where the device has none.
    [[nodiscard]] virtual SorgenteFoto* fotocamera() const = 0;
    [[nodiscard]] virtual SorgenteFoto* archivioFoto() const = 0;
};

#define ContestoApp_iid "quillora.ContestoApp"
Q_DECLARE_INTERFACE(ContestoApp, ContestoApp_iid)
