/*
 * Builds a signed-in application on a recorded network and lets its content stack create screens
 * without drawing them. The constructor queues the answers, starts the application and signs in;
 * it sets `nav` only once the token has arrived, so a null `nav` marks a failed sign-in.
 * conSchermi() then installs a factory that asks `altre` first and crea() second. The remaining
 * methods read back what the screens caused: requests after the sign-in, message boxes and the
 * waiter. The waits run the event loop, so a test needs a Qt application object.
 */
#include "BancoSchermi.h"

#include "AllegatiDettaglio.h"
#include "AllegatiLista.h"
#include "Config.h"
#include "Dashboard.h"
#include "DettaglioFattAttiva.h"
#include "DettaglioFattPassiva.h"
#include "DettaglioPreventivo.h"
#include "EmailDettaglio.h"
#include "FixtureServer.h"
#include "Home.h"
#include "ItemDetail.h"
#include "ListaDocumenti.h"
#include "ListinoDettaglio.h"
#include "ListinoLista.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PagamentoDettaglio.h"
#include "PagamentoLista.h"
#include "PreviewDocumento.h"
#include "ProfiloFatturazioneView.h"
#include "ProfiloUtenteDettaglio.h"
#include "QuilloraSmartphone.h"
#include "Rating.h"
#include "RubricaClientiLista.h"
#include "RubricaDettaglio.h"
#include "RubricaFornitoriLista.h"
#include "Settings.h"
#include "TemplateDettaglio.h"
#include "TemplateLista.h"

#include <QTest>

namespace {
// The screens by their names, built from their C++ classes; any other name does not exist here.
QObject* crea(QuilloraSmartphone* a, const QString& nome, const QVariantMap& dati)
{
    // For the screens whose constructor does not take the data: it is set before the application,
    // so whatever setApp() sets off already finds it.
    auto conDati = [&](auto* schermata) {
        schermata->setDati(dati);
        schermata->setApp(a);
        return schermata;
    };
    if (nome == QLatin1String("ListaDocumenti"))
        return new ListaDocumenti(a, dati.value(QStringLiteral("tipoDoc")).toString(), a);
    if (nome == QLatin1String("DettaglioFattAttiva"))
        return new DettaglioFattAttiva(a, dati, a);
    if (nome == QLatin1String("DettaglioPreventivo"))
        return conDati(new DettaglioPreventivo(a));
    if (nome == QLatin1String("DettaglioFattPassiva"))
        return conDati(new DettaglioFattPassiva(a));
    // The cast gives both branches of the conditional one type, since pointers to two sibling
    // classes have no common type of their own. The application went in through the constructor,
    // so only the data is still to be set.
    if (nome == QLatin1String("RubricaClientiLista") || nome == QLatin1String("RubricaFornitoriLista")) {
        RubricaLista* lista = nome == QLatin1String("RubricaClientiLista")
            ? static_cast<RubricaLista*>(new RubricaClientiLista(a, a))
            : new RubricaFornitoriLista(a, a);
        lista->setDati(dati);
        return lista;
    }
    if (nome == QLatin1String("RubricaDettaglio"))
        return conDati(new RubricaDettaglio(a));
    if (nome == QLatin1String("ItemDetail"))
        return conDati(new ItemDetail(a));
    if (nome == QLatin1String("PreviewDocumento"))
        return conDati(new PreviewDocumento(a));
    if (nome == QLatin1String("Dashboard"))
        return conDati(new Dashboard(a));
    if (nome == QLatin1String("ProfiloFatturazioneView"))
        return conDati(new ProfiloFatturazioneView(a));
    if (nome == QLatin1String("ProfiloUtenteDettaglio"))
        return conDati(new ProfiloUtenteDettaglio(a));
    if (nome == QLatin1String("Rating"))
        return conDati(new Rating(a));
    if (nome == QLatin1String("PagamentoLista"))
        return conDati(new PagamentoLista(a));
    if (nome == QLatin1String("PagamentoDettaglio"))
        return conDati(new PagamentoDettaglio(a));
    if (nome == QLatin1String("ListinoLista")) {
        auto* lista = new ListinoLista(a, a);
        lista->setDati(dati);
        return lista;
    }
    if (nome == QLatin1String("ListinoDettaglio"))
        return conDati(new ListinoDettaglio(a));
    if (nome == QLatin1String("EmailDettaglio"))
        return conDati(new EmailDettaglio(a));
    if (nome == QLatin1String("TemplateLista"))
        return conDati(new TemplateLista(a));
    if (nome == QLatin1String("TemplateDettaglio"))
        return conDati(new TemplateDettaglio(a));
    if (nome == QLatin1String("AllegatiLista"))
        return conDati(new AllegatiLista(a));
    if (nome == QLatin1String("AllegatiDettaglio"))
        return conDati(new AllegatiDettaglio(a));
    // A bare object stands for the empty page, so this name is told apart from an unknown one,
    // which gives null.
    if (nome == QLatin1String("Empty"))
        return new QObject(a);
    return nullptr;
}
} // namespace

BancoSchermi::BancoSchermi()
    : BancoSchermi(Profilo())
{
}

