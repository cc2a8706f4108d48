#pragma once

#include "Keystore.h"

// The keystore on QtKeychain: one entry of the service "Quillora" holds the pair, packed as a small
// JSON object so that a user name may contain any character. There is never a plain-text fallback:
// where the platform's storage fails, the call fails.
class QtKeychainKeystore : public Keystore {
    Q_OBJECT

public:
    explicit QtKeychainKeystore(QObject* parent = nullptr);

    void leggi() override;
    void salva(const QString& user, const QString& password) override;
    void cancella() override;
};
