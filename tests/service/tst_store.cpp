// The store: migrations applied once and atomically, per-thread connections, SQLite pragmas,
// the reference lists of migration 1, and the account tables of migration 2 with their keys,
// cascades and the statements that must run alike on both databases. With QUILLORA_TEST_POSTGRES_URL set, the migration
// tests also run on that (throwaway) PostgreSQL database.

#include "ScratchDatabase.h"
#include "ServiceOptions.h"
#include "accounts/AccountSettings.h"
#include "accounts/AccountStore.h"
#include "accounts/PasswordResetStore.h"
#include "accounts/PaymentMethodStore.h"
#include "accounts/SessionStore.h"
#include "accounts/SignInThrottle.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "documents/DocumentType.h"
#include "store/BusyDeadline.h"
#include "store/MigrationRunner.h"
#include "store/Migrations.h"
#include "store/OwnerOnly.h"
#include "store/ReferenceListStore.h"
#include "store/Sql.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <future>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace quillora::service;

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void migrationsAppliedOnce_data();
    void migrationsAppliedOnce();
    void accountTables_data();
    void accountTables();
    void supplierLookups_data();
    void supplierLookups();
    void billingProfileStored_data();
    void billingProfileStored();
    void paymentMethodsStored_data();
    void paymentMethodsStored();
    void failedMigrationLeavesNothing();
    void skippedNumberIsAppliedWhenItArrives();
    void newerSchemaIsRefused();
    void sqliteConnectionsPerThread();
    void preparedQueriesAreKeptPerConnection();
    void rowsReadAlikeOnBothDatabases_data();
    void rowsReadAlikeOnBothDatabases();
    void referenceListsSeeded();
    void unopenableDatabaseIsReported();
    void databaseOption();
    void databasePasswordNeverOnTheCommandLine();
    void busyDatabaseWaitsWithinTheDeadline_data();
    void busyDatabaseWaitsWithinTheDeadline();
    void dataIsTheOwnersOnly();

private:
    QTemporaryDir m_dir;
};

namespace {

int count(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

// Drops what the migrations create, so that a reused PostgreSQL database starts empty.
void dropAll(const QSqlDatabase& db)
{
    for (const char* table : { "richieste_eseguite", "numerazione", "posta_uscita", "modello_predefinito",
             "fatture_elettroniche", "statistiche_mesi", "statistiche_controparti", "conteggi_listino", "listino",
             "profilo", "file", "righe", "documenti", "conteggi_documenti", "contatti", "modalita_pagamento",
             "reimpostazione_password", "sessione", "accesso_fallito", "utente", "professione", "codice_iva",
             "aliquota_iva", "natura_iva", "tipo_documento", "periodo_contabile", "periodicita_iva", "tipo_contatto",
             "regime_contabile", "tipo_profilo", "schema_version", "prova" })
        sql::execDirect(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromLatin1(table)));
    sql::execDirect(db, QStringLiteral("DROP FUNCTION IF EXISTS conta_documenti()"));
    sql::execDirect(db, QStringLiteral("DROP FUNCTION IF EXISTS conta_listino()"));
    sql::execDirect(db, QStringLiteral("DROP FUNCTION IF EXISTS tieni_statistiche()"));
}

} // namespace

void TestStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestStore::migrationsAppliedOnce_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("sqlite") << m_dir.filePath(QStringLiteral("once.sqlite"));
    const QString postgres = qEnvironmentVariable("QUILLORA_TEST_POSTGRES_URL");
    if (!postgres.isEmpty())
        QTest::newRow("postgresql") << postgres;
}

void TestStore::migrationsAppliedOnce()
{
    QFETCH(QString, database);
    const auto config = DatabaseConfig::parse(database, nullptr);
    QVERIFY(config);
    const int latest = migrations().back().version;
    if (config->kind == DatabaseConfig::Kind::Postgres) {
        Store cleaner(*config);
        dropAll(cleaner.connection());
    }
    {
        Store store(*config);
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        QCOMPARE(store.migrationsApplied(), int(migrations().size()));
        QCOMPARE(store.schemaVersion(), latest);
    }
    {
        Store again(*config);
        QString error;
        QVERIFY2(again.open(&error), qPrintable(error));
        QCOMPARE(again.migrationsApplied(), 0);
        QCOMPARE(again.schemaVersion(), latest);
        const QSqlDatabase db = again.connection();
        QCOMPARE(count(db, QStringLiteral("schema_version")), int(migrations().size()));
        QCOMPARE(count(db, QStringLiteral("professione")), 12); // seeded once, not twice
    }
}

void TestStore::accountTables_data()
{
    migrationsAppliedOnce_data();
}

