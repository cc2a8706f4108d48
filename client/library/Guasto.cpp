/*
 * Picks the text shown for a failed request by its kind; the technical reason never enters it.
 */
#include "Guasto.h"

#include "Config.h"

Guasto::Guasto(Tipo tipo, const QString& motivo, const Risposta& risposta)
    : m_tipo(tipo)
    , m_motivo(motivo)
    , m_risposta(risposta)
{
}

QString Guasto::testo(const QString& generico) const
{
    switch (m_tipo) {
    case Tipo::Irraggiungibile:
        return Config::MSG_IRRAGGIUNGIBILE;
    case Tipo::Rifiuto: {
        // Trimmed first, so a message of blanks alone also gives `generico`.
        const QString messaggio = m_risposta.returnMes().trimmed();
        return messaggio.isEmpty() ? generico : messaggio;
    }
    case Tipo::Errore:
        break;
    }
    return generico;
}
