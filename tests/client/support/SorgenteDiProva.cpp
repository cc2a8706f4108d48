/*
 * Answers each avvia() with one signal chosen by esito, which is read when the zero timer fires,
 * so a value set just after the call still counts.
 */
#include "SorgenteDiProva.h"

#include <QTimer>

SorgenteDiProva::SorgenteDiProva(bool presente, QObject* parent)
    : SorgenteFoto(parent)
    , m_presente(presente)
{
}

void SorgenteDiProva::avvia()
{
    ++avvii;
    QTimer::singleShot(0, this, [this] {
        switch (esito) {
        case Esito::Consegna:
            emit consegnata(dati, nome);
            break;
        case Esito::Annulla:
            emit annullata();
            break;
        case Esito::Errore:
            emit errore();
            break;
        }
    });
}