void TestStore::accountTables()
{
    QFETCH(QString, database);
    auto config = DatabaseConfig::parse(database, nullptr);
    QVERIFY(config);
    if (config->kind == DatabaseConfig::Kind::Sqlite)
        config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("accounts.sqlite")));
    else
        dropAll(Store(*config).connection());
    Store store(*config);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const AccountSettings settings;
    const qint64 now = 1'750'000'000'000;

    NewAccount mario { QStringLiteral("Mario.Rossi"), QStringLiteral("$argon2id$finto"),
        QStringLiteral("m@example.com"), QString(), QStringLiteral("Mario"), QStringLiteral("Rossi"), 8 };
    const qint64 id = store.transaction([&](const QSqlDatabase& db) { return AccountStore::create(db, mario, now); });
    const QSqlDatabase db = store.connection();
    const auto read = AccountStore::byUserName(db, QStringLiteral(" mario.rossi "));
    QVERIFY(read);
    QCOMPARE(read->idUtente, id);
    QCOMPARE(read->profilo.raPercentuale, 2300); // the profession's defaults, in hundredths
    QCOMPARE(read->profilo.rpPercentuale, 850);
    QCOMPARE(read->tagOwner, QString::number(id));
    QCOMPARE(AccountStore::paymentMethods(db, id).size(), size_t(2));

    // User names are unique whatever the case; Facebook ids when present.
    NewAccount again = mario;
    again.userName = QStringLiteral("MARIO.ROSSI");
    QVERIFY_THROWS_EXCEPTION(
        StoreError, store.transaction([&](const QSqlDatabase& tx) { return AccountStore::create(tx, again, now); }));
    NewAccount facebook { QStringLiteral("fb@example.com"), QString(), QStringLiteral("fb@example.com"),
        QStringLiteral("1001"), QString(), QString(), std::nullopt };
    NewAccount secondWithoutFacebook = mario;
    secondWithoutFacebook.userName = QStringLiteral("luigi");
    store.transaction([&](const QSqlDatabase& tx) {
        std::ignore = AccountStore::create(tx, facebook, now);
        std::ignore = AccountStore::create(tx, secondWithoutFacebook, now);
    });
    facebook.userName = QStringLiteral("altro");
    QVERIFY_THROWS_EXCEPTION(
        StoreError, store.transaction([&](const QSqlDatabase& tx) { return AccountStore::create(tx, facebook, now); }));
    QCOMPARE(AccountStore::byFacebookId(db, QStringLiteral("1001"))->passwordHash, QString());

    // Failures: counted with the upsert both databases speak, locked at the threshold.
    SignInThrottle::State state;
    for (int i = 0; i < settings.lockoutFailures; ++i)
        state = store.transaction([&](const QSqlDatabase& tx) {
            return SignInThrottle::recordFailure(
                tx, QStringLiteral("mario.rossi"), settings, now + i, settings.lockoutFailures);
        });
    QVERIFY(SignInThrottle::locked(state, now + 10));
    QCOMPARE(state.failures, settings.lockoutFailures);

    // A reset token works once; sessions and tokens go with their user.
    const QString token
        = store.transaction([&](const QSqlDatabase& tx) { return *PasswordResetStore::issue(tx, id, settings, now); });
    QCOMPARE(store.transaction([&](const QSqlDatabase& tx) { return PasswordResetStore::consume(tx, token, now); }),
        std::optional<qint64>(id));
    QCOMPARE(store.transaction([&](const QSqlDatabase& tx) { return PasswordResetStore::consume(tx, token, now); }),
        std::optional<qint64>());
    const auto session = store.transaction([&](const QSqlDatabase& tx) {
        return SessionStore::create(tx, id, QString(), QStringLiteral("smartphone"), now);
    });
    QCOMPARE(SessionStore::find(db, session.token)->idUtente, id);
    sql::exec(db, QStringLiteral("DELETE FROM utente WHERE id = ?"), { id });
    QVERIFY(!SessionStore::find(db, session.token));
    QCOMPARE(AccountStore::paymentMethods(db, id).size(), size_t(0));
    QCOMPARE(count(db, QStringLiteral("profilo")), 2);
}

void TestStore::supplierLookups_data()
{
    migrationsAppliedOnce_data();
}

