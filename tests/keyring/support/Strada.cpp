/*
 * Carries an end-to-end test from an empty data folder to a signed-in, drawn application, and then
 * works its screens. The usual path is avvia(), an App, apriShell() and accedi(); after that,
 * lines and contacts are entered through the screens on top of the stack. Steps that fail an
 * assertion return only from themselves, so the caller has to check for a failed test before going
 * on. The functions that read messages, downloads and PDFs report through their return value
 * instead.
 */
#include "Strada.h"

#include "DettaglioDocumento.h"
#include "ItemDetail.h"
#include "Keystore.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "RigheDocumentoModel.h"
#include "RigheModel.h"
#include "RubricaDettaglio.h"
#include "RubricaLista.h"
#include "ServiceProcess.h"
#include "Servizio.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace strada {

// Runs the service program once with the option that creates the account, and reads the generated
// pair from its printed output. Both output pointers are written only after both texts have been
// found.
void creaAccountDemo(const QString& cartellaDati, QString* utente, QString* password)
{
    QProcess demo;
    // Merging the channels puts error output in the same text, so the failure message further down
    // shows it too.
    demo.setProcessChannelMode(QProcess::MergedChannels);
    demo.start(QStringLiteral(QUILLORA_SERVICE_EXE),
        QStringList { QStringLiteral("--data-dir"), cartellaDati, QStringLiteral("--create-demo-account") }
            + ServiceProcess::databaseArguments());
    QVERIFY(demo.waitForFinished(60000));
    const QString uscita = QString::fromUtf8(demo.readAll());
    QCOMPARE(demo.exitCode(), 0);
    // The capture stops at the first blank, so the printed user and password must not contain any.
    const auto u = QRegularExpression(QStringLiteral("Demo account user: (\\S+)")).match(uscita);
    const auto p = QRegularExpression(QStringLiteral("Demo account password: (\\S+)")).match(uscita);
    QVERIFY2(u.hasMatch() && p.hasMatch(), qPrintable(uscita));
    *utente = u.captured(1);
    *password = p.captured(1);
}

void avvia(
    ServiceProcess& service, Keystore& keystore, QString* utente, QString* password, const QStringList& argomenti)
{
    creaAccountDemo(service.dataDir(), utente, password);
    // A failed check inside creaAccountDemo() has returned only from there. Without this test the
    // service would be started with no account to sign in with.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(service.start(argomenti), qPrintable(service.error()));
    QSignalSpy fatto(&keystore, &Keystore::cancellato);
    keystore.cancella();
    QVERIFY(fatto.wait(kAttesa));
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded;
    // afterwards the call has no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

// The platform is taken by value: three of its fields are overwritten here, and the others reach
// the app as the caller set them.
App::App(const QString& indirizzo, Keystore& keystore, const QString& cartella, QNetworkAccessManager& rete,
    QuilloraSmartphone::Piattaforma piattaforma)
    : m_precedenti(&keystore, cartella)
{
    Settings settings;
    settings.set(QStringLiteral("serviceUrl"), indirizzo);
    piattaforma.keystore = &keystore;
    piattaforma.credenzialiPrecedenti = &m_precedenti;
    piattaforma.dispositivo = QStringLiteral("LINUX TEST");
    m_app = std::make_unique<QuilloraSmartphone>(settings, &rete, piattaforma);
}

void apriShell(QQuickView& view, QuilloraSmartphone* app)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties are applied while the root object is created, so they must be set before
    // setSource(), as must the import path.
    view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app) } });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(390, 780);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Started only once the window is exposed, so the shell is already drawn while the app goes
    // through its first states.
    app->start();
    QTRY_VERIFY_WITH_TIMEOUT(
        app->state() == QLatin1String("login") || app->state() == QLatin1String("application"), kAttesa);
}

void accedi(QuilloraSmartphone* app, const QString& utente, const QString& password)
{
    // With a stored pair the app may already be signed in as someone else. The form is available
    // only after the sign-out has finished.
    if (app->state() == QLatin1String("application")) {
        app->resetApp();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("login"), kAttesa);
    }
    while (app->messageBoxes()->top()) // what the sign-in of the pair left open
        app->messageBoxes()->remove(app->messageBoxes()->top());
    app->setProperty("user", utente);
    app->setProperty("password", password);
    app->accedi();
    QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("application"), kAttesa);
    // The state can change while the waiter is still open, so both conditions are awaited before
    // the caller touches the screens.
    QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
}

