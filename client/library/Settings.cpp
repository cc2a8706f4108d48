/*
 * Builds the settings in layers: built-in defaults, then one INI file, then command-line
 * overrides, so the later source wins. File entries and overrides both go through set(), which
 * finds a field by its key, and normalise() keeps the service address non-empty and ending in a
 * slash.
 */
#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
constexpr auto kDefaultService = "http://127.0.0.1:8765/";
}

Settings::Settings()
    : serviceUrl(QString::fromLatin1(kDefaultService))
    , facebookAuthUrl(QStringLiteral("https://www.facebook.com/v19.0/dialog/oauth"))
    , facebookTokenUrl(QStringLiteral("https://graph.facebook.com/v19.0/oauth/access_token"))
    , facebookProfileUrl(QStringLiteral("https://graph.facebook.com/me?fields=id,name,email"))
    , socialPage(QStringLiteral("https://www.quillora.it/social"))
    , webPage(QStringLiteral("https://www.quillora.it/"))
    , iosStorePage(QStringLiteral("https://www.quillora.it/app/ios"))
    , androidStorePage(QStringLiteral("https://www.quillora.it/app/android"))
    , supportMailbox(QStringLiteral("supporto@quillora.it"))
{
    normalise();
}

QString Settings::defaultFile()
{
    // The folder depends on the application and organization names, so both must be set before
    // this runs.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/quillora.ini");
}

void Settings::load(const QString& file)
{
    QSettings ini(file, QSettings::IniFormat);
    // A missing file yields no keys, so the defaults stay.
    const QStringList keys = ini.allKeys();
    for (const QString& key : keys)
        set(key, ini.value(key).toString());
}

bool Settings::set(const QString& key, const QString& value)
{
    struct Entry {
        const char* key;
        QString Settings::*field;
    };
    static const Entry entries[] = {
        { "serviceUrl", &Settings::serviceUrl },
        { "geocodingUrl", &Settings::geocodingUrl },
        { "facebookAppId", &Settings::facebookAppId },
        { "facebookAuthUrl", &Settings::facebookAuthUrl },
        { "facebookTokenUrl", &Settings::facebookTokenUrl },
        { "facebookProfileUrl", &Settings::facebookProfileUrl },
        { "probeUrl", &Settings::probeUrl },
        { "socialPage", &Settings::socialPage },
        { "webPage", &Settings::webPage },
        { "iosStorePage", &Settings::iosStorePage },
        { "androidStorePage", &Settings::androidStorePage },
        { "supportMailbox", &Settings::supportMailbox },
    };
    for (const Entry& e : entries) {
        if (key == QLatin1String(e.key)) {
            // A serviceUrl of blanks only is trimmed to empty and falls back to the default in
            // normalise(); any other field simply becomes empty.
            this->*(e.field) = value.trimmed();
            normalise();
            return true;
        }
    }
    if (key == QLatin1String("requestTimeoutMs")) {
        bool ok = false;
        const int ms = value.toInt(&ok);
        // Zero, a negative number or a text that is no number leaves the timeout as it was.
        if (ok && ms > 0)
            requestTimeoutMs = ms;
        return ok;
    }
    return false;
}

void Settings::normalise()
{
    if (serviceUrl.isEmpty())
        serviceUrl = QString::fromLatin1(kDefaultService);
    if (!serviceUrl.endsWith(u'/'))
        serviceUrl += u'/';
}

Settings Settings::fromArguments(const QStringList& arguments)
{
    Settings s;
    QString file = defaultFile();
    // The file must be known before the overrides apply, hence a pass of its own. A flag in last
    // place has no value and is skipped; the last --settings wins.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--settings"))
            file = arguments.at(i + 1);
    }
    s.load(file);
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const QString& v = arguments.at(i + 1);
        if (a == QLatin1String("--service-url")) {
            s.set(QStringLiteral("serviceUrl"), v);
        } else if (a == QLatin1String("--set")) {
            // Splitting at the first equals sign lets the value contain more of them:
            // requestTimeoutMs=5000 splits at 16. Position 0 would mean an empty key.
            const qsizetype eq = v.indexOf(u'=');
            if (eq > 0)
                s.set(v.left(eq), v.mid(eq + 1));
        }
    }
    return s;
}
