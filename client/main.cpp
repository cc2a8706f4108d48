/*
 * Builds the long-lived objects on the stack of main, hands them to the QML engine and runs the
 * event loop. The settings and the one network manager go to the parts that make requests, and the
 * platform services are gathered into one structure for the application object. Destruction runs
 * in reverse order, so the engine goes before the objects its screens use.
 */
#include "ArchivioFile.h"
#include "CredenzialiPrecedenti.h"
#include "FacebookAccesso.h"
#include "FotocameraQt.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "ReteQml.h"
#include "Settings.h"
#include "TokenMask.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QSysInfo>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// The platform's version text; it begins with the platform's code ("IOS 17.2", "ANDROID 14").
QString dispositivo()
{
    return (QSysInfo::productType() + u' ' + QSysInfo::productVersion()).toUpper();
}

// The system's network-change notification; only the glib backend loads on a plain Linux desktop.
void ascoltaRete(QuilloraSmartphone& app)
{
    // The second backend is tried only when the default one does not load; with neither, no
    // connection is made and reteCambiata is not called from here.
    if (!QNetworkInformation::loadDefaultBackend() && !QNetworkInformation::loadBackendByName(u"glib"))
        return;
    QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, &app,
        [&app] { app.reteCambiata(); });
}
} // namespace

int main(int argc, char* argv[])
{
    // Comes before QApplication so that messages logged while it is being constructed are masked
    // too.
    TokenMask::install();
    QApplication app(argc, argv); // chart types draw through Graphics View
    // The application and organization names form part of AppDataLocation, so they must be set
    // before that path is asked for below; changing them moves the folder.
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillora"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const Settings settings = Settings::fromArguments(QApplication::arguments());
    QNetworkAccessManager rete;
    QtKeychainKeystore keystore;
    CredenzialiPrecedenti precedenti(&keystore, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    FacebookAccesso facebook(settings, &rete);

    QuilloraSmartphone::Piattaforma piattaforma;
    piattaforma.keystore = &keystore;
    piattaforma.credenzialiPrecedenti = &precedenti;
    piattaforma.social = &facebook;
    piattaforma.dispositivo = dispositivo();
    FotocameraQt fotocamera;
    ArchivioFile archivio;
    piattaforma.fotocamera = &fotocamera;
    piattaforma.archivioFoto = &archivio;
    QuilloraSmartphone quillora(settings, &rete, piattaforma);
    ascoltaRete(quillora);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &quillora,
        [&quillora](Qt::ApplicationState stato) { quillora.attivazione(stato == Qt::ApplicationActive); });

    ReteQml reteQml(settings.requestTimeoutMs); // outlives the engine that uses it
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&reteQml);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties reach the root object only if set before load.
    engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&quillora) } });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject* root, const QUrl&) {
            if (!root)
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
    // A qrc address loads synchronously, so a failed root object shows here and the process ends
    // with 1 before start and the event loop.
    if (engine.rootObjects().isEmpty())
        return 1;
    quillora.start();
    return QApplication::exec();
}
