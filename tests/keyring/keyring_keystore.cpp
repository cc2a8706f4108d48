// The credential keystore and the move out of the former database, against a real Secret Service
// (with-keyring.sh gives each run its own bus and unlocked keyring) and real SQLite files.

#include "CredenzialiPrecedenti.h"
#include "QtKeychainKeystore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <functional>
#include <qt6keychain/keychain.h>

namespace {

// Longest wait for one answer, in milliseconds; a wait ends as soon as the signal comes. The
// parent gives the whole child run three times this, 60 seconds.
constexpr int kAttesaMs = 20000;
// Set by the parent run: the child then exercises the keystore outside a working Secret Service.
constexpr char kFiglio[] = "QUILLORA_TST_KEYSTORE_CARTELLA";

// The first row of the former table, and the pair the move is expected to store.
const QString kUtente1 = QStringLiteral("mario.rossi@esempio.it");
// The double quote, the apostrophe and the accent have to survive both SQL binding and the packing
// in the keystore.
const QString kPassword1 = QStringLiteral("Vecchia\"Pàss'word-Uno");
// The second row, which the move deletes without storing it.
const QString kUtente2 = QStringLiteral("anna.bianchi");
const QString kPassword2 = QStringLiteral("Vecchia-Password-Due");
// Written only by the PagineLibere form, in rows that are deleted again, so a trace of it can only
// lie in unused space.
const QString kPassword3 = QStringLiteral("Password-Di-Un-Tempo-Tre");

// Runs one call and waits for its answer, which must not come from inside the call.
#define ATTENDI_RISPOSTA(spy, chiamata)                                                                                \
    do {                                                                                                               \
        chiamata;                                                                                                      \
        QCOMPARE((spy).count(), 0);                                                                                    \
        QVERIFY((spy).wait(kAttesaMs));                                                                                \
        QCOMPARE((spy).count(), 1);                                                                                    \
    } while (false)

// A new secret for each run, so a hit in a file can only come from that run. Letters and digits
// alone pass through a line of stdin unchanged and need no escaping in JSON, which could hide them
// from a byte search.
QString casuale()
{
    static const QString alfabeto = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString testo;
    for (int i = 0; i < 32; ++i)
        testo += alfabeto.at(QRandomGenerator::global()->bounded(alfabeto.size()));
    return testo;
}

// The files under `cartella` whose bytes contain `cercato` in UTF-8.
QStringList fileCheContengono(const QString& cartella, const QString& cercato)
{
    QStringList trovati;
    // Hidden is needed to enter folders such as .local under the child's HOME, where the former
    // database lies.
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(cercato.toUtf8()))
            trovati << QDir(cartella).relativeFilePath(file.fileName());
    }
    return trovati;
}

// Every entry of a folder with its bytes, to see that nothing was written or created.
QMap<QString, QByteArray> contenuto(const QString& cartella)
{
    QMap<QString, QByteArray> voci;
    // Folders are listed too. They cannot be opened as files and get empty bytes, so even a new
    // empty folder changes the map. The map is sorted by path, so two snapshots compare equal
    // whatever order the iterator used.
    QDirIterator it(
        cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        voci.insert(QDir(cartella).relativeFilePath(file.fileName()),
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return voci;
}

// A Qt SQL connection of its own to one file, removed when the object goes.
class Connessione {
public:
    // The random name lets several connections to one file exist side by side, as a lock test
    // needs. A failed open is not reported here: it shows as false from esegui or -1 from righe.
    explicit Connessione(const QString& percorso)
        : m_nome(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        db.setDatabaseName(percorso);
        db.open();
    }
    ~Connessione()
    {
        // The handle is a temporary and is gone before the next line, because Qt wants no handle
        // left when a connection is removed. The false argument keeps the lookup from opening the
        // database again.
        QSqlDatabase::database(m_nome, false).close();
        QSqlDatabase::removeDatabase(m_nome);
    }
    // A copy would carry the same name, and the first of the two to go would remove the connection
    // under the other.
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;

    // Values are bound to the question marks in order. The query object ends with the call, but a
    // transaction begun here belongs to the connection and stays open until a later call ends it.
    bool esegui(const QString& sql, const QVariantList& valori = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_nome, false));
        if (!query.prepare(sql))
            return false;
        for (const QVariant& valore : valori)
            query.addBindValue(valore);
        return query.exec();
    }
    // The rows of `USER`, or -1 without the table.
    [[nodiscard]] int righe() const
    {
        // A result of 0 therefore says that the table is still there and empty, which the tests
        // tell apart from a dropped table.
        QSqlQuery query(QSqlDatabase::database(m_nome, false));
        return query.exec(QStringLiteral("SELECT count(*) FROM USER")) && query.next() ? query.value(0).toInt() : -1;
    }

private:
    // Only the name is kept: a QSqlDatabase member would still be in use when the destructor
    // removes the connection.
    QString m_nome;
};

