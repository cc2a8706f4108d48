#pragma once

#include "Keystore.h"

#include <QString>

#include <optional>
#include <utility>

// A device keystore in memory, answering as the real one does: later, by one signal per call, in
// the order of the calls. It can start with a stored pair, and it counts the stores.
class KeystoreDiProva : public Keystore {
    Q_OBJECT

public:
    explicit KeystoreDiProva(QObject* parent = nullptr);

    void leggi() override;
    void salva(const QString& user, const QString& password) override;
    void cancella() override;

    // The stored pair; none when nothing is stored.
    [[nodiscard]] std::optional<std::pair<QString, QString>> coppia() const { return m_coppia; }
    void setCoppia(const std::optional<std::pair<QString, QString>>& coppia) { m_coppia = coppia; }
    // How many stores were asked for.
    [[nodiscard]] int salvataggi() const { return m_salvataggi; }

private:
    std::optional<std::pair<QString, QString>> m_coppia;
    int m_salvataggi = 0;
};
