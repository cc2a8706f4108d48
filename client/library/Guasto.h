#pragma once

#include "Risposta.h"

#include <QString>

// Why a request brought no usable answer: the service could not be reached, it refused (a
// negative return_cod, usually with its own return_mes), or something else went wrong on the way
// (an HTTP error, a body that is no answer document).
class Guasto {
public:
    enum class Tipo {
        Irraggiungibile,
        Rifiuto,
        Errore,
    };

    Guasto() = default;
    Guasto(Tipo tipo, const QString& motivo, const Risposta& risposta = {});

    [[nodiscard]] Tipo tipo() const { return m_tipo; }
    // The technical reason, for no one to read but a developer.
    [[nodiscard]] QString motivo() const { return m_motivo; }
    // The refusal's answer; an invalid answer for the other kinds.
    [[nodiscard]] Risposta risposta() const { return m_risposta; }
    // What the user reads: the service's own message of a refusal, the unreachable-service text,
    // or `generico` for a fault that says nothing better.
    [[nodiscard]] QString testo(const QString& generico) const;

private:
    Tipo m_tipo = Tipo::Errore;
    QString m_motivo;
    Risposta m_risposta;
};