// How the former app left its file.
enum class Forma {
    // The rows are in the database file itself, under the default journal mode.
    Normale,
    // The rows only in the WAL file, as an app killed before its checkpoint leaves them.
    Wal,
    // Rows deleted long ago without secure_delete: their pages are free but still hold the bytes.
    PagineLibere,
};

// A former database with table `USER` and two rows, in the given form.
bool creaDatabasePrecedente(const QString& percorso, Forma forma = Forma::Normale)
{
    // The WAL form is written elsewhere and copied while its writer is still open.
    QTemporaryDir lavoro;
    // SQLite folds the WAL into the database and deletes it when the last connection closes, so
    // the files have to be copied while `db` is open. `db` is declared after `lavoro` and closes
    // before that folder is removed.
    const QString origine = forma == Forma::Wal ? lavoro.filePath(QStringLiteral("quillora.db")) : percorso;
    Connessione db(origine);
    // Each later step runs only while `ok` holds, so the first failure skips the rest and is what
    // the caller gets.
    bool ok = (forma != Forma::Wal || db.esegui(QStringLiteral("PRAGMA journal_mode=WAL")))
        && db.esegui(QStringLiteral("CREATE TABLE USER (user TEXT, password TEXT)"));
    if (forma == Forma::PagineLibere) {
        // Set before the delete, since some SQLite builds overwrite deleted content with zeros by
        // default.
        ok = ok && db.esegui(QStringLiteral("PRAGMA secure_delete=OFF"));
        // Each password is 24 + 200 = 224 characters, so 200 rows hold 44,800 bytes of them,
        // enough to spread over many pages that the delete then frees.
        for (int i = 0; ok && i < 200; ++i)
            ok = db.esegui(QStringLiteral("INSERT INTO USER (user, password) VALUES (?, ?)"),
                { QStringLiteral("vecchio%1").arg(i), kPassword3 + QString(200, u'x') });
        ok = ok && db.esegui(QStringLiteral("DELETE FROM USER WHERE user LIKE 'vecchio%'"));
    }
    // Inserted last and in this order: the move takes the first. Two short rows reuse little of
    // the freed space, so old bytes remain in the rest.
    ok = ok && db.esegui(QStringLiteral("INSERT INTO USER (user, password) VALUES (?, ?)"), { kUtente1, kPassword1 })
        && db.esegui(QStringLiteral("INSERT INTO USER (user, password) VALUES (?, ?)"), { kUtente2, kPassword2 });
    if (forma == Forma::Wal) {
        // The -shm file is not needed, as SQLite rebuilds that index from the WAL.
        ok = ok && QFile::copy(origine, percorso)
            && QFile::copy(origine + QStringLiteral("-wal"), percorso + QStringLiteral("-wal"));
        // Checks the fixture: if the rows had already reached the main file, this form would test
        // the same as Normale. The list is searched for the whole name, so a hit in
        // quillora.db-wal does not count.
        ok = ok && !fileCheContengono(QFileInfo(percorso).path(), kPassword1).contains(QStringLiteral("quillora.db"));
    }
    // Without old bytes in the file, the later search for them would succeed whatever the move
    // does.
    if (forma == Forma::PagineLibere)
        ok = ok && !fileCheContengono(QFileInfo(percorso).path(), kPassword3).isEmpty();
    return ok;
}

} // namespace