void aggiungiRiga(Navigatore* nav, DettaglioDocumento* e, const QString& testo, const QString& prezzo,
    const QString& quantita, const QString& sconto)
{
    const QString editor = nav->currentName();
    const int righe = e->tabella()->count();
    // Created before the line is added, so a totals answer that comes early is still recorded.
    QSignalSpy conteggi(e->conteggi(), &Servizio::result);
    e->tabella()->aggiungiRiga();
    QCOMPARE(nav->currentName(), QStringLiteral("ItemDetail"));
    auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
    QVERIFY(vista);
    auto* riga = vista->property("logica").value<ItemDetail*>();
    QVERIFY(riga);
    const QList<std::pair<const char*, QString>> campi { { "testo", testo }, { "quantita", quantita },
        { "importoUnitario", prezzo }, { "sconto", sconto } };
    // The values go into the drawn fields, found by object name, and not straight into the logic
    // object. The comparison of testo below then proves that the fields are bound to it.
    for (const auto& [nome, valore] : campi) {
        auto* campo = vista->findChild<QQuickItem*>(QString::fromLatin1(nome));
        QVERIFY2(campo, nome);
        QVERIFY(campo->setProperty("text", valore));
    }
    QCOMPARE(riga->testo(), testo);
    // When no VAT rate is preset, the first of the list is chosen; the check after this block
    // requires that a rate is set.
    if (riga->idIva() == ItemDetail::NESSUNA_IVA) {
        QVERIFY(!riga->ivaXCombo().isEmpty());
        const QVariantMap voce = riga->ivaXCombo().constFirst().toMap();
        riga->scegliIva(voce.value(QStringLiteral("data")).toString(), voce.value(QStringLiteral("label")).toString());
    }
    QVERIFY(riga->idIva() != ItemDetail::NESSUNA_IVA);
    auto* conferma = vista->findChild<QQuickItem*>(QStringLiteral("bConferma"));
    QVERIFY(conferma);
    // Emits the button's own signal, so the step does not depend on where the button is drawn.
    QVERIFY(QMetaObject::invokeMethod(conferma, "clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), editor, kAttesa);
    QCOMPARE(logicaInCima<DettaglioDocumento>(nav), e);
    QCOMPARE(e->tabella()->count(), righe + 1);
    // The answer may already have arrived during the wait for the editor. wait() would ignore it
    // and look for another, so the count is tested first.
    QVERIFY(conteggi.count() > 0 || conteggi.wait(kAttesa));
}

void scegliNuovoContatto(Navigatore* nav, const QMap<QString, QString>& campi)
{
    const QString nomePicker = nav->currentName();
    auto* picker = logicaInCima<RubricaLista>(nav);
    QVERIFY(picker);
    QVERIFY(picker->isSelectedEvent());
    // The list must have finished loading before the editor opens over it.
    QTRY_VERIFY_WITH_TIMEOUT(!picker->busy(), kAttesa);
    picker->nuovoContatto();
    QCOMPARE(nav->currentName(), QStringLiteral("RubricaDettaglio"));
    auto* dettaglio = logicaInCima<RubricaDettaglio>(nav);
    QVERIFY(dettaglio);
    QTRY_COMPARE_WITH_TIMEOUT(dettaglio->state(), RubricaDettaglio::STATO_FORM, kAttesa);
    for (auto it = campi.cbegin(); it != campi.cend(); ++it)
        dettaglio->setCampo(it.key(), it.value());
    dettaglio->salva();
    QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), nomePicker, kAttesa);
    QCOMPARE(logicaInCima<RubricaLista>(nav), picker);
    // After the save the picker loads its list again, and the new row can be looked up only when
    // that has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!picker->busy(), kAttesa);
    const QString nome = campi.value(QStringLiteral("ragSociale"));
    // The loop does not stop at a match, so the last row with that name wins: matches at rows 1
    // and 4 give 4. The fields must include ragSociale, which is the search key.
    int riga = -1;
    for (int i = 0; i < picker->lista()->count(); ++i) {
        if (picker->lista()->testo(i, QStringLiteral("ragSociale")) == nome)
            riga = i;
    }
    QVERIFY2(riga >= 0, qPrintable(nome));
    picker->listChangeHandler(riga);
    QTRY_VERIFY_WITH_TIMEOUT(nav->currentName() != nomePicker, kAttesa);
}

QStringList messaggi(const QuilloraSmartphone* app)
{
    QStringList out;
    for (const MessageBox* m : app->messageBoxes()->boxes()) {
        if (m->type() != MessageBox::MB_WAIT)
            out.append(m->title() + QStringLiteral(": ") + m->message());
    }
    return out;
}

QByteArray scarica(QNetworkAccessManager& rete, const QString& indirizzo, const QString& tipo)
{
    QNetworkReply* reply = rete.get(QNetworkRequest(QUrl(indirizzo)));
    QSignalSpy finito(reply, &QNetworkReply::finished);
    QByteArray corpo;
    // A reply that is already finished will not emit the signal again, hence the test before the
    // wait.
    if (reply->isFinished() || finito.wait(kAttesa)) {
        const int stato = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString tipoRisposta = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        // Comparing only the beginning accepts a type followed by parameters, such as a charset.
        if (stato == 200 && tipoRisposta.startsWith(tipo))
            corpo = reply->readAll();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return corpo;
}

QString testoPdf(const QByteArray& pdf)
{
    QTemporaryDir lavoro;
    QFile file(lavoro.filePath(QStringLiteral("documento.pdf")));
    // The folder, the PDF signature and the opening of the file are tested in this order, so data
    // that is not a PDF does not reach the external program.
    if (!lavoro.isValid() || !pdf.startsWith("%PDF") || !file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess testo;
    testo.start(QStringLiteral("pdftotext"), { file.fileName(), QStringLiteral("-") });
    // Also covers the case where pdftotext cannot be started, since waitForFinished() then returns
    // false.
    if (!testo.waitForFinished(kAttesa) || testo.exitCode() != 0)
        return {};
    QString scritto = QString::fromUtf8(testo.readAllStandardOutput());
    // The two non-breaking spaces are listed because \s does not match them by default. An amount
    // such as "10,00", a non-breaking space and "€" thus compares equal to one typed with a plain
    // space.
    return scritto.replace(QRegularExpression(QStringLiteral("[\\s\\x{00A0}\\x{202F}]+")), QStringLiteral(" "));
}

} // namespace strada
