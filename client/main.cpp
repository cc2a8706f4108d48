#include "QuilloraSmartphone.h"
#include "Settings.h"
#include "TokenMask.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

int main(int argc, char* argv[])
{
    TokenMask::install();
    QApplication app(argc, argv); // chart types draw through Graphics View
    QApplication::setApplicationName(QStringLiteral("quillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillora"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    const Settings settings = Settings::fromArguments(QApplication::arguments());
    QNetworkAccessManager rete;
    QuilloraSmartphone quillora(settings, &rete);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&quillora) } });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject* root, const QUrl&) {
            if (!root)
                QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    quillora.start();
    return QApplication::exec();
}