// Lets Forma travel in a QVariant, as the test data columns require. The macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(Forma)

class TestKeystore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again before each of its data rows.
    void init();

    void salvaELeggi_data();
    void salvaELeggi();
    void salvaSostituisce();
    void cancellaPoiLeggi();
    void cancellaSenzaCoppia();
    void ogniChiamataUnaRispostaInOrdine();
    void voceIllegibile_data();
    void voceIllegibile();

    void spostaLaCoppia_data();
    void spostaLaCoppia();
    void nienteDaSpostare_data();
    void nienteDaSpostare();
    void righeNonCancellabiliNonSpostate();

    void senzaSecretService();
};

// Qt Test runs no test function after a failure here, so nothing is deleted before the check. Only
// the presence of the variable counts, not its value.
void TestKeystore::initTestCase()
{
    // Every test replaces and deletes the stored pair: never run against a real user's keyring.
    if (!qEnvironmentVariableIsSet("QUILLORA_KEYRING_PRIVATO"))
        QFAIL("run through tests/client/support/with-keyring.sh, which gives a throwaway keyring");
}

// Empties the keystore, so each test and data row starts without a pair. A keystore that does not
// answer or cannot delete fails the test here, before its own steps.
void TestKeystore::init()
{
    QtKeychainKeystore keystore;
    QSignalSpy cancellato(&keystore, &Keystore::cancellato);
    ATTENDI_RISPOSTA(cancellato, keystore.cancella());
    QVERIFY(cancellato.at(0).at(0).toBool());
}

void TestKeystore::salvaELeggi_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("accenti") << QStringLiteral("Niccolò Fabbrì") << QStringLiteral("pàsswòrd€ünï");
    QTest::newRow("virgolette") << QStringLiteral("d'Amico \"il notaio\"") << QStringLiteral("\"'\"'");
    // The user name is itself a complete packed pair, and the password tries to close the string
    // and the object early. Unescaped packing would read back other values.
    QTest::newRow("simboli del JSON") << QStringLiteral("{\"user\":\"x\",\"password\":\"y\"}")
                                      << QStringLiteral("\"},{\\u0022\\");
    QTest::newRow("separatori") << QStringLiteral("a:b|c;d=e&f\tg\nh,i") << QStringLiteral(":|;\n=");
    // An empty password is still a pair: the read must report it as found. QCOMPARE treats a null
    // and an empty QString as equal, so either may come back.
    QTest::newRow("password vuota") << QStringLiteral("mario") << QString();
    QTest::newRow("utente vuoto") << QString() << QStringLiteral("solo-password");
    // NUL stands inside the user and at the end of the password, where code that handles the text
    // as a C string would cut it.
    QTest::newRow("caratteri di controllo")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b\x01") << QString(QChar(0x1f)) + QChar(0);
    // These characters lie beyond U+FFFF: two UTF-16 units each in a QString and four bytes in
    // UTF-8.
    QTest::newRow("fuori dal piano base") << QStringLiteral("🔑 utente") << QStringLiteral("𝄞𝄞");
}

void TestKeystore::salvaELeggi()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);

    ATTENDI_RISPOSTA(salvato, keystore.salva(user, password));
    QCOMPARE(salvato.at(0).at(0).toBool(), true);

    // A fresh object reads what the first one stored: the pair lives in the storage, not in memory.
    QtKeychainKeystore altro;
    QSignalSpy lettoAltro(&altro, &Keystore::letto);
    ATTENDI_RISPOSTA(lettoAltro, altro.leggi());
    QCOMPARE(lettoAltro.at(0).at(0).toBool(), true);
    QCOMPARE(lettoAltro.at(0).at(1).toString(), user);
    QCOMPARE(lettoAltro.at(0).at(2).toString(), password);
    // An answer belongs to the object that was asked; the first one made no read and must not
    // report one.
    QCOMPARE(letto.count(), 0);
}

