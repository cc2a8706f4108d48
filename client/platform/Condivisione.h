#pragma once

#include <QByteArray>
#include <QString>

// Handing a file the app has made (an e-invoice) to the device: the platform's share sheet, from
// which the user sends it on or keeps it. Where there is none, the file is kept in the user's
// downloads. The answer is where the file now is, for the user to see, or why it is not.
class Condivisione {
public:
    virtual ~Condivisione() = default;

    struct Esito {
        bool ok = false;
        QString percorso; // where the file was kept, when it was
        QString errore; // why not, for the user
    };

    // `nomeFile` is a plain file name, without any folder.
    [[nodiscard]] virtual Esito condividi(const QString& nomeFile, const QByteArray& contenuto, const QString& tipo)
        = 0;
};
