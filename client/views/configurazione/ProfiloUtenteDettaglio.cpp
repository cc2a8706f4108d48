#include "ProfiloUtenteDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "Utente.h"

namespace {
const QString kPassword = QStringLiteral("password");
const QString kPasswordAttuale = QStringLiteral("passwordAttuale");
} // namespace

const QStringList ProfiloUtenteDettaglio::CAMPI = { QStringLiteral("nome"), QStringLiteral("cognome"),
    QStringLiteral("user"), QStringLiteral("email"), kPassword, kPasswordAttuale };

ProfiloUtenteDettaglio::ProfiloUtenteDettaglio(QObject* parent)
    : Schermata(parent)
{
}

QString ProfiloUtenteDettaglio::campo(const QString& nome) const
{
    return CAMPI.contains(nome) ? property(nome.toUtf8().constData()).toString() : QString();
}

void ProfiloUtenteDettaglio::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    if (const Utente* u = c->utente()) {
        m_nome = u->getNome();
        m_cognome = u->getCognome();
        m_user = u->getUser();
        m_email = u->getEmail();
    }
    m_password.clear();
    m_passwordAttuale.clear();
    emit campiChanged();
    fissaModulo();
    setState(STATO_FORM);
}

void ProfiloUtenteDettaglio::salva()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(Config::ACTION_UT_SAVE_PU);
    // An empty password is not sent: the one there is stays.
    for (const QString& nome : CAMPI)
        m_xml.set(nome, campo(nome));
    invia(
        m_xml, c->session()->UTENTE_URL,
        [this, inviato = modulo()](const Risposta& risposta) {
            if (risposta.returnCod() != Config::ACTION_UT_SAVE_PU) {
                mostraGuasto(Guasto(), QStringLiteral("Info"));
                return;
            }
            // What the service stored (it trims), or what was sent when the answer does not say.
            const Elemento profilo = risposta.elemento("profilo");
            auto valore = [&](const char* nome) {
                return profilo.isNull() ? inviato.value(QString::fromLatin1(nome)).toString() : profilo.testo(nome);
            };
            if (ContestoApp* c = contesto(); c && c->utente()) {
                Utente* u = c->utente();
                // The automatic sign-in must go on working with the pair the service now holds.
                const QString nuovaPassword = inviato.value(kPassword).toString();
                if (valore("user") != u->getUser() || !nuovaPassword.isEmpty())
                    c->aggiornaCredenziali(valore("user"), nuovaPassword);
                u->setNome(valore("nome"));
                u->setCognome(valore("cognome"));
                u->setUser(valore("user"));
                u->setEmail(valore("email"));
            }
            dimenticaPassword();
            fissaModulo();
            mostraSalvato();
            tornaAllaLista();
        },
        [this](const Guasto& guasto) {
            // The service's own refusal says what to mend; anything else is the standard text.
            mostraGuasto(
                guasto, guasto.tipo() == Guasto::Tipo::Rifiuto ? QStringLiteral("Attenzione") : QStringLiteral("Info"));
        });
    // The body has been written: the passwords do not stay on the request object.
    m_xml.clear(kPassword);
    m_xml.clear(kPasswordAttuale);
}

void ProfiloUtenteDettaglio::dimenticaPassword()
{
    if (m_password.isEmpty() && m_passwordAttuale.isEmpty())
        return;
    m_password.clear();
    m_passwordAttuale.clear();
    emit campiChanged();
}

QVariantMap ProfiloUtenteDettaglio::modulo() const
{
    QVariantMap campi;
    for (const QString& nome : CAMPI)
        campi.insert(nome, campo(nome));
    return campi;
}
