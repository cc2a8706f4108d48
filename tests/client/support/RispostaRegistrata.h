#pragma once

#include "ReteRegistrata.h"

#include <QNetworkReply>

// One answer of the recording network: its body, or its fault, delivered on a later turn of the
// event loop (or when released, for a held one), as the real network does.
class RispostaRegistrata : public QNetworkReply {
    Q_OBJECT

public:
    RispostaRegistrata(ReteRegistrata* rete, QNetworkAccessManager::Operation op, const QNetworkRequest& request,
        const ReteRegistrata::Esito& esito);

    void concludi();
    void abort() override;
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    QPointer<ReteRegistrata> m_rete;
    ReteRegistrata::Esito m_esito;
    qint64 m_letti = 0;
};