void TestKeystore::salvaSostituisce()
{
    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);

    ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("primo"), QStringLiteral("password-primo")));
    // The spy keeps earlier signals, and ATTENDI_RISPOSTA expects a count of 0 right after the
    // call, so it is cleared before being used again.
    salvato.clear();
    ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("secondo"), QStringLiteral("password-secondo")));
    QCOMPARE(salvato.at(0).at(0).toBool(), true);
    ATTENDI_RISPOSTA(letto, keystore.leggi());
    QCOMPARE(letto.at(0), (QVariantList { true, QStringLiteral("secondo"), QStringLiteral("password-secondo") }));
}

void TestKeystore::cancellaPoiLeggi()
{
    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy cancellato(&keystore, &Keystore::cancellato);
    QSignalSpy letto(&keystore, &Keystore::letto);

    ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("mario"), QStringLiteral("segreta")));
    QCOMPARE(salvato.at(0).at(0).toBool(), true);
    ATTENDI_RISPOSTA(cancellato, keystore.cancella());
    QCOMPARE(cancellato.at(0).at(0).toBool(), true);
    ATTENDI_RISPOSTA(letto, keystore.leggi());
    // Nothing found means false with both strings empty, so no remnant of the deleted pair comes
    // along.
    QCOMPARE(letto.at(0), (QVariantList { false, QString(), QString() }));
}

void TestKeystore::cancellaSenzaCoppia()
{
    QtKeychainKeystore keystore;
    QSignalSpy cancellato(&keystore, &Keystore::cancellato);
    // Both rounds find nothing, because init has just emptied the keystore. Deleting what is not
    // there must count as success.
    for (int volta = 0; volta < 2; ++volta) {
        cancellato.clear();
        ATTENDI_RISPOSTA(cancellato, keystore.cancella());
        QCOMPARE(cancellato.at(0).at(0).toBool(), true);
    }
}

void TestKeystore::ogniChiamataUnaRispostaInOrdine()
{
    QtKeychainKeystore keystore;
    QStringList risposte;
    const auto si = [](bool ok) { return ok ? QStringLiteral("si") : QStringLiteral("no"); };
    // The three signals write into one list, which keeps their order relative to each other;
    // separate spies would give only the order within each signal.
    connect(&keystore, &Keystore::letto, this, [&](bool trovato, const QString& user, const QString& password) {
        risposte << QStringLiteral("letto %1 %2 %3").arg(si(trovato), user, password);
    });
    connect(&keystore, &Keystore::salvato, this, [&](bool ok) { risposte << QStringLiteral("salvato ") + si(ok); });
    connect(
        &keystore, &Keystore::cancellato, this, [&](bool ok) { risposte << QStringLiteral("cancellato ") + si(ok); });

    // Calls made without waiting are each answered once, in their order.
    keystore.salva(QStringLiteral("a"), QStringLiteral("pa"));
    // Each read sits between different writes: it must see "a", then "b", then nothing. A read
    // that overtook a write or a delete would give another text.
    keystore.leggi();
    keystore.salva(QStringLiteral("b"), QStringLiteral("pb"));
    keystore.leggi();
    keystore.cancella();
    keystore.leggi();
    keystore.cancella();
    // No answer may come from inside its call, even with seven calls queued.
    QVERIFY(risposte.isEmpty());

    // In the "letto no" text the two trailing spaces are the separators in front of the empty user
    // and the empty password.
    const QStringList attese { QStringLiteral("salvato si"), QStringLiteral("letto si a pa"),
        QStringLiteral("salvato si"), QStringLiteral("letto si b pb"), QStringLiteral("cancellato si"),
        QStringLiteral("letto no  "), QStringLiteral("cancellato si") };
    // Waits for seven answers only; the contents are compared after the pause below, when an
    // eighth would make the lists differ.
    QTRY_COMPARE_WITH_TIMEOUT(risposte.size(), attese.size(), kAttesaMs);
    QTest::qWait(200); // room for a second answer to a call, which must not come
    QCOMPARE(risposte, attese);
}