// What an imported purchase invoice is matched by, alike on both databases: the supplier by VAT
// number with or without the country code (blanks and case aside, clients left out), and one
// supplier's number in one year of the invoice's date.
void TestStore::supplierLookups()
{
    QFETCH(QString, database);
    auto config = DatabaseConfig::parse(database, nullptr);
    QVERIFY(config);
    if (config->kind == DatabaseConfig::Kind::Sqlite)
        config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("suppliers.sqlite")));
    else
        dropAll(Store(*config).connection());
    Store store(*config);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const NewAccount anna { QStringLiteral("anna"), QString(), QStringLiteral("anna@example.com"), QString(),
        QStringLiteral("Anna"), QStringLiteral("Neri"), std::nullopt };
    const auto [user, supplier, client] = store.transaction([&](const QSqlDatabase& tx) {
        const qint64 u = AccountStore::create(tx, anna, 1);
        Contact s;
        s.tipoId = Contact::tipoFornitore;
        s.ragSociale = QStringLiteral("Studio Ferraresi");
        s.piva = QStringLiteral("it 04718290374");
        Contact c = s;
        c.tipoId = Contact::tipoCliente;
        c.piva = QStringLiteral("02983740586");
        return std::tuple(u, ContactStore::insert(tx, u, s, 1), ContactStore::insert(tx, u, c, 1));
    });
    QVERIFY(client > 0);
    const QSqlDatabase db = store.connection();
    const QStringList consultant { QStringLiteral("04718290374"), QStringLiteral("IT04718290374") };
    QCOMPARE(ContactStore::findSupplierByVat(db, user, consultant)->id, supplier);
    QVERIFY(!ContactStore::findSupplierByVat(db, user, { QStringLiteral("02983740586") }));
    QVERIFY(!ContactStore::findSupplierByVat(db, user + 1, consultant));

    Document d;
    d.tipoDocumento = DocumentType::fatturaAcquisto;
    d.numero = QStringLiteral("FT 17/a");
    d.data = QDate(2025, 3, 10);
    d.idRubrica = supplier;
    d.controparte.piva = QStringLiteral("04718290374");
    const qint64 id = store.transaction([&](const QSqlDatabase& tx) { return DocumentStore::insert(tx, user, d, 1); });
    const auto taken = [&](std::optional<qint64> idRubrica, const QStringList& vat, const char* numero, int year,
                           qint64 except = 0) {
        return DocumentStore::supplierNumberTaken(db, user, idRubrica, vat, QString::fromUtf8(numero), year, except);
    };
    QVERIFY(taken(supplier, {}, "ft 17/A", 2025));
    QVERIFY(taken(std::nullopt, consultant, " FT 17/a ", 2025));
    QVERIFY(!taken(supplier, consultant, "FT 17/a", 2024));
    QVERIFY(!taken(supplier, consultant, "FT 17", 2025));
    QVERIFY(!taken(client, { QStringLiteral("02983740586") }, "FT 17/a", 2025));
    QVERIFY(!taken(supplier, consultant, "FT 17/a", 2025, id));
}

void TestStore::billingProfileStored_data()
{
    migrationsAppliedOnce_data();
}

// The billing profile's columns of migration 6, written and read alike on both databases; the
// issuer figures the profile leaves unset stay unset (NULL), not 0.
void TestStore::billingProfileStored()
{
    QFETCH(QString, database);
    auto config = DatabaseConfig::parse(database, nullptr);
    QVERIFY(config);
    if (config->kind == DatabaseConfig::Kind::Sqlite)
        config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("profile.sqlite")));
    else
        dropAll(Store(*config).connection());
    Store store(*config);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const NewAccount anna { QStringLiteral("anna"), QString(), QStringLiteral("a@example.com"), QString(),
        QStringLiteral("Anna"), QStringLiteral("Verdi"), 1 };
    const qint64 id = store.transaction([&](const QSqlDatabase& db) { return AccountStore::create(db, anna, 1); });

    const BillingProfile fresh = AccountStore::byId(store.connection(), id)->profilo;
    QCOMPARE(fresh.piva, QString());
    QVERIFY(!fresh.raPercImponibile.has_value());
    QVERIFY(!fresh.bolloSoglia.has_value());

    BillingProfile b;
    b.ragSociale = QStringLiteral("Studio Verdi");
    b.piva = QStringLiteral("12345678903");
    b.codFiscale = QStringLiteral("BNCLRA85T44F205H");
    b.ufficioIndirizzo = QStringLiteral("Corso Italia 5");
    b.ufficioCap = QStringLiteral("10121");
    b.ufficioCitta = QStringLiteral("Torino");
    b.ufficioPaese = QStringLiteral("Italia");
    b.telefono = QStringLiteral("011 123456");
    b.fax = QStringLiteral("011 654321");
    b.email = QStringLiteral("studio@example.com");
    b.web = QStringLiteral("https://example.com");
    b.idProfessione = QStringLiteral("8");
    b.ivaID = QStringLiteral("19");
    b.raPercentuale = 2300;
    b.raPercImponibile = 5000;
    b.cassaPercentuale = 400;
    b.cassaDescrizione = QStringLiteral("Cassa");
    b.inpsPercentuale = 0;
    b.rpPercentuale = 850;
    b.rpDescrizione = QStringLiteral("Enasarco");
    b.rpMassimale = 3005700;
    b.bolloImporto = 0;
    b.bolloSoglia = 7747;
    b.nota = QStringLiteral("àèì\nriga");
    b.regimeFiscale = QStringLiteral("RF19");
    store.transaction([&](const QSqlDatabase& db) { AccountStore::saveBillingProfile(db, id, b, 2); });
    QVERIFY(AccountStore::byId(store.connection(), id)->profilo == b);

    // A profession that does not exist is refused by the database itself.
    BillingProfile wrong = b;
    wrong.idProfessione = QStringLiteral("999");
    QVERIFY_THROWS_EXCEPTION(StoreError,
        store.transaction([&](const QSqlDatabase& db) { AccountStore::saveBillingProfile(db, id, wrong, 3); }));
    QVERIFY(AccountStore::byId(store.connection(), id)->profilo == b);
}

