#include "QtKeychainKeystore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <qt6keychain/keychain.h>

namespace {

const QString kServizio = QStringLiteral("Quillora");
const QString kChiave = QStringLiteral("credenziali");
const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("password");

struct Coppia {
    QString user;
    QString password;
};

QString impacchetta(const QString& user, const QString& password)
{
    const QJsonObject oggetto { { kUser, user }, { kPassword, password } };
    return QString::fromUtf8(QJsonDocument(oggetto).toJson(QJsonDocument::Compact));
}

// An entry that is not the object written above (written by something else, or damaged) counts
// as nothing stored.
std::optional<Coppia> spacchetta(const QString& testo)
{
    QJsonParseError errore;
    const QJsonDocument documento = QJsonDocument::fromJson(testo.toUtf8(), &errore);
    if (errore.error != QJsonParseError::NoError || !documento.isObject())
        return std::nullopt;
    const QJsonObject oggetto = documento.object();
    const QJsonValue user = oggetto.value(kUser);
    const QJsonValue password = oggetto.value(kPassword);
    if (!user.isString() || !password.isString())
        return std::nullopt;
    return Coppia { user.toString(), password.toString() };
}

// Jobs have no parent and delete themselves once finished: a keystore destroyed meanwhile only
// loses the answer, the job still ends cleanly.
template <typename Job> Job* nuovoJob()
{
    auto* job = new Job(kServizio);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(kChiave);
    return job;
}

} // namespace

QtKeychainKeystore::QtKeychainKeystore(QObject* parent)
    : Keystore(parent)
{
}

// QtKeychain runs its jobs one at a time in the order they were started, so answers keep the
// order of the calls. Each answer is emitted through the event loop, never from inside a call.

void QtKeychainKeystore::leggi()
{
    auto* job = nuovoJob<QKeychain::ReadPasswordJob>();
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        const std::optional<Coppia> coppia
            = job->error() == QKeychain::NoError ? spacchetta(job->textData()) : std::nullopt;
        QMetaObject::invokeMethod(
            this,
            [this, coppia] {
                if (coppia)
                    emit letto(true, coppia->user, coppia->password);
                else
                    emit letto(false, QString(), QString());
            },
            Qt::QueuedConnection);
    });
    job->start();
}

void QtKeychainKeystore::salva(const QString& user, const QString& password)
{
    auto* job = nuovoJob<QKeychain::WritePasswordJob>();
    job->setTextData(impacchetta(user, password));
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        const bool ok = job->error() == QKeychain::NoError;
        QMetaObject::invokeMethod(
            this, [this, ok] { emit salvato(ok); }, Qt::QueuedConnection);
    });
    job->start();
}

void QtKeychainKeystore::cancella()
{
    auto* job = nuovoJob<QKeychain::DeletePasswordJob>();
    connect(job, &QKeychain::Job::finished, this, [this, job] {
        // Nothing to delete leaves the storage as wanted.
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        QMetaObject::invokeMethod(
            this, [this, ok] { emit cancellato(ok); }, Qt::QueuedConnection);
    });
    job->start();
}
