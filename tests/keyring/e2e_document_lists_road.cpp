/*
 * Runs one scenario over four kinds of document list, driving the real QML view with simulated
 * mouse and keyboard input while the rows are read from the C++ model behind it. Each data row
 * builds a new app and window, signs in, opens its list from the menu, pulls through all the pages
 * of the current year, searches by a counterparty's name and then switches to the previous year.
 * Signal spies on the list's service tell when an answer has arrived, or that none was requested.
 * The service, the keystore and the credentials filled in by initTestCase are shared by all rows,
 * so only a row that finds the login state uses the form.
 */
#include "AnnoContabile.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "ListaItemColore.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "ServiceProcess.h"
#include "Servizio.h"
#include "Strada.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin is not found at run time unless it is imported explicitly in the
// program.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The four document lists end to end: the app in its shell against the real service with the
// demo account's five years of documents, signed in through the app with the device keystore.
class TestDocumentListsRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    // Removed with its contents when the test object is destroyed, so it outlasts every app that
    // is given its path.
    QTemporaryDir cartella;
    QString utente;
    QString password;

    // Goes through the meta-object because the ListView class is not public C++ API. The result is
    // null for a row with no delegate at the moment, such as one scrolled far out of view, so
    // callers must allow for it.
    static QQuickItem* riga(QQuickItem* listView, int indice)
    {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, indice));
        return item;
    }

    // Scrolls to the last row, then pulls past the end and lets go, as a finger does.
    static void tiraOltreLaFine(QQuickView& view, QQuickItem* listView, bool* strisciaVista)
    {
        // A list still moving from an earlier gesture would shift under the pointer, so it has to
        // come to rest first. If a check here fails, only this helper returns; the caller must
        // test currentTestFailed.
        QTRY_VERIFY(!listView->property("moving").toBool());
        QMetaObject::invokeMethod(listView, "positionViewAtEnd");
        QTRY_VERIFY(listView->property("atYEnd").toBool());
        // The strip is looked up from the parent because it lies beside the list, not inside it.
        auto* striscia = listView->parentItem()->findChild<QQuickItem*>(QStringLiteral("loadingGroup"));
        QVERIFY(striscia);
        const QPoint inizio = listView->mapToScene(QPointF(listView->width() / 2, listView->height() - 60)).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, {}, inizio);
        // Twelve moves of 15 pixels, 180 in all, with a short delay before each so the list sees a
        // drag and not a jump. The strip shows only during the pull, so it is sampled after each
        // move and any sighting is kept.
        for (int passo = 1; passo <= 12; ++passo) {
            QTest::mouseMove(&view, inizio - QPoint(0, 15 * passo), 16);
            *strisciaVista = *strisciaVista || striscia->isVisible();
        }
        QTest::mouseRelease(&view, Qt::LeftButton, {}, inizio - QPoint(0, 180), 16);
        QVERIFY(!striscia->isVisible());
    }

    // Types into the list's search box and presses Enter.
    static void cerca(QQuickView& view, QQuickItem* vista, const QString& testo)
    {
        auto* campo = vista->findChild<QQuickItem*>(QStringLiteral("testo"));
        QVERIFY(campo);
        campo->setProperty("text", QString());
        // Key events go to the window and from there to the focused item, so the field needs focus
        // before typing. The letters pass through toLatin1, which limits the text to Latin-1
        // characters.
        campo->forceActiveFocus();
        for (const QChar c : testo)
            QTest::keyClick(&view, c.toLatin1());
        QTest::keyClick(&view, Qt::Key_Return);
    }

    // Gives an invalid date when the text does not fit the format; controllaRighe checks for that
    // before comparing.
    static QDate data(const RigheModel* m, int i)
    {
        return QDate::fromString(m->testo(i, QStringLiteral("data")), QStringLiteral("dd/MM/yyyy"));
    }

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void showsSearchesAndPages_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("tipoDocumento");
        QTest::addColumn<bool>("cicloAttivo");
        QTest::newRow("quotes") << "views.fatturaAttiva.ListaPreventivi"
                                << "Preventivi"
                                << "6" << true;
        QTest::newRow("proforma") << "views.fatturaAttiva.ListaProforma"
                                  << "Proforma"
                                  << "5" << true;
        QTest::newRow("sales invoices") << "views.fatturaAttiva.ListaFattureAttive"
                                        << "Fatture attive"
                                        << "1" << true;
        // The one row with cicloAttivo false: it reads the other settled field, and the checks on
        // year and date order are skipped for it.
        QTest::newRow("purchase invoices") << "views.fatturaPassiva.ListaFatturePassive"
                                           << "Fatture passive"
                                           << "2" << false;
    }
    void showsSearchesAndPages()
    {
        QFETCH(QString, chiave);
        QFETCH(QString, tipoDocumento);
        QFETCH(bool, cicloAttivo);
        // The settled flag has a different field name on each side. A record must carry the one
        // for its own side and lack the other, which would reveal a mix-up of the two.
        const QString campoLiquidato = ListaItemColore::campoLiquidato(cicloAttivo);
        const QString altroLiquidato = ListaItemColore::campoLiquidato(!cicloAttivo);

        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);

        // Declared after the app, so it is destroyed first and its items never outlive the objects
        // they are bound to.
        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;

        // Signed in through the form the first time, with the stored pair afterwards.
        if (app->state() == QLatin1String("login")) {
            app->setProperty("user", utente);
            app->setProperty("password", password);
            app->accedi();
            QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("application"), 15000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), 15000); // the dashboard has its figures
        // Boxes are taken off without an answer. The layer has to be empty here because later
        // checks read a count of zero as "no error was shown".
        while (app->messageBoxes()->top()) // the prompt for the billing profile
            app->messageBoxes()->remove(app->messageBoxes()->top());

        // Opened from the menu: the current year's first page.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(chiave);
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        // QTEST fetches the expected title from the data row by column name, which is why titolo
        // has no QFETCH above.
        QTEST(vista->property("titolo").toString(), "titolo");
        auto* logica = vista->property("logica").value<ListaDocumenti*>();
        QVERIFY(logica);
        QCOMPARE(logica->cicloAttivo(), cicloAttivo);
        QTRY_VERIFY_WITH_TIMEOUT(!logica->busy(), 15000);
        QCOMPARE(app->messageBoxes()->count(), 0);
        RigheModel* righe = logica->lista();
        QVERIFY(righe->count() > 0);
        QVERIFY(righe->count() <= 20);
        QCOMPARE(logica->pagina(), 1);
        const int anno = app->annoContabile();
        QCOMPARE(anno, QDate::currentDate().year());

        // Collects the ids of the current year, first to catch repeats between pages and later to
        // prove that the previous year brings different documents.
        QSet<QString> visti;
        QSet<QString> flagVisti;
        // Every row received so far: its kind, its date and its flag; and the colour its drawn row shows.
        auto controllaRighe = [&](int annoAtteso) {
            auto* listView = vista->findChild<QQuickItem*>(QStringLiteral("listView"));
            QVERIFY(listView);
            for (int i = 0; i < righe->count(); ++i) {
                const QVariantMap record = righe->get(i);
                QCOMPARE(record.value(QStringLiteral("tipoDocumento")).toString(), tipoDocumento);
                QVERIFY(data(righe, i).isValid());
                // A purchase invoice's year is its registration's; the date shown is the supplier's.
                if (cicloAttivo)
                    QCOMPARE(data(righe, i).year(), annoAtteso);
                if (cicloAttivo && i > 0)
                    QVERIFY2(data(righe, i) <= data(righe, i - 1), "newest first");
                const QString flag = record.value(campoLiquidato).toString();
                QVERIFY2(flag == QLatin1String("1") || flag == QLatin1String("0"), qPrintable(flag));
                QVERIFY(!record.contains(altroLiquidato));
                flagVisti.insert(flag);
                // Only rows that are drawn have a colour to compare; the rest are checked on their
                // data alone.
                if (QQuickItem* r = riga(listView, i)) {
                    QCOMPARE(r->property("colorState").toInt(),
                        flag == QLatin1String("1") ? ListaItemColore::VERDE : ListaItemColore::ROSSO);
                }
            }
        };
        controllaRighe(anno);
        if (QTest::currentTestFailed())
            return;
        // Makes sure at least the first row is drawn; otherwise the colour comparison could have
        // been skipped for every row without notice.
        QVERIFY(riga(vista->findChild<QQuickItem*>(QStringLiteral("listView")), 0));

        // Pulled past the end: the next page when there is one, nothing when there is not.
        auto* listView = vista->findChild<QQuickItem*>(QStringLiteral("listView"));
        while (true) {
            const int primaDelTiro = righe->count();
            // Read before the pull, because a successful pull advances the page. The spy is also
            // new on each turn, so it counts this pull's answers only.
            const bool altre = logica->pagina() < logica->pagine();
            QSignalSpy risultati(logica->service(), &Servizio::result);
            bool strisciaVista = false;
            tiraOltreLaFine(view, listView, &strisciaVista);
            if (QTest::currentTestFailed())
                return;
            if (!altre) {
                QVERIFY(!strisciaVista);
                // Gives an unwanted request time to be answered, so that a count of zero means
                // something.
                QTest::qWait(300);
                QCOMPARE(risultati.count(), 0);
                QCOMPARE(righe->count(), primaDelTiro);
                break;
            }
            QVERIFY(strisciaVista);
            QVERIFY(risultati.wait(15000));
            QVERIFY(righe->count() > primaDelTiro);
            // Pages hold 20 rows: with 20 before the pull the new page is 20 / 20 + 1 = 2, with 40
            // it is 3.
            QCOMPARE(logica->pagina(), primaDelTiro / 20 + 1);
            controllaRighe(anno);
            if (QTest::currentTestFailed())
                return;
        }
        for (int i = 0; i < righe->count(); ++i) {
            const QString id = righe->testo(i, QStringLiteral("id"));
            QVERIFY2(!visti.contains(id), "pages neither overlap nor repeat");
            visti.insert(id);
        }

        // Searched by a word of a counterparty's name that the document's subject and number lack, so
        // that only the counterparty parameter can find it: every row found holds it, that one among them.
        QString id;
        QString parola;
        // Goes up from the last row and stops at the first one that offers a usable word, keeping
        // the longest.
        for (int i = righe->count() - 1; i >= 0 && parola.isEmpty(); --i) {
            const QString altrove
                = righe->testo(i, QStringLiteral("oggetto")) + u' ' + righe->testo(i, QStringLiteral("numero"));
            for (const QString& p : righe->testo(i, QStringLiteral("ragSociale")).split(QLatin1Char(' '))) {
                // Plain letters only, five or more, which also suits the simulated typing. From
                // "Rossi & Figli S.r.l." both "Rossi" and "Figli" qualify, and the first is kept
                // because the second is not longer.
                static const QRegularExpression lettere(QStringLiteral("^[A-Za-z]{5,}$"));
                if (lettere.match(p).hasMatch() && !altrove.contains(p, Qt::CaseInsensitive)
                    && p.size() > parola.size())
                    parola = p;
            }
            if (!parola.isEmpty())
                id = righe->testo(i, QStringLiteral("id"));
        }
        QVERIFY(!parola.isEmpty());
        QSignalSpy cercati(logica->service(), &Servizio::result);
        // Typed in lower case, so the match must ignore case.
        cerca(view, vista, parola.toLower());
        QVERIFY(cercati.wait(15000));
        QVERIFY(righe->count() >= 1);
        bool trovata = false;
        for (int i = 0; i < righe->count(); ++i) {
            trovata = trovata || righe->testo(i, QStringLiteral("id")) == id;
            // The search may also match the subject or the number, so a row is accepted if any of
            // the three holds the word.
            const bool contiene = righe->testo(i, QStringLiteral("ragSociale")).contains(parola, Qt::CaseInsensitive)
                || righe->testo(i, QStringLiteral("oggetto")).contains(parola, Qt::CaseInsensitive)
                || righe->testo(i, QStringLiteral("numero")).contains(parola, Qt::CaseInsensitive);
            QVERIFY2(contiene, qPrintable(righe->testo(i, QStringLiteral("ragSociale"))));
        }
        QVERIFY(trovata);
        controllaRighe(anno);
        if (QTest::currentTestFailed())
            return;

        // The box emptied, then another year chosen: that year's documents from page 1.
        vista->findChild<QQuickItem*>(QStringLiteral("testo"))->setProperty("text", QString());
        QSignalSpy annuali(logica->service(), &Servizio::result);
        app->annoSelector()->scegli(1);
        QCOMPARE(app->annoContabile(), anno - 1);
        QVERIFY(annuali.wait(15000));
        QCOMPARE(logica->pagina(), 1);
        QVERIFY(righe->count() > 0);
        // This is the check that separates the years for purchase invoices too, whose dates
        // controllaRighe does not tie to a year.
        for (int i = 0; i < righe->count(); ++i)
            QVERIFY(!visti.contains(righe->testo(i, QStringLiteral("id"))));
        controllaRighe(anno - 1);
        if (QTest::currentTestFailed())
            return;

        // Both settled and open documents have been drawn in their colours.
        QCOMPARE(flagVisti, (QSet<QString> { QStringLiteral("0"), QStringLiteral("1") }));
        QCOMPARE(app->messageBoxes()->count(), 0);
        // The network manager is shared by all data rows; dropping its connections lets the next
        // app begin with new ones.
        rete.clearConnectionCache();
    }
};

QTEST_MAIN(TestDocumentListsRoad)
#include "e2e_document_lists_road.moc"
