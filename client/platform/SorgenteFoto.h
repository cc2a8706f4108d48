#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Where a new attachment comes from on the device: the camera (one still photo) or the photo
// library (one chosen picture, or a PDF). `avvia` starts it; it answers with exactly one of
// `consegnata` (the file's bytes and its name), `annullata` (the user gave up) or `errore`.
class SorgenteFoto : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the device has one.
    [[nodiscard]] virtual bool disponibile() const = 0;
    virtual void avvia() = 0;

signals:
    void consegnata(const QByteArray& dati, const QString& nome);
    void annullata();
    void errore();
};
