/*
 * Checks which addresses the rating screen asks to open. Two tests log in on a fresh bench, push
 * "Rating" on its navigator and call the screen's C++ methods; the third builds the same type from
 * QML in an engine of its own and presses its buttons through accessibility. All of them read the
 * result from the bench's list of opened addresses, which grows with each press, so the sizes and
 * positions compared depend on the order of the calls.
 */
#include "BancoSchermi.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Rating.h"
#include "Settings.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// References the plugin of the statically linked QML module, so that the linker keeps it and the
// import in the last test finds its types.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The rating screen: the store page of the device's platform, and a message to the support
// mailbox whose subject and body arrive whole in the mail program.
class TestRating : public QObject {
    Q_OBJECT

private slots:
    // The iOS page is expected only when the text begins with IOS: "ANDROID IOS" holds the word
    // further on and still gets the Android page, as does an empty platform.
    void storePageOfThePlatform_data()
    {
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<bool>("ios");
        QTest::newRow("iOS") << QStringLiteral("IOS 17.2") << true;
        QTest::newRow("Android") << QStringLiteral("ANDROID 14") << false;
        QTest::newRow("another platform") << QStringLiteral("LINUX 6.1") << false;
        QTest::newRow("unknown") << QString() << false;
        QTest::newRow("IOS not at the start") << QStringLiteral("ANDROID IOS") << false;
    }

    void storePageOfThePlatform()
    {
        QFETCH(QString, dispositivo);
        QFETCH(bool, ios);
        BancoSchermi::Profilo profilo;
        profilo.dispositivo = dispositivo;
        BancoSchermi b(profilo);
        QVERIFY(b.accesso());
        b.conSchermi();
        QVERIFY(b.nav->push(QStringLiteral("Rating")));
        auto* rating = qobject_cast<Rating*>(b.nav->currentItem());
        QVERIFY(rating);
        // Counted after the push, since logging in and opening the screen may already have sent
        // requests.
        const qsizetype prima = b.rete.inviate().size();

        rating->vota();
        const Settings& s = b.app->settings();
        QCOMPARE(b.aperti, QList<QUrl> { QUrl(ios ? s.iosStorePage : s.androidStorePage) });
        // Were both settings the same address, the comparison above would pass on any platform.
        QVERIFY(b.aperti.first() != QUrl(ios ? s.androidStorePage : s.iosStorePage));
        // Nothing goes to the service, and the screen stays.
        QCOMPARE(b.rete.inviate().size(), prima);
        QCOMPARE(b.nav->currentItem(), rating);
    }

    void messageToTheSupportMailbox()
    {
        BancoSchermi b;
        QVERIFY(b.accesso());
        b.conSchermi();
        QVERIFY(b.nav->push(QStringLiteral("Rating")));
        auto* rating = qobject_cast<Rating*>(b.nav->currentItem());
        QVERIFY(rating);
        rating->sendEmail();
        QCOMPARE(b.aperti.size(), 1);
        const QUrl mail = b.aperti.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), b.app->settings().supportMailbox);
        const QUrlQuery campi(mail);
        QCOMPARE(campi.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
            QStringLiteral("Quillora - Rating negativo "));
        QCOMPARE(campi.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            QStringLiteral("Quillora non ha soddisfatto le mie attese.\r\nA mio avviso dovreste lavorare su..."));
        // A blank is %20, never "+", which a mail program would show as a plus sign.
        QVERIFY(!mail.toString(QUrl::FullyEncoded).contains(u'+'));
        QCOMPARE(b.nav->currentItem(), rating);

        // Texts with the query's own characters stay inside their field.
        const QUrl altro = Rating::messaggio(
            QStringLiteral("help@esempio.it"), QStringLiteral("a&b=c"), QStringLiteral("uno\ndue&body=tre"));
        // Left unescaped, "a&b=c" would end the subject at "a" and start a field b, and
        // "&body=tre" would add a second body; two items show that neither happened.
        const QUrlQuery letti(altro);
        QCOMPARE(letti.queryItems().size(), 2);
        QCOMPARE(letti.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("a&b=c"));
        // The lone \n comes back as \r\n, the line break of mailto bodies.
        QCOMPARE(
            letti.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("uno\r\ndue&body=tre"));
    }

    // The drawn layout: both buttons reached through the accessibility tree by their names, each
    // pressed opens its address.
    void buttonsThroughTheAccessibilityTree()
    {
        BancoSchermi::Profilo profilo;
        profilo.dispositivo = QStringLiteral("IOS 17.2");
        BancoSchermi b(profilo);
        QVERIFY(b.accesso());
        // Declared before the root object because locals are destroyed in reverse order: the
        // object must go before its engine.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Quillora\nRating {}\n", QUrl(QStringLiteral("qrc:/tst_rating/Vista.qml")));
        // Passed at creation, so that app is already set when the bindings are first evaluated.
        std::unique_ptr<QObject> radice(component.createWithInitialProperties(
            { { QStringLiteral("app"), QVariant::fromValue(b.app.get()) } }, engine.rootContext()));
        QVERIFY2(radice, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(390, 700);
        auto* vista = qobject_cast<QQuickItem*>(radice.get());
        // This sets the visual parent only; the unique_ptr still owns the item.
        vista->setParentItem(window.contentItem());
        vista->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The button is found by its objectName, then pressed through its accessible action,
        // without any mouse position.
        const auto premi = [&](const char* nome, const QString& accessibile) {
            auto* bottone = vista->findChild<QQuickItem*>(QString::fromLatin1(nome));
            QVERIFY(bottone && bottone->isVisible());
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(bottone);
            QVERIFY(i);
            QCOMPARE(i->text(QAccessible::Name), accessibile);
            QVERIFY(i->actionInterface());
            i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        premi("bVota", QStringLiteral("Valuta l'app sullo store"));
        QCOMPARE(b.aperti, QList<QUrl> { QUrl(b.app->settings().iosStorePage) });
        premi("bEmail", QStringLiteral("Scrivi un'e-mail al supporto"));
        QCOMPARE(b.aperti.size(), 2);
        QCOMPARE(b.aperti.last().scheme(), QStringLiteral("mailto"));
    }
};

QTEST_MAIN(TestRating)
#include "tst_rating.moc"
