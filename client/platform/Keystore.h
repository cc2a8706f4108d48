#pragma once

#include <QObject>
#include <QString>

// The device's protected credential storage, holding at most one sign-in pair. Every call is
// answered later by exactly one signal, never from inside the call, and calls are answered in the
// order they were made. A keystore that cannot be used (no backend, locked, access denied) answers
// "not found" or "not ok"; the caller then simply has no automatic sign-in.
class Keystore : public QObject {
    Q_OBJECT

public:
    explicit Keystore(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // Answers with `letto`; `trovato` is false when nothing is stored or the storage failed.
    virtual void leggi() = 0;
    // Stores the pair in place of any stored one; answers with `salvato`.
    virtual void salva(const QString& user, const QString& password) = 0;
    // Deletes the stored pair; answers with `cancellato`, ok also when nothing was stored.
    virtual void cancella() = 0;

signals:
    void letto(bool trovato, const QString& user, const QString& password);
    void salvato(bool ok);
    void cancellato(bool ok);
};