void TestStore::paymentMethodsStored_data()
{
    migrationsAppliedOnce_data();
}

// Migration 7 and the payment methods' writes on both databases: one default per user, passed on
// when it is deleted; an insert numbered after the user's last.
void TestStore::paymentMethodsStored()
{
    QFETCH(QString, database);
    auto config = DatabaseConfig::parse(database, nullptr);
    QVERIFY(config);
    if (config->kind == DatabaseConfig::Kind::Sqlite)
        config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("methods.sqlite")));
    else
        dropAll(Store(*config).connection());
    Store store(*config);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const NewAccount piero { QStringLiteral("piero"), QString(), QStringLiteral("p@example.com"), QString(),
        QStringLiteral("Piero"), QStringLiteral("Neri"), 1 };
    const qint64 id = store.transaction([&](const QSqlDatabase& db) { return AccountStore::create(db, piero, 1); });
    const auto defaults = [&] {
        QStringList names;
        for (const PaymentMethod& m : AccountStore::paymentMethods(store.connection(), id)) {
            if (m.isDefault)
                names.append(m.label);
        }
        return names;
    };
    const qint64 rid = store.transaction([&](const QSqlDatabase& db) {
        return PaymentMethodStore::insert(db, id, QStringLiteral("RID"), QStringLiteral("Addebito"), true, 2);
    });
    QCOMPARE(AccountStore::paymentMethods(store.connection(), id).back().id, rid);
    QCOMPARE(defaults(), QStringList { QStringLiteral("RID") });
    QVERIFY(store.transaction([&](const QSqlDatabase& db) { return PaymentMethodStore::remove(db, id, rid); }));
    QCOMPARE(defaults(), QStringList { QStringLiteral("Bonifico bancario") });
    QVERIFY_THROWS_EXCEPTION(StoreError, store.transaction([&](const QSqlDatabase& db) {
        sql::exec(db, QStringLiteral("UPDATE modalita_pagamento SET predefinito = 1 WHERE id_utente = ?"), { id });
    }));
}

void TestStore::failedMigrationLeavesNothing()
{
    Store store(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("failed.sqlite"))));
    const QSqlDatabase db = store.connection();
    const std::vector<Migration> broken {
        { 1, QStringLiteral("prova"),
            [](const QSqlDatabase& db, const SqlDialect&) {
                sql::execDirect(db, QStringLiteral("CREATE TABLE prova (id INTEGER PRIMARY KEY)"));
            } },
        { 2, QStringLiteral("rotta"),
            [](const QSqlDatabase& db, const SqlDialect&) { sql::execDirect(db, QStringLiteral("CREATE TABLE")); } },
    };
    QVERIFY_THROWS_EXCEPTION(StoreError, MigrationRunner::apply(db, store.dialect(), broken));
    QSqlQuery q
        = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('prova', 'schema_version')"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// A build whose list skips a number migrates past it; a later build that has it applies it then,
// and only it. A list out of order is refused.
void TestStore::skippedNumberIsAppliedWhenItArrives()
{
    Store store(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("skipped.sqlite"))));
    const QSqlDatabase db = store.connection();
    const auto table = [](int n) {
        return Migration { n, QStringLiteral("tabella %1").arg(n), [n](const QSqlDatabase& db, const SqlDialect&) {
                              sql::execDirect(db, QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY)").arg(n));
                          } };
    };
    QCOMPARE(MigrationRunner::apply(db, store.dialect(), { table(1), table(3) }), 2);
    QCOMPARE(MigrationRunner::currentVersion(db), 3);
    QCOMPARE(MigrationRunner::apply(db, store.dialect(), { table(1), table(2), table(3) }), 1);
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('t1', 't2', 't3')"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QCOMPARE(MigrationRunner::apply(db, store.dialect(), { table(1), table(2), table(3) }), 0);
    QVERIFY_THROWS_EXCEPTION(StoreError, MigrationRunner::apply(db, store.dialect(), { table(2), table(1) }));
}

