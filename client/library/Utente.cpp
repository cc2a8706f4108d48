/*
 * Fills a user record from a service answer and lets single fields be changed afterwards.
 * daRisposta() writes the members directly, while the setters serve later edits; of these, only
 * the two name setters compare the old value and emit a signal. Values are stored as the text
 * received, with no parsing or checking.
 */
#include "Utente.h"

#include "Risposta.h"

Utente::Utente(QObject* parent)
    : QObject(parent)
{
}

Utente* Utente::daRisposta(const Risposta& risposta, QObject* parent)
{
    // With a null parent the caller owns the record and must delete it.
    auto* u = new Utente(parent);
    const Elemento profilo = risposta.elemento("profilo");
    // Direct assignment emits no signals; nobody can be connected to an object that has not been
    // returned yet.
    u->m_id = profilo.testo("id");
    // The same element fills both m_id and m_idProfilo, which start equal and can then be changed
    // separately by their setters.
    u->m_idProfilo = profilo.testo("id");
    u->m_idUtente = profilo.testo("idUtente");
    u->m_idTipoProfilo = profilo.testo("idTipoProfilo");
    u->m_idTipoUtente = profilo.testo("idTipoUtente");
    u->m_desTipoProfilo = profilo.testo("desTipoProfilo");
    u->m_nome = profilo.testo("nome");
    u->m_cognome = profilo.testo("cognome");
    u->m_ragSociale = profilo.testo("ragSociale");
    u->m_idProfessione = profilo.testo("idProfessione");
    u->m_ivaID = profilo.testo("ivaID");
    // The percentages stay text, so an absent one is an empty string and not zero.
    u->m_cassaPercentuale = profilo.testo("cassaPercentuale");
    u->m_inpsPercentuale = profilo.testo("inpsPercentuale");
    u->m_raPercentuale = profilo.testo("raPercentuale");
    u->m_rpPercentuale = profilo.testo("rpPercentuale");
    u->m_idFoto = profilo.testo("idFoto");
    u->m_email = profilo.testo("email");
    u->m_password = profilo.testo("password");
    u->m_tagOwner = profilo.testo("tagOwner");
    // Read from the answer itself and not from the profile element, unlike the other fields.
    u->m_jSessionId = risposta.testo("jsessionid");
    u->m_pecUsa = profilo.testo("pecUsa");
    u->m_pecEmail = profilo.testo("pecEmail");
    u->m_payPalUsa = profilo.testo("payPalUsa");
    u->m_payPalEmail = profilo.testo("payPalAccount");
    u->m_idPeriodicitaIva = profilo.testo("idPeriodicitaIva");
    u->m_user = profilo.testo("user");
    return u;
}

// Like the other setters without a signal, this changes the record silently: a QML binding that
// called the getter is not evaluated again.
void Utente::setId(const QString& value)
{
    m_id = value;
}

void Utente::setIdProfilo(const QString& value)
{
    m_idProfilo = value;
}

void Utente::setIdUtente(const QString& value)
{
    m_idUtente = value;
}

void Utente::setIdTipoProfilo(const QString& value)
{
    m_idTipoProfilo = value;
}

void Utente::setIdTipoUtente(const QString& value)
{
    m_idTipoUtente = value;
}

void Utente::setDesTipoProfilo(const QString& value)
{
    m_desTipoProfilo = value;
}

void Utente::setNome(const QString& value)
{
    // Setting the same name again emits nothing, so a binding that writes the value back cannot
    // start a loop of notifications.
    if (value == m_nome)
        return;
    // Stored before the signal, so that a slot reading getNome() sees the new name.
    m_nome = value;
    emit nomeChanged();
}

void Utente::setCognome(const QString& value)
{
    // Same rule as in setNome(): an unchanged value is no change and stays silent.
    if (value == m_cognome)
        return;
    m_cognome = value;
    emit cognomeChanged();
}

void Utente::setRagSociale(const QString& value)
{
    m_ragSociale = value;
}

void Utente::setIdProfessione(const QString& value)
{
    m_idProfessione = value;
}

void Utente::setIvaId(const QString& value)
{
    m_ivaID = value;
}

// Takes any text; whoever computes with the percentage must convert it and deal with an empty or
// malformed value.
void Utente::setCassaPercentuale(const QString& value)
{
    m_cassaPercentuale = value;
}

void Utente::setInpsPercentuale(const QString& value)
{
    m_inpsPercentuale = value;
}

void Utente::setRaPercentuale(const QString& value)
{
    m_raPercentuale = value;
}

void Utente::setRpPercentuale(const QString& value)
{
    m_rpPercentuale = value;
}

void Utente::setIdFoto(const QString& value)
{
    m_idFoto = value;
}

void Utente::setEmail(const QString& value)
{
    m_email = value;
}

void Utente::setPassword(const QString& value)
{
    m_password = value;
}

void Utente::setTagOwner(const QString& value)
{
    m_tagOwner = value;
}

void Utente::setJSessionId(const QString& value)
{
    m_jSessionId = value;
}

void Utente::setPecUsa(const QString& value)
{
    m_pecUsa = value;
}

void Utente::setPecEmail(const QString& value)
{
    m_pecEmail = value;
}

void Utente::setPayPalUsa(const QString& value)
{
    m_payPalUsa = value;
}

void Utente::setPayPalEmail(const QString& value)
{
    m_payPalEmail = value;
}

void Utente::setIdPeriodicitaIva(const QString& value)
{
    m_idPeriodicitaIva = value;
}

void Utente::setUser(const QString& value)
{
    m_user = value;
}