void TestKeystore::voceIllegibile_data()
{
    QTest::addColumn<QString>("voce");
    QTest::newRow("vuota") << QString();
    QTest::newRow("con un separatore") << QStringLiteral("mario:segreta");
    QTest::newRow("JSON troncato") << QStringLiteral("{\"user\":\"mario\",\"password\":\"seg");
    QTest::newRow("lista JSON") << QStringLiteral("[\"mario\",\"segreta\"]");
    // For a missing or non-text value QJsonValue::toString gives an empty string, and salvaELeggi
    // accepts an empty password as valid. This row and the next make sure such an entry is not
    // taken for that case.
    QTest::newRow("senza password") << QStringLiteral("{\"user\":\"mario\"}");
    QTest::newRow("password non testo") << QStringLiteral("{\"user\":\"mario\",\"password\":12}");
}

// An entry under the keystore's own name that is not a packed pair (another program, damage) is no
// pair at all: no sign-in is tried with half of it.
void TestKeystore::voceIllegibile()
{
    QFETCH(QString, voce);
    // Written through QtKeychain directly, because the keystore itself would only store
    // well-formed pairs. The service name and the key must be the keystore's own: under others the
    // read would find nothing and the test would pass without reading the entry.
    auto* job = new QKeychain::WritePasswordJob(QStringLiteral("Quillora"));
    job->setKey(QStringLiteral("credenziali"));
    job->setTextData(voce);
    QSignalSpy scritto(job, &QKeychain::Job::finished);
    job->start();
    QVERIFY(scritto.wait(kAttesaMs));
    QCOMPARE(job->error(), QKeychain::NoError);

    QtKeychainKeystore keystore;
    QSignalSpy letto(&keystore, &Keystore::letto);
    ATTENDI_RISPOSTA(letto, keystore.leggi());
    // The answer is the same as for no entry at all, with no user name passed on.
    QCOMPARE(letto.at(0), (QVariantList { false, QString(), QString() }));
}

void TestKeystore::spostaLaCoppia_data()
{
    QTest::addColumn<Forma>("forma");
    QTest::addColumn<bool>("giaSalvata");
    QTest::newRow("keystore vuoto") << Forma::Normale << false;
    // The pair from the former database wins over the one already stored, so all the rows expect
    // the same result.
    QTest::newRow("sostituisce la coppia salvata") << Forma::Normale << true;
    QTest::newRow("righe ancora nel file WAL") << Forma::Wal << false;
    QTest::newRow("vecchie password in pagine libere") << Forma::PagineLibere << false;
}

void TestKeystore::spostaLaCoppia()
{
    QFETCH(Forma, forma);
    QFETCH(bool, giaSalvata);
    QTemporaryDir dati;
    const QString percorso = dati.filePath(QStringLiteral("quillora.db"));
    QVERIFY(creaDatabasePrecedente(percorso, forma));
    // The secret must be findable before the move, or the empty searches at the end would prove
    // nothing.
    QVERIFY(!fileCheContengono(dati.path(), kPassword1).isEmpty());

    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);
    if (giaSalvata) {
        ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("altro"), QStringLiteral("altra-password")));
        QCOMPARE(salvato.at(0).at(0).toBool(), true);
    }

    // Takes the folder, not the file, and looks for quillora.db in it.
    CredenzialiPrecedenti spostamento(&keystore, dati.path());
    QSignalSpy completato(&spostamento, &CredenzialiPrecedenti::completato);
    ATTENDI_RISPOSTA(completato, spostamento.sposta());
    QCOMPARE(completato.at(0).at(0).toBool(), true);

    ATTENDI_RISPOSTA(letto, keystore.leggi());
    // Of the two rows, the first one inserted is the pair that is kept.
    QCOMPARE(letto.at(0), (QVariantList { true, kUtente1, kPassword1 }));
    // The temporary connection closes at the end of this statement, before the files are searched.
    QCOMPARE(Connessione(percorso).righe(), 0);
    // The deleted passwords are gone from the bytes of the database and of any journal or WAL.
    QCOMPARE(fileCheContengono(dati.path(), kPassword1), QStringList());
    QCOMPARE(fileCheContengono(dati.path(), kPassword2), QStringList());
    // Only the free-page row ever wrote this password. Its rows were deleted before the move, so
    // deleting the live rows is not enough: the unused pages have to be cleaned as well.
    QCOMPARE(fileCheContengono(dati.path(), kPassword3), QStringList());
}

