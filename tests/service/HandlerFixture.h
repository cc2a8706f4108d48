#pragma once

// Shared by the address book, document and demo tests: a migrated store (SQLite in a temporary
// folder, or a scratch PostgreSQL database), users made through the accounts code, and handlers
// called without HTTP in the name of one of those users, as the dispatcher calls them once the
// session is checked, with an environment of their own: a clock the test may move, mail into an
// outbox folder.

#include "ManualClock.h"
#include "ScratchDatabase.h"
#include "ServiceEnvironment.h"
#include "accounts/AccountStore.h"
#include "accounts/FacebookVerifier.h"
#include "http/ActionRegistry.h"
#include "http/Answer.h"
#include "http/Parameters.h"
#include "mail/MailQueue.h"
#include "mail/OutboxMailer.h"
#include "store/Store.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillora::service::test {

class HandlerFixture {
public:
    // `database`: "sqlite", or "postgresql" for a scratch database on the test server.
    explicit HandlerFixture(const QString& database = QStringLiteral("sqlite"))
    {
        DatabaseConfig config = DatabaseConfig::sqlite(m_dir.filePath(QStringLiteral("test.sqlite")));
        if (database == u"postgresql") {
            const std::optional<DatabaseConfig> server = ScratchDatabase::server();
            if (!server)
                qFatal("no PostgreSQL server: set QUILLORA_TEST_POSTGRES_URL");
            m_scratch = std::make_unique<ScratchDatabase>(*server);
            config = m_scratch->config();
        }
        m_store = std::make_unique<Store>(config);
        QString error;
        m_open = m_store->open(&error);
        if (!m_open) {
            qWarning("store did not open: %s", qPrintable(error));
            return;
        }
        m_mail = std::make_unique<MailQueue>(*m_store,
            std::make_unique<OutboxMailer>(m_dir.filePath(QStringLiteral("outbox")), m_clock),
            MailAddress::Mailbox { QStringLiteral("Quillora"), QStringLiteral("noreply@example.com") }, m_clock);
        m_environment = std::make_unique<ServiceEnvironment>(
            ServiceEnvironment { m_clock, *m_mail, m_facebook, AccountSettings {}, QString() });
    }

    [[nodiscard]] bool open() const { return m_open; }
    [[nodiscard]] Store& store() const { return *m_store; }
    [[nodiscard]] QSqlDatabase db() const { return m_store->connection(); }
    [[nodiscard]] QString databaseFile() const { return m_dir.filePath(QStringLiteral("test.sqlite")); }
    // The handlers' clock: it starts at the system's time and moves only when the test moves it.
    [[nodiscard]] ManualClock& clock() { return m_clock; }
    [[nodiscard]] MailQueue& mail() const { return *m_mail; }
    [[nodiscard]] QString outboxDir() const { return m_dir.filePath(QStringLiteral("outbox")); }

    // A user made as registration makes one (without a password); returns its idUtente.
    [[nodiscard]] qint64 addUser(const QString& userName) const
    {
        NewAccount account;
        account.userName = userName;
        account.email = userName + QStringLiteral("@example.com");
        account.nome = QStringLiteral("Mario");
        account.cognome = QStringLiteral("Rossi");
        account.idProfessione = 1;
        return m_store->transaction([&](const QSqlDatabase& tx) {
            return AccountStore::create(tx, account, QDateTime::currentMSecsSinceEpoch());
        });
    }

    // Runs `handler` for the user `idUtente`, with the parameters given as name/value pairs.
    template <typename Handler>
    [[nodiscard]] Answer call(Handler handler, qint64 idUtente, const Parameters& parameters) const
    {
        const Session session { QString(), QString::number(idUtente), idUtente, 1, QString() };
        ActionContext context { *m_store, &session, m_environment.get() };
        return handler(parameters, context);
    }

private:
    QTemporaryDir m_dir;
    ManualClock m_clock;
    FacebookVerifier m_facebook { QString() };
    std::unique_ptr<ScratchDatabase> m_scratch; // outlives the store, whose connections go first
    std::unique_ptr<Store> m_store;
    // The sender reads the store: it stops before the store goes.
    std::unique_ptr<MailQueue> m_mail;
    std::unique_ptr<ServiceEnvironment> m_environment;
    bool m_open = false;
};

// The texts of one child of every element of that name, in order.
inline QStringList column(const Answer& answer, const QString& element, const QString& child)
{
    QStringList texts;
    for (const Element* e : answer.elements(element))
        texts.append(e->childText(child));
    return texts;
}

// The text of the one payload element of that name (pagina, pagine), or of its child.
inline QString single(const Answer& answer, const QString& element, const QString& child = {})
{
    const auto found = answer.elements(element);
    if (found.size() != 1)
        return QStringLiteral("<%1 x %2>").arg(element).arg(found.size());
    return child.isEmpty() ? found.front()->text() : found.front()->childText(child);
}

} // namespace quillora::service::test
