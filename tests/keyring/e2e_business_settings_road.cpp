#include "CredenzialiPrecedenti.h"
#include "DettaglioFattAttiva.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PagamentoDettaglio.h"
#include "PagamentoLista.h"
#include "ProfiloFatturazioneView.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "ServiceProcess.h"
#include "Servizio.h"
#include "Settings.h"
#include "Strada.h"
#include "Trova.h"
#include "Utente.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

namespace {
const QString kUtente = QStringLiteral("sara.martini");
const QString kPassword = QStringLiteral("Pass-per-Sara-1");
const QString kRagSociale = QStringLiteral("Studio Martini Sara");
const QString kPiva = QStringLiteral("05831920466");
// The same number with a wrong check digit.
const QString kPivaErrata = QStringLiteral("05831920467");
const QString kCodFiscale = QStringLiteral("MRTSRA85M52F205U");
const QString kIndirizzo = QStringLiteral("Via Solferino 27");
const QString kCap = QStringLiteral("20121");
const QString kCitta = QStringLiteral("Milano");
} // namespace

// The business settings end to end: the app in its shell against the real service, for a user who
// registers through the app and is led by the first sign-in's prompt into the billing profile,
// whose data then print on the user's invoices; the payment methods the editor creates are what a
// new invoice offers; the demo account, whose profile is complete, is not prompted.
class TestBusinessSettingsRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    QString utenteDemo;
    QString passwordDemo;

    std::unique_ptr<QuilloraSmartphone> nuovaApp(CredenzialiPrecedenti& precedenti)
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), service.baseUrl());
        QuilloraSmartphone::Piattaforma piattaforma;
        piattaforma.keystore = &keystore;
        piattaforma.credenzialiPrecedenti = &precedenti;
        piattaforma.dispositivo = QStringLiteral("LINUX TEST");
        return std::make_unique<QuilloraSmartphone>(s, &rete, piattaforma);
    }

    // A drawn text field of the screen on top, set as typing and confirming it does.
    static void scrivi(Navigatore* nav, const char* campo, const QString& testo)
    {
        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        auto* input = trova(vista, QString::fromLatin1(campo));
        QVERIFY2(input, campo);
        QVERIFY(input->setProperty("text", testo));
    }

    static void premi(Navigatore* nav, const char* pulsante)
    {
        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        auto* bottone = trova(vista, QString::fromLatin1(pulsante));
        QVERIFY2(bottone && bottone->isEnabled(), pulsante);
        QVERIFY(QMetaObject::invokeMethod(bottone, "clicked"));
    }

    // A new sales invoice from the menu's list, its editor ready with its number.
    static DettaglioFattAttiva* nuovaFattura(QuilloraSmartphone* app)
    {
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        if (!lista || !QTest::qWaitFor([lista] { return !lista->busy(); }, kAttesa))
            return nullptr;
        lista->nuovoDocumento();
        auto* e = logicaInCima<DettaglioFattAttiva>(nav);
        if (!e || !QTest::qWaitFor([e, app] { return !e->numero().isEmpty() && !app->msgWait(); }, kAttesa))
            return nullptr;
        return e;
    }

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utenteDemo, &passwordDemo); }

    void newUserIsLedToTheProfileWhoseDataPrint()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app->state(), QStringLiteral("login"));

        // Registered through the app, then signed in at once: the prompt, whose OK opens the screen.
        app->vaiA(QStringLiteral("subscribe"));
        QVERIFY(!app->session()->professione().isEmpty());
        const QList<std::pair<const char*, QString>> iscrizione = {
            { "nome", QStringLiteral("Sara") },
            { "cognome", QStringLiteral("Martini") },
            { "idProfessione",
                app->session()->professione().constFirst().toMap().value(QStringLiteral("data")).toString() },
            { "email", QStringLiteral("sara.martini@example.it") },
            { "user2", kUtente },
            { "password2", kPassword },
        };
        for (const auto& [nome, valore] : iscrizione)
            app->setProperty(nome, valore);
        app->registra();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("application"), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        Navigatore* nav = app->nav()->rightNav();
        QCOMPARE(nav->currentName(), QStringLiteral("Dashboard"));
        QCOMPARE(messaggi(app.get()),
            QStringList { QStringLiteral("Info: Prima di utilizzare Quillora compila la tua scheda profilo.") });
        app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));
        QCOMPARE(nav->currentName(), QStringLiteral("ProfiloFatturazioneView"));
        auto* profilo = logicaInCima<ProfiloFatturazioneView>(nav);
        QVERIFY(profilo);
        QVERIFY(profilo->isFirstView());
        QTRY_COMPARE_WITH_TIMEOUT(profilo->state(), ProfiloFatturazioneView::STATO_FORM, kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        // No way back until it is saved.
        QVERIFY(!nav->indietroVisibile());
        nav->indietro();
        QCOMPARE(logicaInCima<ProfiloFatturazioneView>(nav), profilo);

        // Filled in through the drawn fields, first with a VAT number whose check digit is wrong:
        // the service's reason names the field, and the form keeps every input.
        const QList<std::pair<const char*, QString>> campi = {
            { "ragSociale", kRagSociale },
            { "piva", kPivaErrata },
            { "codFiscale", kCodFiscale },
            { "ufficioIndirizzo", kIndirizzo },
            { "ufficioCap", kCap },
            { "ufficioCitta", kCitta },
        };
        for (const auto& [nome, valore] : campi) {
            scrivi(nav, nome, valore);
            QCOMPARE(profilo->campo(QString::fromLatin1(nome)), valore);
        }
        premi(nav, "bSalva");
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!messaggi(app.get()).isEmpty() && !app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()),
            QStringList { QStringLiteral("Attenzione: Il campo 'Partita IVA' non è valido: servono 11 cifre con la "
                                         "cifra di controllo corretta.") });
        QCOMPARE(nav->currentName(), QStringLiteral("ProfiloFatturazioneView"));
        for (const auto& [nome, valore] : campi) {
            QCOMPARE(profilo->campo(QString::fromLatin1(nome)), valore);
            QQuickItem* disegnato = trova(nav->currentItem(), QString::fromLatin1(nome));
            QVERIFY(disegnato);
            QCOMPARE(disegnato->property("text").toString(), valore);
        }
        QVERIFY(profilo->modificheNonSalvate());
        app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));

        // The right number: saved, the session's user carries the profile, and the screen gives
        // way to the dashboard.
        scrivi(nav, "piva", kPiva);
        premi(nav, "bSalva");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("Dashboard"), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QCOMPARE(app->utente()->getRagSociale(), kRagSociale);

        // The next invoice: a client made in the picker, one line, saved; its PDF names the issuer.
        DettaglioFattAttiva* e = nuovaFattura(app.get());
        QVERIFY(e);
        e->scegliCliente();
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaClientiLista"));
        strada::scegliNuovoContatto(nav,
            { { QStringLiteral("ragSociale"), QStringLiteral("Libreria Ferri S.n.c.") },
                { QStringLiteral("indirizzo"), QStringLiteral("Corso Francia 12") },
                { QStringLiteral("cap"), QStringLiteral("10143") },
                { QStringLiteral("citta"), QStringLiteral("Torino") } });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattAttiva"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Libreria Ferri S.n.c."));
        strada::aggiungiRiga(nav, e, QStringLiteral("Revisione contabile"), QStringLiteral("800"), QStringLiteral("1"),
            QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("800.00"), kAttesa);
        QSignalSpy salvata(e->service(), &Servizio::result);
        e->salva();
        QVERIFY(salvata.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QVERIFY(!e->idPDF().isEmpty());
        const QString scritto
            = strada::testoPdf(strada::scarica(rete, e->indirizzoStampa(), QStringLiteral("application/pdf")));
        QVERIFY(!scritto.isEmpty());
        for (const QString& atteso : { kRagSociale, kPiva, kIndirizzo, kCap, QStringLiteral("Libreria Ferri S.n.c.") })
            QVERIFY2(scritto.contains(atteso), qPrintable(atteso + u'\n' + scritto));
        QVERIFY(!scritto.contains(kPivaErrata));
        rete.clearConnectionCache();
    }

    // The same user, signed in again by the keystore's pair: no prompt now; a payment method made
    // in the payment editor is among what a new invoice's payment choice offers, and can be chosen.
    void newPaymentMethodIsOfferedByANewInvoice()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        if (app->utente()->getUser() != kUtente)
            strada::accedi(app.get(), kUtente, kPassword);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(app->utente()->getUser(), kUtente);
        QCOMPARE(messaggi(app.get()), QStringList());
        Navigatore* nav = app->nav()->rightNav();

        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.configurazione.pagamento.PagamentoLista"));
        auto* metodi = logicaInCima<PagamentoLista>(nav);
        QVERIFY(metodi);
        QTRY_COMPARE_WITH_TIMEOUT(metodi->state(), PagamentoLista::STATO_LISTA, kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        const qsizetype prima = metodi->lista().size();
        metodi->nuovo();
        QCOMPARE(nav->currentName(), QStringLiteral("PagamentoDettaglio"));
        auto* metodo = logicaInCima<PagamentoDettaglio>(nav);
        QVERIFY(metodo);
        QTRY_COMPARE_WITH_TIMEOUT(metodo->state(), PagamentoDettaglio::STATO_FORM, kAttesa);
        const QString nome = QStringLiteral("Bonifico Banca del Borgo");
        metodo->setProperty("descrizione", nome);
        metodo->setProperty("testo", QStringLiteral("IBAN: IT60X0542811101000000123456"));
        QSignalSpy salvato(metodo->service(), &Servizio::result);
        metodo->salva();
        QVERIFY(salvato.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QVERIFY(!metodo->id_mod().isEmpty());
        const QString idMetodo = metodo->id_mod();
        // Back on the list, built again: it holds one method more.
        nav->popView();
        metodi = logicaInCima<PagamentoLista>(nav);
        QVERIFY(metodi);
        QTRY_COMPARE_WITH_TIMEOUT(metodi->lista().size(), prima + 1, kAttesa);

        // A new invoice's drawn payment choice holds it; picking it gives the editor its id.
        DettaglioFattAttiva* e = nuovaFattura(app.get());
        QVERIFY(e);
        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        auto* scelta = trova(vista, QStringLiteral("pagamenti"));
        QVERIFY(scelta);
        QTRY_VERIFY_WITH_TIMEOUT(scelta->isVisible(), kAttesa);
        const QVariantList voci = scelta->property("myDataProvider").toList();
        int indice = -1;
        for (int i = 0; i < voci.size(); ++i) {
            const QVariantMap voce = voci.at(i).toMap();
            if (voce.value(QStringLiteral("label")).toString() == nome) {
                QCOMPARE(voce.value(QStringLiteral("data")).toString(), idMetodo);
                indice = i;
            }
        }
        QVERIFY2(indice >= 0, qPrintable(QString::number(voci.size())));
        QVERIFY(QMetaObject::invokeMethod(scelta, "scegli", Q_ARG(QVariant, indice), Q_ARG(QVariant, voci.at(indice))));
        QCOMPARE(e->idPagamento(), idMetodo);
        QCOMPARE(e->desPagamento(), nome);
        rete.clearConnectionCache();
    }

    // The demo account's profile is complete: straight to the dashboard, no prompt.
    void demoAccountSignsInStraightToTheDashboard()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        strada::accedi(app.get(), utenteDemo, passwordDemo);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(app->utente()->getUser(), utenteDemo);
        QVERIFY(!app->utente()->getRagSociale().isEmpty());
        Navigatore* nav = app->nav()->rightNav();
        QCOMPARE(nav->currentName(), QStringLiteral("Dashboard"));
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(messaggi(app.get()), QStringList());
        rete.clearConnectionCache();
    }
};

QTEST_MAIN(TestBusinessSettingsRoad)
#include "e2e_business_settings_road.moc"