void TestKeystore::nienteDaSpostare_data()
{
    // Selects what is put at quillora.db; an empty value puts no file there.
    QTest::addColumn<QString>("file");
    QTest::newRow("nessun file") << QString();
    QTest::newRow("senza tabella") << QStringLiteral("senza tabella");
    QTest::newRow("tabella vuota") << QStringLiteral("tabella vuota");
    QTest::newRow("file vuoto") << QStringLiteral("vuoto");
    QTest::newRow("byte casuali") << QStringLiteral("casuale");
}

// The move leaves the keystore's pair and the folder exactly as they were, and still answers.
void TestKeystore::nienteDaSpostare()
{
    QFETCH(QString, file);
    QTemporaryDir dati;
    const QString percorso = dati.filePath(QStringLiteral("quillora.db"));
    // Both cases have a table of another name with the same columns and a row that looks like a
    // pair, which must not be taken for the former table.
    if (file == QLatin1String("senza tabella") || file == QLatin1String("tabella vuota")) {
        // Local to this block, so the connection is closed before the snapshot and leaves no
        // journal behind.
        Connessione db(percorso);
        QVERIFY(db.esegui(QStringLiteral("CREATE TABLE ALTRO (user TEXT, password TEXT)")));
        QVERIFY(db.esegui(QStringLiteral("INSERT INTO ALTRO VALUES ('mario', 'segreta')")));
        if (file == QLatin1String("tabella vuota"))
            QVERIFY(db.esegui(QStringLiteral("CREATE TABLE USER (user TEXT, password TEXT)")));
    } else if (!file.isEmpty()) {
        // Opening for writing creates the file. The "vuoto" case writes nothing more, and SQLite
        // accepts a file of 0 bytes as an empty database.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (file == QLatin1String("casuale")) {
            QByteArray byte(8192, Qt::Uninitialized);
            // fillRange counts 32-bit values, not bytes: 8192 / 4 = 2048 fill the array exactly.
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(byte.data()), byte.size() / 4);
            f.write(byte);
        }
    }
    const QMap<QString, QByteArray> prima = contenuto(dati.path());

    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);
    // A current pair in the keystore makes visible a move that overwrites or deletes it although
    // it found nothing.
    ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("attuale"), QStringLiteral("password-attuale")));

    CredenzialiPrecedenti spostamento(&keystore, dati.path());
    QSignalSpy completato(&spostamento, &CredenzialiPrecedenti::completato);
    ATTENDI_RISPOSTA(completato, spostamento.sposta());
    // False means that nothing was moved; the answer itself must still come, since a caller may
    // wait for it.
    QCOMPARE(completato.at(0).at(0).toBool(), false);

    ATTENDI_RISPOSTA(letto, keystore.leggi());
    QCOMPARE(letto.at(0), (QVariantList { true, QStringLiteral("attuale"), QStringLiteral("password-attuale") }));
    // SQLite can create a missing database when it opens one, so with no file at the start this
    // also shows that none appeared.
    QCOMPARE(contenuto(dati.path()), prima);
}

