#pragma once

#include "CredenzialiPrecedenti.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class DettaglioDocumento;
class Keystore;
class QNetworkAccessManager;
class QQuickView;
class ServiceProcess;

// The steps the end-to-end roads share: the demo account in a data folder, the shell drawn
// offscreen, a line typed into the drawn line entry, the open message boxes and a PDF read back
// as text. The steps use the test macros: after one, a road checks QTest::currentTestFailed().
namespace strada {

inline constexpr int kAttesa = 10000;

// Creates the demo account in the data folder the service will serve, and gives its pair.
void creaAccountDemo(const QString& cartellaDati, QString* utente, QString* password);

// A road's start: the demo account in the service's data folder (its pair given back), the service
// started (with `argomenti` on its command line), the keystore emptied, the Material style chosen.
void avvia(
    ServiceProcess& service, Keystore& keystore, QString* utente, QString* password, const QStringList& argomenti = {});

// The app as a user starts it against the road's service at `indirizzo`: the device's keystore,
// the earlier credentials kept in `cartella`, and the further devices of `piattaforma` (a share, a
// photo library). Used as the pointer it holds.
class App {
public:
    App(const QString& indirizzo, Keystore& keystore, const QString& cartella, QNetworkAccessManager& rete,
        QuilloraSmartphone::Piattaforma piattaforma = {});
    [[nodiscard]] QuilloraSmartphone* get() const { return m_app.get(); }
    QuilloraSmartphone* operator->() const { return m_app.get(); }

private:
    CredenzialiPrecedenti m_precedenti; // before the app, which keeps a pointer to it
    std::unique_ptr<QuilloraSmartphone> m_app;
};

// The shell drawn in that view for the app, started: it ends in the sign-in form or, when the
// keystore holds a pair, signed in.
void apriShell(QQuickView& view, QuilloraSmartphone* app);

// Signs in through the form (out first when the keystore's pair signed someone else in) and waits
// for the session's first answers.
void accedi(QuilloraSmartphone* app, const QString& utente, const QString& password);

// The logic of the drawn screen on top of the content stack, as its layout's `logica`.
template <typename T> T* logicaInCima(Navigatore* nav)
{
    QObject* vista = nav->currentItem();
    return vista ? vista->property("logica").value<T*>() : nullptr;
}

// A line typed into the drawn line entry and confirmed with its button; the editor on top again
// with one line more and its totals asked for.
void aggiungiRiga(Navigatore* nav, DettaglioDocumento* e, const QString& testo, const QString& prezzo,
    const QString& quantita, const QString& sconto);

// On the address book's picker on top: a new contact with those fields through its add button and
// the contact editor, saved, then picked from the list, which hands it to the editor beneath.
void scegliNuovoContatto(Navigatore* nav, const QMap<QString, QString>& campi);

// The open message boxes but the waiter, each as "title: text".
[[nodiscard]] QStringList messaggi(const QuilloraSmartphone* app);

// The body of a GET of that address when it answered 200 with that content type; empty otherwise.
[[nodiscard]] QByteArray scarica(QNetworkAccessManager& rete, const QString& indirizzo, const QString& tipo);

// A PDF's text as pdftotext reads it, every run of blanks made one space; empty when unreadable.
[[nodiscard]] QString testoPdf(const QByteArray& pdf);

} // namespace strada
