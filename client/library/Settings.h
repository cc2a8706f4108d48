#pragma once

#include <QString>
#include <QStringList>

// The client's settings: one INI file with defaults that point at the local service,
// each value overridable from the command line (--service-url, --settings FILE, --set key=value).
class Settings {
public:
    Settings();

    // Reads the file (when it exists), then applies the command-line overrides.
    static Settings fromArguments(const QStringList& arguments);
    // Reads one INI file; keys missing from it keep their defaults.
    void load(const QString& file);
    // Sets one value by its key; returns false for an unknown key.
    bool set(const QString& key, const QString& value);
    [[nodiscard]] static QString defaultFile();
    // The reachability probe; by default the service itself, the address whose reachability matters.
    [[nodiscard]] QString probe() const { return probeUrl.isEmpty() ? serviceUrl : probeUrl; }

    QString serviceUrl; // base URL of the invoicing service, always ending in "/"
    QString geocodingUrl;
    QString facebookAppId; // empty: Facebook sign-in is not available
    QString facebookAuthUrl;
    QString facebookTokenUrl;
    QString facebookProfileUrl;
    QString probeUrl; // reachability probe; empty: the service
    QString socialPage;
    QString webPage;
    QString iosStorePage;
    QString androidStorePage;
    QString supportMailbox;
    int requestTimeoutMs = 30000; // inactivity timeout of one request

private:
    void normalise();
};