// Rows that cannot be deleted (here another writer holds the file) leave the keystore alone: moved
// again at every start, an old pair would keep replacing the one of the latest sign-in.
void TestKeystore::righeNonCancellabiliNonSpostate()
{
    QTemporaryDir dati;
    const QString percorso = dati.filePath(QStringLiteral("quillora.db"));
    QVERIFY(creaDatabasePrecedente(percorso));

    QtKeychainKeystore keystore;
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);
    ATTENDI_RISPOSTA(salvato, keystore.salva(QStringLiteral("attuale"), QStringLiteral("password-attuale")));

    Connessione scrittore(percorso);
    // Takes the write lock at once, without writing anything. Other connections can still read the
    // rows but cannot delete them, so the move sees a pair it is unable to remove.
    QVERIFY(scrittore.esegui(QStringLiteral("BEGIN IMMEDIATE")));
    CredenzialiPrecedenti spostamento(&keystore, dati.path());
    QSignalSpy completato(&spostamento, &CredenzialiPrecedenti::completato);
    ATTENDI_RISPOSTA(completato, spostamento.sposta());
    // Releases the lock. The transaction changed nothing, so the row count below shows only what
    // the move did.
    QVERIFY(scrittore.esegui(QStringLiteral("ROLLBACK")));
    QCOMPARE(completato.at(0).at(0).toBool(), false);

    ATTENDI_RISPOSTA(letto, keystore.leggi());
    QCOMPARE(letto.at(0), (QVariantList { true, QStringLiteral("attuale"), QStringLiteral("password-attuale") }));
    // Both rows are still there: a move that fails to delete loses neither pair.
    QCOMPARE(scrittore.righe(), 2);
}

// Outside a working Secret Service (a child of this binary whose session bus points nowhere) the
// keystore stores and finds nothing, the move still empties the former table, and no secret is
// written in plain text anywhere under the child's HOME or runtime folder.
void TestKeystore::senzaSecretService()
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    // With XDG_DATA_HOME removed below, this is the usual data folder under the child's HOME, and
    // the byte searches cover it.
    const QString dati = home.filePath(QStringLiteral(".local/share/Quillora"));
    QVERIFY(QDir().mkpath(dati));
    const QString percorso = QDir(dati).filePath(QStringLiteral("quillora.db"));
    QVERIFY(creaDatabasePrecedente(percorso));
    const QString segreto = casuale();

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The XDG folders could lead the child to write outside the HOME searched below, and the
    // desktop variables influence which storage QtKeychain picks. Without the last one, a child
    // that ran the tests by mistake would stop in initTestCase.
    for (const char* nome : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "QUILLORA_KEYRING_PRIVATO" })
        ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("HOME"), home.path());
    ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The path lies in the new, empty runtime folder, so no socket is behind it and the child
    // cannot reach the parent's bus.
    ambiente.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + runtime.filePath(QStringLiteral("nessun-bus")));
    // Its presence makes main take the child branch, and its value is the folder to move from.
    ambiente.insert(QString::fromLatin1(kFiglio), dati);

    QProcess figlio;
    figlio.setProcessEnvironment(ambiente);
    // The child's messages appear in the parent's output, while stdout stays captured for the JSON
    // answer.
    figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    figlio.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(figlio.waitForStarted());
    // Sent over stdin, so the secret appears neither in the arguments nor in the environment. The
    // newline ends the line that the child reads.
    figlio.write(segreto.toUtf8() + '\n');
    figlio.closeWriteChannel();
    QVERIFY(figlio.waitForFinished(3 * kAttesaMs));
    QCOMPARE(figlio.exitStatus(), QProcess::NormalExit);
    // The child returns 2 when it cannot open stdin or stdout.
    QCOMPARE(figlio.exitCode(), 0);

    const QJsonObject esito = QJsonDocument::fromJson(figlio.readAllStandardOutput()).object();
    // An array holds one value per answer, so this asks for exactly one answer and that it is
    // false. No answer would give [] and two would give [false,false].
    QCOMPARE(esito.value(QStringLiteral("salvato")).toArray(), QJsonArray { false });
    QCOMPARE(esito.value(QStringLiteral("letto")).toArray(), QJsonArray { false });
    QCOMPARE(esito.value(QStringLiteral("cancellato")).toArray(), QJsonArray { false });
    // False although the rows are gone, as the count below shows: no pair reached the keystore.
    QCOMPARE(esito.value(QStringLiteral("completato")).toArray(), QJsonArray { false });
    QCOMPARE(esito.value(QStringLiteral("asincrono")).toBool(), true);

    QCOMPARE(Connessione(percorso).righe(), 0);
    for (const QString& cartella : { home.path(), runtime.path() }) {
        QCOMPARE(fileCheContengono(cartella, segreto), QStringList());
        QCOMPARE(fileCheContengono(cartella, kPassword1), QStringList());
        QCOMPARE(fileCheContengono(cartella, kPassword2), QStringList());
    }
}

