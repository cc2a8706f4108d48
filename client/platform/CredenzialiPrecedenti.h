#pragma once

#include <QObject>
#include <QString>

class Keystore;

// The one-time move of the sign-in pair out of the database file "quillora.db" that an earlier
// install left in the application's private data folder (table `USER`, text columns `user` and
// `password`). The first row's pair goes into the keystore, replacing any stored pair, and every
// row of the table is deleted so that the old password does not stay in the file.
class CredenzialiPrecedenti : public QObject {
    Q_OBJECT

public:
    // Looks in the application's private data folder (QStandardPaths::AppDataLocation).
    explicit CredenzialiPrecedenti(Keystore* keystore, QObject* parent = nullptr);
    CredenzialiPrecedenti(Keystore* keystore, const QString& cartella, QObject* parent = nullptr);

    [[nodiscard]] QString cartella() const { return m_cartella; }

    // Runs the move; later calls do nothing. Answers with `completato`, always later than the call: when the keystore
    // has answered, or at once when there was nothing to move. The rows are deleted whatever the
    // keystore answers; a pair whose rows cannot be deleted is not moved, so that a stale pair
    // cannot replace a newer one at every start.
    void sposta();

signals:
    // `spostato`: a pair was found, its rows deleted and the keystore stored it.
    void completato(bool spostato);

private:
    void concludi(bool spostato);

    Keystore* m_keystore;
    QString m_cartella;
    bool m_avviato = false;
};
