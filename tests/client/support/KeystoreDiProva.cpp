#include "KeystoreDiProva.h"

#include <QTimer>

KeystoreDiProva::KeystoreDiProva(QObject* parent)
    : Keystore(parent)
{
}

void KeystoreDiProva::leggi()
{
    // What is stored when the answer goes out, as a store asked for before is answered first.
    QTimer::singleShot(0, this, [this] {
        if (m_coppia)
            emit letto(true, m_coppia->first, m_coppia->second);
        else
            emit letto(false, {}, {});
    });
}

void KeystoreDiProva::salva(const QString& user, const QString& password)
{
    ++m_salvataggi;
    QTimer::singleShot(0, this, [this, user, password] {
        m_coppia = std::make_pair(user, password);
        emit salvato(true);
    });
}

void KeystoreDiProva::cancella()
{
    QTimer::singleShot(0, this, [this] {
        m_coppia.reset();
        emit cancellato(true);
    });
}
