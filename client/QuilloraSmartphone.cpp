#include "QuilloraSmartphone.h"

#include "Config.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Servizio.h"

#include <QDate>

QuilloraSmartphone::QuilloraSmartphone(const Settings& settings, QNetworkAccessManager* rete, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_rete(rete)
    , m_session(new Config(m_settings, this))
    , m_messageBoxes(new MessageBoxLayer(this))
    , m_service(creaServizio(this))
{
    connect(m_service, &Servizio::result, this, &QuilloraSmartphone::httpResult);
    connect(m_service, &Servizio::fault, this, &QuilloraSmartphone::httpFault);
}

QuilloraSmartphone::~QuilloraSmartphone() = default;

Servizio* QuilloraSmartphone::creaServizio(QObject* owner) const
{
    return new Servizio(m_rete, m_settings.requestTimeoutMs, owner);
}

void QuilloraSmartphone::start()
{
    setAnnoContabile(QDate::currentDate().year());
    inviaListe();
}

void QuilloraSmartphone::setAnnoContabile(int anno)
{
    if (anno == m_annoContabile)
        return;
    m_annoContabile = anno;
    emit annoContabileChanged();
}

void QuilloraSmartphone::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void QuilloraSmartphone::inviaListe()
{
    m_service->setUrl(m_session->TIPOLOGICA_URL);
    m_xml.setAction(Config::ACTION_TL_ALL);
    m_service->send(m_xml);
}

void QuilloraSmartphone::httpResult(const Risposta& risposta)
{
    if (risposta.isErroreApplicazione()) {
        if (m_state != QLatin1String("subscribe"))
            setState(QStringLiteral("login"));
        MessageBox::show(m_messageBoxes, MessageBox::MB_OK, QStringLiteral("Info"), risposta.returnMes());
    } else if (risposta.returnCod() == Config::ACTION_TL_ALL) {
        m_session->setListe(risposta);
        setState(QStringLiteral("login"));
    }
    showWaiter(false);
}

void QuilloraSmartphone::httpFault()
{
    if (m_state != QLatin1String("subscribe"))
        setState(QStringLiteral("login"));
    MessageBox::show(m_messageBoxes, MessageBox::MB_OK, QStringLiteral("Attenzione"),
        QStringLiteral("E' necessaria una connessione ad Internet"));
    showWaiter(false);
}

void QuilloraSmartphone::showWaiter(bool mostra)
{
    if (m_msgWait) {
        m_messageBoxes->remove(m_msgWait);
        m_msgWait = nullptr;
    }
    if (mostra)
        m_msgWait = MessageBox::show(
            m_messageBoxes, MessageBox::MB_WAIT, QStringLiteral("Info"), QStringLiteral("Operazione in corso"));
}
