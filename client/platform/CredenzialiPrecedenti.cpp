#include "CredenzialiPrecedenti.h"

#include "Keystore.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>
#include <optional>

namespace {

const QString kFile = QStringLiteral("quillora.db");

struct Coppia {
    QString user;
    QString password;
};

// Reads the first row's pair and deletes every row. A missing table, an empty table or a file that
// is not a database gives nothing; nothing is written to such a file. A pair is returned only once
// its rows are gone.
std::optional<Coppia> estraiECancella(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT user, password FROM USER ORDER BY rowid LIMIT 1")) || !query.next())
        return std::nullopt;
    const Coppia coppia { query.value(0).toString(), query.value(1).toString() };
    query.finish();

    // secure_delete overwrites the deleted rows with zeros; VACUUM rebuilds the file without the
    // free pages that earlier deletes left holding old bytes; the checkpoint empties a WAL file.
    query.exec(QStringLiteral("PRAGMA secure_delete=ON"));
    if (!query.exec(QStringLiteral("DELETE FROM USER")))
        return std::nullopt;
    query.exec(QStringLiteral("VACUUM"));
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return coppia;
}

std::optional<Coppia> dalFile(const QString& percorso)
{
    const QString connessione
        = QStringLiteral("quillora-credenziali-precedenti-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::optional<Coppia> coppia;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connessione);
        db.setDatabaseName(percorso);
        if (db.open())
            coppia = estraiECancella(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connessione);
    return coppia;
}

} // namespace

CredenzialiPrecedenti::CredenzialiPrecedenti(Keystore* keystore, QObject* parent)
    : CredenzialiPrecedenti(keystore, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), parent)
{
}

CredenzialiPrecedenti::CredenzialiPrecedenti(Keystore* keystore, const QString& cartella, QObject* parent)
    : QObject(parent)
    , m_keystore(keystore)
    , m_cartella(cartella)
{
}

void CredenzialiPrecedenti::sposta()
{
    if (m_avviato)
        return;
    m_avviato = true;

    // Opening a missing file would create it: only an existing file is opened.
    const QString percorso = m_cartella.isEmpty() ? QString() : QDir(m_cartella).filePath(kFile);
    const std::optional<Coppia> coppia
        = m_keystore && !percorso.isEmpty() && QFileInfo(percorso).isFile() ? dalFile(percorso) : std::nullopt;
    if (!coppia) {
        QMetaObject::invokeMethod(
            this, [this] { concludi(false); }, Qt::QueuedConnection);
        return;
    }
    connect(m_keystore, &Keystore::salvato, this, &CredenzialiPrecedenti::concludi, Qt::SingleShotConnection);
    m_keystore->salva(coppia->user, coppia->password);
}

void CredenzialiPrecedenti::concludi(bool spostato)
{
    emit completato(spostato);
}
