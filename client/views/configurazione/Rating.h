#pragma once

#include "Schermata.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The rating screen's logic: rating the app on the store page of the device's platform, or, for a
// user who is not satisfied, a new message to the support mailbox in the device's mail program.
// It talks to no service; after either action the screen stays where it is.
class Rating : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "Rating"; the logic takes another name.
    QML_NAMED_ELEMENT(RatingLogica)

public:
    static inline const QString OGGETTO_EMAIL = QStringLiteral("Quillora - Rating negativo ");
    static inline const QString TESTO_EMAIL
        = QStringLiteral("Quillora non ha soddisfatto le mie attese.\nA mio avviso dovreste lavorare su...");

    explicit Rating(QObject* parent = nullptr);

    // Opens the store page: the iOS one when the platform's version text begins with "IOS", the
    // Android one otherwise.
    Q_INVOKABLE void vota();
    // Opens the mail program on a new message to the support mailbox.
    Q_INVOKABLE void sendEmail();

    // The store page for a platform's version text.
    [[nodiscard]] static QUrl paginaStore(const QString& dispositivo, const QString& ios, const QString& android);
    // A mailto address for `destinatario` with subject and body, each encoded whole (a blank at the
    // end of the subject stays; line breaks are sent as CR LF, as mail addresses want them).
    [[nodiscard]] static QUrl messaggio(const QString& destinatario, const QString& oggetto, const QString& testo);
};
