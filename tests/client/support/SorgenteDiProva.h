#pragma once

#include "SorgenteFoto.h"

#include <QByteArray>
#include <QString>

// The device's camera or photo library in tests: present or not, and answering each start with
// what the test set (a file's bytes and name, a cancellation or an error), after the event loop
// turns, as a device does.
class SorgenteDiProva : public SorgenteFoto {
    Q_OBJECT

public:
    enum class Esito { Consegna, Annulla, Errore };

    explicit SorgenteDiProva(bool presente = true, QObject* parent = nullptr);

    [[nodiscard]] bool disponibile() const override { return m_presente; }
    void avvia() override;

    Esito esito = Esito::Consegna;
    QByteArray dati;
    QString nome;
    int avvii = 0;

private:
    bool m_presente;
};
