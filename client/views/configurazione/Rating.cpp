/*
 * Opens the store page or a prefilled support message through the app context, with both addresses
 * built by static functions that depend only on their arguments.
 */
#include "Rating.h"

#include "ContestoApp.h"
#include "Settings.h"

Rating::Rating(QObject* parent)
    : Schermata(parent)
{
}

void Rating::vota()
{
    if (ContestoApp* c = contesto()) {
        const Settings& s = c->settings();
        c->apriIndirizzo(paginaStore(c->dispositivo(), s.iosStorePage, s.androidStorePage));
    }
}

void Rating::sendEmail()
{
    if (ContestoApp* c = contesto())
        c->apriIndirizzo(messaggio(c->settings().supportMailbox, OGGETTO_EMAIL, TESTO_EMAIL));
}

QUrl Rating::paginaStore(const QString& dispositivo, const QString& ios, const QString& android)
{
    return QUrl(dispositivo.startsWith(QLatin1String("IOS")) ? ios : android);
}

// Both encoded texts go into one arg() call, which fills the two places in a single pass: the
// "%2C" of a comma in the subject is not mistaken for the body's "%2".
QUrl Rating::messaggio(const QString& destinatario, const QString& oggetto, const QString& testo)
{
    QString righe = testo;
    // Existing CR LF pairs are first reduced to LF; otherwise "a\r\nb" would end up as "a\r\r\nb".
    righe.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(destinatario);
    // Percent-encoded by hand: a blank must not become "+", and "&" or "=" in a text must not
    // start another field.
    url.setQuery(QStringLiteral("subject=%1&body=%2")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(oggetto)),
                         QString::fromLatin1(QUrl::toPercentEncoding(righe))),
        QUrl::StrictMode);
    return url;
}