void TestStore::newerSchemaIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("newer.sqlite"));
    {
        Store store(DatabaseConfig::sqlite(path));
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        sql::exec(store.connection(),
            QStringLiteral("INSERT INTO schema_version (version, descrizione, applicata_il) VALUES (?, ?, ?)"),
            { 999, QStringLiteral("dal futuro"), QStringLiteral("2099-01-01T00:00:00Z") });
    }
    Store store(DatabaseConfig::sqlite(path));
    QString error;
    QVERIFY(!store.open(&error));
    QVERIFY2(error.contains(QStringLiteral("999")), qPrintable(error));
}

void TestStore::sqliteConnectionsPerThread()
{
    Store store(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("threads.sqlite"))));
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const QString mainName = store.connection().connectionName();
    QCOMPARE(store.connection().connectionName(), mainName); // reused on the same thread

    QString workerName;
    QString journalMode;
    int foreignKeys = -1;
    int busyTimeout = -1;
    int professioni = -1;
    std::thread worker([&] {
        const QSqlDatabase db = store.connection();
        workerName = db.connectionName();
        QSqlQuery q = sql::exec(db, QStringLiteral("PRAGMA journal_mode"));
        journalMode = q.next() ? q.value(0).toString() : QString();
        QSqlQuery fk = sql::exec(db, QStringLiteral("PRAGMA foreign_keys"));
        foreignKeys = fk.next() ? fk.value(0).toInt() : -1;
        QSqlQuery bt = sql::exec(db, QStringLiteral("PRAGMA busy_timeout"));
        busyTimeout = bt.next() ? bt.value(0).toInt() : -1;
        professioni = count(db, QStringLiteral("professione"));
    });
    worker.join();
    QVERIFY(!workerName.isEmpty());
    QVERIFY(workerName != mainName);
    QVERIFY2(!QSqlDatabase::contains(workerName), "a worker's connection outlived its thread");
    QCOMPARE(journalMode, QStringLiteral("wal"));
    QCOMPARE(foreignKeys, 1);
    QVERIFY(busyTimeout >= 1000);
    QCOMPARE(professioni, 12);

    // Foreign keys are enforced: a profession must name an existing VAT entry.
    QVERIFY_THROWS_EXCEPTION(StoreError, store.transaction([](const QSqlDatabase& db) {
        sql::exec(db,
            QStringLiteral("INSERT INTO professione (id, posizione, etichetta, id_codice_iva, ra_perc_centesimi,"
                           " ra_perc_imp_centesimi, cassa_perc_centesimi, cassa_desc, inps_perc_centesimi, inps_desc,"
                           " rp_perc_centesimi, rp_desc, rp_massimale_centesimi, bollo_importo_centesimi,"
                           " bollo_soglia_centesimi) VALUES (99, 99, 'x', 12345, 0, 0, 0, '', 0, '', 0, '', 0, 0, 0)"));
    }));
    QCOMPARE(count(store.connection(), QStringLiteral("professione")), 12);
}