BancoSchermi::BancoSchermi(const Profilo& profilo)
{
    Settings s;
    s.set(QStringLiteral("serviceUrl"), QStringLiteral("http://servizio.test/"));
    s.set(QStringLiteral("probeUrl"), QStringLiteral("http://servizio.test/"));
    QuilloraSmartphone::Piattaforma p;
    // The time is captured by value because the profile may be a temporary, as it is when the
    // default constructor delegates here. Each reading then gives the same instant; without a
    // valid time the platform's clock setting is left alone.
    if (profilo.adesso.isValid())
        p.orologio = [adesso = profilo.adesso] { return adesso; };
    p.dispositivo = profilo.dispositivo;
    p.keystore = profilo.keystore;
    p.fotocamera = profilo.fotocamera;
    p.archivioFoto = profilo.archivioFoto;
    p.browser = [this](const QUrl& indirizzo) { aperti.append(indirizzo); };
    p.condivisione = &condivisione;
    app = std::make_unique<QuilloraSmartphone>(s, &rete, p);
    // Queued before start(), whose first request takes it. Should the login state not come within
    // 5 seconds, the constructor stops with `nav` still null.
    rete.accoda(FixtureServer::envelope(QStringLiteral("160"), {}, profilo.liste));
    app->start();
    if (!QTest::qWaitFor([&] { return app->state() == QLatin1String("login"); }, 5000))
        return;
    const QString token = QStringLiteral("tok-") + profilo.id;
    rete.accoda(FixtureServer::envelope(QStringLiteral("UT62"), {},
        QStringLiteral("<token>%1</token><profilo><id>%2</id><idUtente>u%2</idUtente>"
                       "<ragSociale>%3</ragSociale>%4</profilo>%5")
            .arg(token, profilo.id, profilo.ragSociale, profilo.profiloExtra, profilo.accessoExtra)));
    // These stand behind the sign-in's answer because the queue is served in order: the sign-in
    // must take its own first, and the views it opens take the rest.
    for (const QByteArray& corpo : profilo.dopoAccesso)
        rete.accoda(corpo);
    if (profilo.primaDellAccesso)
        profilo.primaDellAccesso(*app);
    app->setProperty("user", profilo.user);
    app->setProperty("password", QStringLiteral("pw"));
    app->accedi();
    if (!QTest::qWaitFor([&] { return app->token() == token; }, 5000))
        return;
    // Marks where the screens' own requests begin. If the start and the sign-in sent 2 requests,
    // this is 2 and inviate() starts from index 2, the third one.
    m_accesso = rete.inviate().size();
    nav = app->nav()->rightNav();
    if (profilo.primaDellAccesso)
        return;
    // Notices of the sign-in itself are none of the tested screen's business.
    while (app->messageBoxes()->count() > 0)
        app->messageBoxes()->remove(app->messageBoxes()->top());
    // The screens under test start from the empty page.
    nav->svuota();
}

void BancoSchermi::conSchermi()
{
    if (!nav)
        return;
    QuilloraSmartphone* a = app.get();
    // `altre` is looked up at each call, so a test may set or replace it after conSchermi(). A
    // null result from it falls through to crea().
    nav->setFabbrica([this, a](const QString& nome, const QVariantMap& dati) -> QObject* {
        if (altre) {
            if (QObject* vista = altre(nome, dati))
                return vista;
        }
        return crea(a, nome, dati);
    });
    // Drops what the stack already holds, so that the screens opened from here on come from the
    // new factory.
    nav->svuota();
}

// Defined here because the header only forward-declares QuilloraSmartphone, and deleting it
// through the unique_ptr needs the full class. `app` is declared after the network and the sharing
// object it points to, so it is destroyed before them.
BancoSchermi::~BancoSchermi() = default;

bool BancoSchermi::accesso() const
{
    return nav != nullptr;
}

QList<ReteRegistrata::Inviata> BancoSchermi::inviate(const QString& endpoint) const
{
    QList<ReteRegistrata::Inviata> out;
    const auto& tutte = rete.inviate();
    for (qsizetype i = m_accesso; i < tutte.size(); ++i) {
        // The default argument is a null string, which turns the filter off.
        if (endpoint.isNull() || tutte[i].endpoint == endpoint)
            out.append(tutte[i]);
    }
    return out;
}

MessageBox* BancoSchermi::box() const
{
    return app->messageBoxes()->top();
}

bool BancoSchermi::waiter() const
{
    return app->msgWait() != nullptr;
}

QStringList BancoSchermi::messaggi() const
{
    QStringList out;
    for (const MessageBox* m : app->messageBoxes()->boxes()) {
        // The waiter is left out so that a request still under way does not show up among the
        // messages a test compares.
        if (m->type() != MessageBox::MB_WAIT)
            out.append(m->title() + QStringLiteral(": ") + m->message());
    }
    return out;
}

bool BancoSchermi::inQuiete() const
{
    // Both conditions are needed: an empty queue shows that the prepared answers were taken, and
    // the missing waiter that the application is no longer waiting. An answer queued in excess,
    // which no request takes, makes this run the full 5 seconds and return false.
    return QTest::qWaitFor([&] { return !waiter() && rete.inCoda() == 0; }, 5000);
}