// The child run: stores the secret read from stdin, reads, deletes, moves the former database in
// the folder it was given, and prints every answer it received as one JSON object.
static int esercitaSenzaServizio(const QString& cartella)
{
    QFile ingresso;
    if (!ingresso.open(stdin, QIODevice::ReadOnly))
        return 2;
    // readLine keeps the newline and trimmed removes it; the secret has no spaces of its own to
    // lose.
    const QString segreto = QString::fromUtf8(ingresso.readLine()).trimmed();

    QtKeychainKeystore keystore;
    CredenzialiPrecedenti spostamento(&keystore, cartella);
    QSignalSpy salvato(&keystore, &Keystore::salvato);
    QSignalSpy letto(&keystore, &Keystore::letto);
    QSignalSpy cancellato(&keystore, &Keystore::cancellato);
    QSignalSpy completato(&spostamento, &CredenzialiPrecedenti::completato);
    bool asincrono = true;
    // The counterpart of ATTENDI_RISPOSTA for a run without a test function, where a failed check
    // could not be reported. It notes an answer that came inside the call, then goes on.
    const auto attendi = [&](QSignalSpy& spy, const std::function<void()>& chiamata) {
        const qsizetype prima = spy.count();
        chiamata();
        asincrono = asincrono && spy.count() == prima;
        // The result is not needed: a missing answer leaves an empty array, which the parent's
        // comparison rejects.
        spy.wait(kAttesaMs);
    };
    attendi(salvato, [&] { keystore.salva(QStringLiteral("utente"), segreto); });
    attendi(letto, [&] { keystore.leggi(); });
    attendi(cancellato, [&] { keystore.cancella(); });
    QTest::qWait(200);

    // The first argument of all four signals is the outcome, so one reader serves them all. User
    // and password are left out of the output.
    const auto primi = [](const QSignalSpy& spy) {
        QJsonArray valori;
        for (const QList<QVariant>& argomenti : spy)
            valori.append(argomenti.at(0).toBool());
        return valori;
    };
    // The move stores through the same keystore: its answer is counted apart.
    const QJsonArray salvatiPrima = primi(salvato);
    attendi(completato, [&] { spostamento.sposta(); });
    QTest::qWait(200);

    // Reads and deletes are counted after the move, so the single values the parent expects also
    // show that the move itself causes neither.
    const QJsonObject esito { { QStringLiteral("salvato"), salvatiPrima }, { QStringLiteral("letto"), primi(letto) },
        { QStringLiteral("cancellato"), primi(cancellato) }, { QStringLiteral("completato"), primi(completato) },
        { QStringLiteral("asincrono"), asincrono } };
    QFile uscita;
    if (!uscita.open(stdout, QIODevice::WriteOnly))
        return 2;
    // Qt Test does not run in the child, so this is all it writes to stdout and the parent can
    // parse the output whole.
    uscita.write(QJsonDocument(esito).toJson(QJsonDocument::Compact));
    return 0;
}

// Written out in place of a Qt Test main macro, because the child branch has to be taken before
// any test starts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The application object already exists here, as the child's waits need its event loop too.
    if (qEnvironmentVariableIsSet(kFiglio))
        return esercitaSenzaServizio(qEnvironmentVariable(kFiglio));
    TestKeystore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "keyring_keystore.moc"