void TestStore::preparedQueriesAreKeptPerConnection()
{
    Store store(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("prepared.sqlite"))));
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const QString byId = QStringLiteral("SELECT etichetta FROM professione WHERE id = ?");
    const QString counted = QStringLiteral("SELECT COUNT(*) FROM professione WHERE id <= ?");
    const auto label = [&](const QSqlDatabase& db, qint64 id) {
        QString found;
        sql::query(
            db, byId, { id }, [&](QSqlQuery& q) { found = q.next() ? q.value(0).toString() : QStringLiteral("-"); });
        return found;
    };
    const auto upTo = [&](const QSqlDatabase& db, qint64 id) {
        int n = -1;
        sql::query(db, counted, { id }, [&](QSqlQuery& q) { n = q.next() ? q.value(0).toInt() : -1; });
        return n;
    };
    QString name;
    {
        const QSqlDatabase db = store.connection();
        name = db.connectionName();
        const QString first = label(db, 1);
        QVERIFY(first != u"-");
        // Two statements on one connection, each run again with other values.
        QCOMPARE(upTo(db, 3), 3);
        QCOMPARE(label(db, 99), QStringLiteral("-"));
        QCOMPARE(upTo(db, 12), 12);
        QCOMPARE(label(db, 1), first);

        // A nested run of the same statement does not disturb the outer one's rows.
        QStringList outer;
        sql::query(
            db, QStringLiteral("SELECT id FROM professione WHERE id <= ? ORDER BY id"), { 3 }, [&](QSqlQuery& q) {
                while (q.next()) {
                    outer.append(q.value(0).toString());
                    sql::query(db, QStringLiteral("SELECT id FROM professione WHERE id <= ? ORDER BY id"), { 1 },
                        [](QSqlQuery& inner) { QVERIFY(inner.next() && !inner.next()); });
                }
            });
        QCOMPARE(outer, QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));

        // A kept query sees what another connection wrote since: it holds no snapshot between runs.
        std::thread writer([&] {
            sql::exec(store.connection(), QStringLiteral("UPDATE professione SET etichetta = ? WHERE id = 1"),
                { QStringLiteral("cambiata") });
        });
        writer.join();
        QCOMPARE(label(db, 1), QStringLiteral("cambiata"));

        // A connection closed and opened anew under the same name prepares its statements again.
        QSqlDatabase(db).close();
    }
    const QSqlDatabase reopened = store.connection();
    QCOMPARE(reopened.connectionName(), name);
    QCOMPARE(label(reopened, 1), QStringLiteral("cambiata"));
    QCOMPARE(upTo(reopened, 2), 2);

    // A failing statement throws like exec() and leaves the connection usable.
    QVERIFY_THROWS_EXCEPTION(
        StoreError, sql::query(reopened, QStringLiteral("SELECT nessuna FROM professione"), {}, [](QSqlQuery&) {}));
    QCOMPARE(upTo(reopened, 12), 12);
}

void TestStore::rowsReadAlikeOnBothDatabases_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : test::ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// sql::rows reads each column in its own type, as a QSqlQuery would give it: whole numbers at
// the ends of their range, texts beyond ASCII, empty and NULL; values bound as numbers, texts,
// booleans and null.
void TestStore::rowsReadAlikeOnBothDatabases()
{
    QFETCH(QString, database);
    std::unique_ptr<test::ScratchDatabase> scratch;
    DatabaseConfig config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("rows.sqlite")));
    if (database == u"postgresql") {
        scratch = std::make_unique<test::ScratchDatabase>(*test::ScratchDatabase::server());
        config = scratch->config();
    }
    Store store(config);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const QSqlDatabase db = store.connection();
    sql::execDirect(db, QStringLiteral("CREATE TABLE prova (n BIGINT, t VARCHAR(100), k INTEGER)"));
    const QString accented = QStringLiteral("Città più bella \u20ac \U0001F600 <&>");
    const qint64 smallest = std::numeric_limits<qint64>::min();
    const qint64 largest = std::numeric_limits<qint64>::max();
    const QString insert = QStringLiteral("INSERT INTO prova (n, t, k) VALUES (?, ?, ?)");
    sql::exec(db, insert, { smallest, accented, 1 });
    sql::exec(db, insert, { largest, QStringLiteral(""), 2 });
    sql::exec(db, insert, { QVariant(), QString(), 3 });
    const QString select = QStringLiteral("SELECT n, t, k FROM prova WHERE k >= ? AND (t = ? OR t IS NULL OR ?)"
                                          " ORDER BY k");
    for (int run = 0; run < 2; ++run) { // the second run on the kept statement
        std::vector<std::tuple<qint64, QString, qint64>> read;
        sql::rows(db, select, { 1, accented, true },
            [&](const sql::Row& r) { read.emplace_back(r.integer(0), r.text(1), r.integer(2)); });
        QCOMPARE(read.size(), size_t(3));
        QCOMPARE(std::get<0>(read[0]), smallest);
        QCOMPARE(std::get<1>(read[0]), accented);
        QCOMPARE(std::get<0>(read[1]), largest);
        QVERIFY(std::get<1>(read[1]).isEmpty());
        QCOMPARE(std::get<0>(read[2]), qint64(0));
        QVERIFY(std::get<1>(read[2]).isNull());
        QCOMPARE(std::get<2>(read[2]), qint64(3));
    }
    std::vector<qint64> keys;
    sql::rows(db, select, { 1, accented, false }, [&](const sql::Row& r) { keys.push_back(r.integer(2)); });
    QCOMPARE(keys, std::vector<qint64>({ 1, 3 }));
    // A text bound as null matches nothing; a number selects.
    int matched = 0;
    sql::rows(db, QStringLiteral("SELECT k FROM prova WHERE t = ? OR k = ?"), { QString(), 2 },
        [&](const sql::Row& r) { matched += int(r.integer(0)); });
    QCOMPARE(matched, 2);
    // A failing statement throws, and the connection goes on serving.
    QVERIFY_THROWS_EXCEPTION(
        StoreError, sql::rows(db, QStringLiteral("SELECT nessuna FROM prova"), {}, [](const sql::Row&) {}));
    qint64 total = 0;
    sql::rows(db, QStringLiteral("SELECT COUNT(*) FROM prova"), {}, [&](const sql::Row& r) { total = r.integer(0); });
    QCOMPARE(total, qint64(3));
    sql::execDirect(db, QStringLiteral("DROP TABLE prova"));
}

