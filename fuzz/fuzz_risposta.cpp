// The client's answer parser: any body gives a valid answer or an invalid one with its reason;
// walking a valid one (every element, as QML sees it) reads nothing out of bounds.

#include "Risposta.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    QString errore;
    const Risposta risposta = Risposta::parse(body, &errore);
    if (!risposta.isValid()) {
        if (errore.isEmpty())
            std::abort();
        return 0;
    }
    (void)risposta.returnCod();
    (void)risposta.returnMes();
    (void)risposta.root().toVariantMap();
    return 0;
}
