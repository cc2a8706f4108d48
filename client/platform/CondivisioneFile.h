#pragma once

#include "Condivisione.h"

// The desktop's share: the file is saved in a folder, the user's downloads unless another is
// given, replacing a file of the same name at once and whole (never half written).
class CondivisioneFile : public Condivisione {
public:
    explicit CondivisioneFile(QString cartella = QString());

    [[nodiscard]] Esito condividi(const QString& nomeFile, const QByteArray& contenuto, const QString& tipo) override;
    [[nodiscard]] QString cartella() const { return m_cartella; }

private:
    QString m_cartella;
};