void TestStore::referenceListsSeeded()
{
    Store store(DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("lists.sqlite"))));
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const ReferenceLists lists = ReferenceListStore::load(store.connection());
    QCOMPARE(lists.codiciIva.size(), size_t(4 + 21));
    QCOMPARE(lists.professioni.size(), size_t(12));
    QCOMPARE(lists.tipiDocumento.front().id, QStringLiteral("1"));
    QCOMPARE(lists.periodiContabili.size(), size_t(1 + 4 + 12));
    QCOMPARE(lists.aliquote.size(), size_t(5));
}

void TestStore::unopenableDatabaseIsReported()
{
    Store store(DatabaseConfig::sqlite(m_dir.path())); // a folder, not a file
    QString error;
    QVERIFY(!store.open(&error));
    QVERIFY2(error.contains(m_dir.path()), qPrintable(error));
}

void TestStore::databaseOption()
{
    QString error;
    const auto pg = DatabaseConfig::parse(QStringLiteral("postgresql://mario@db.example:5433/quillora"), &error);
    QVERIFY2(pg, qPrintable(error));
    QCOMPARE(pg->kind, DatabaseConfig::Kind::Postgres);
    QCOMPARE(pg->host, QStringLiteral("db.example"));
    QCOMPARE(pg->port, 5433);
    QCOMPARE(pg->databaseName, QStringLiteral("quillora"));
    QCOMPARE(pg->user, QStringLiteral("mario"));
    QCOMPARE(pg->password, QString());
    // A password in the address would show in the process list: refused, and not repeated.
    QVERIFY(!DatabaseConfig::parse(QStringLiteral("postgresql://mario:segreta@db.example:5433/quillora"), &error));
    QVERIFY2(error.contains(QStringLiteral("--database-password-file")), qPrintable(error));
    QVERIFY(!error.contains(QStringLiteral("segreta")));
    QCOMPARE(DatabaseConfig::parse(QStringLiteral("postgres://h/db"), &error)->port, 5432);

    const auto file = DatabaseConfig::parse(QStringLiteral("sqlite:dati/q.sqlite"), &error);
    QVERIFY(file);
    QCOMPARE(file->kind, DatabaseConfig::Kind::Sqlite);
    QVERIFY(QFileInfo(file->path).isAbsolute());
    QVERIFY(file->path.endsWith(QStringLiteral("/dati/q.sqlite")));

    QVERIFY(!DatabaseConfig::parse(QStringLiteral("postgresql://host-only"), &error));
    QVERIFY(!DatabaseConfig::parse(QStringLiteral("mysql://h/db"), &error));
    QVERIFY(!DatabaseConfig::parse(QString(), &error));
}

void TestStore::databasePasswordNeverOnTheCommandLine()
{
    QTemporaryDir dir;
    const QStringList base { QStringLiteral("quillora-service"), QStringLiteral("--data-dir"), dir.path(),
        QStringLiteral("--database=postgresql://fatture@db.example/quillora") };
    const auto inAddress = ServiceOptions::parse({ QStringLiteral("quillora-service"), QStringLiteral("--data-dir"),
        dir.path(), QStringLiteral("--database=postgresql://fatture:segreta@db.example/quillora") });
    QCOMPARE(inAddress.outcome, ParsedServiceOptions::Outcome::Error);
    QVERIFY(!inAddress.text.contains(QStringLiteral("segreta")));

    qputenv(ServiceOptions::databasePasswordVariable, "dall-ambiente");
    QCOMPARE(ServiceOptions::parse(base).options.database.password, QStringLiteral("dall-ambiente"));
    // A file wins over the environment; its final line break is not part of the password.
    QFile file(dir.filePath(QStringLiteral("db-password")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("dal-file\r\n");
    file.close();
    const auto fromFile
        = ServiceOptions::parse(base + QStringList { QStringLiteral("--database-password-file"), file.fileName() });
    QVERIFY2(fromFile.outcome == ParsedServiceOptions::Outcome::Run, qPrintable(fromFile.text));
    QCOMPARE(fromFile.options.database.password, QStringLiteral("dal-file"));
    QVERIFY(!fromFile.options.database.describe().contains(QStringLiteral("dal-file")));
    qunsetenv(ServiceOptions::databasePasswordVariable);
    QCOMPARE(ServiceOptions::parse(base).options.database.password, QString());
    const auto missing = ServiceOptions::parse(
        base + QStringList { QStringLiteral("--database-password-file"), dir.filePath(QStringLiteral("nessuno")) });
    QCOMPARE(missing.outcome, ParsedServiceOptions::Outcome::Error);
    // SQLite has no password to give.
    QCOMPARE(ServiceOptions::parse({ QStringLiteral("quillora-service"), QStringLiteral("--data-dir"), dir.path(),
                                       QStringLiteral("--database-password-file"), file.fileName() })
                 .outcome,
        ParsedServiceOptions::Outcome::Error);
}

void TestStore::busyDatabaseWaitsWithinTheDeadline_data()
{
    QTest::addColumn<QString>("database");
    for (const QString& kind : test::ScratchDatabase::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestStore::busyDatabaseWaitsWithinTheDeadline()
{
    QFETCH(QString, database);
    const bool postgres = database == u"postgresql";
    std::unique_ptr<test::ScratchDatabase> scratch;
    DatabaseConfig config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("busy.sqlite")));
    if (postgres) {
        scratch = std::make_unique<test::ScratchDatabase>(*test::ScratchDatabase::server());
        config = scratch->config();
    }
    {
        Store store(config);
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        sql::execDirect(store.connection(), QStringLiteral("CREATE TABLE IF NOT EXISTS prova (n INTEGER)"));
        sql::execDirect(store.connection(), QStringLiteral("DELETE FROM prova"));
        sql::execDirect(store.connection(), QStringLiteral("INSERT INTO prova VALUES (0)"));
        // The driver's own wait shortened for this connection, so that the test waits little; what
        // is checked is what follows each wait.
        sql::execDirect(store.connection(),
            postgres ? QStringLiteral("SET lock_timeout = '100ms'") : QStringLiteral("PRAGMA busy_timeout = 100"));

        // Another writer (another worker, or another instance of the service) holds the row, and
        // on SQLite the whole database, for a while.
        std::promise<void> held;
        std::promise<void> release;
        std::thread holder([&] {
            Store other(config);
            other.transaction([&](const QSqlDatabase& db) {
                sql::exec(db, QStringLiteral("UPDATE prova SET n = n"));
                held.set_value();
                release.get_future().wait();
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
            });
        });
        held.get_future().wait();

        // A request whose time is up gets a busy failure (no other kind), and nothing is written.
        bool busy = false;
        QString failure;
        try {
            const BusyDeadline deadline(std::chrono::milliseconds(50));
            store.retryingTransaction(
                [](const QSqlDatabase& db) { sql::exec(db, QStringLiteral("UPDATE prova SET n = 1")); });
        } catch (const StoreError& e) {
            busy = e.busy();
            failure = QString::fromUtf8(e.what());
        }
        release.set_value();
        if (!busy)
            holder.join();
        QVERIFY2(busy, qPrintable(failure));
        // One with time left waits until the writer is done: the driver's wait ran out several times
        // meanwhile, and SQLite's transaction was opened again, PostgreSQL's run again.
        store.retryingTransaction([&](const QSqlDatabase& db) {
            sql::exec(db, QStringLiteral("UPDATE prova SET n = n + 1"));
            sql::exec(db, QStringLiteral("UPDATE prova SET n = n + 1"));
        });
        holder.join();
        QSqlQuery q = sql::exec(store.connection(), QStringLiteral("SELECT n FROM prova"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(!q.next());
    }
}

namespace {

int modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

void TestStore::dataIsTheOwnersOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dati/servizio"));
    QVERIFY(OwnerOnly::folder(folder));
    QCOMPARE(modeOf(folder), 0700);
    const QString path = folder + QStringLiteral("/quillora.sqlite");
    const QStringList files { path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm") };
    {
        Store store(DatabaseConfig::sqlite(path));
        QString error;
        QVERIFY2(store.open(&error), qPrintable(error));
        for (const QString& f : files)
            QVERIFY2(modeOf(f) == 0600, qPrintable(f + QStringLiteral(": ") + QString::number(modeOf(f), 8)));
    }
    // What an earlier run left readable to every local user becomes the owner's only.
    QVERIFY(QFile::exists(path));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    QVERIFY(OwnerOnly::folder(folder));
    QCOMPARE(modeOf(folder), 0700);
    Store again(DatabaseConfig::sqlite(path));
    QString error;
    QVERIFY2(again.open(&error), qPrintable(error));
    for (const QString& f : files)
        QVERIFY2(modeOf(f) == 0600, qPrintable(f + QStringLiteral(": ") + QString::number(modeOf(f), 8)));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
