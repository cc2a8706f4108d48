#pragma once

#include "MailAddress.h"
#include "MailMessage.h"
#include "MailSettings.h"
#include "Mailer.h"

#include <QSqlDatabase>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quillora::service {

class Clock;
class Store;

// The durable outbox and its background sender. A message is composed and stored in the database
// (table posta_uscita) before whoever sent it is answered; one thread per service delivers what is
// due, one message at a time, and marks it delivered, or schedules another attempt after a growing
// wait, or gives it up (logged) after the last attempt or a final refusal. What is waiting when the
// service stops is delivered after the next start. Several services on one database share the
// work: a message is claimed by a conditional update before it is sent, so only one sends it.
class MailQueue {
public:
    // The thread starts at once: `store` must be open.
    MailQueue(Store& store, std::unique_ptr<Mailer> mailer, MailAddress::Mailbox from, const Clock& clock,
        MailSettings settings = {});
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    // Inside the caller's transaction: the message composed with the configured sender and
    // stored for delivery. `idUtente` counts it against that user's hourly limit. Nullopt when
    // the message cannot be composed (a recipient that is no address).
    [[nodiscard]] std::optional<qint64> enqueue(
        const QSqlDatabase& tx, const MailMessage& message, std::optional<qint64> idUtente = std::nullopt) const;
    // Stores the message in a transaction of its own and wakes the sender; false when it could
    // not be composed.
    bool post(const MailMessage& message);
    // Tells the sender that a message is waiting (after the transaction that stored it).
    void wake();
    // Waits until the sender has made one whole pass over what was due after this call began.
    void flush();
    // Ends the thread after the attempt under way; what waits stays stored for the next start.
    void stop();

    // Messages of the user stored since `since` (for the hourly limit).
    [[nodiscard]] static int countSince(const QSqlDatabase& db, qint64 idUtente, qint64 since);
    [[nodiscard]] const MailSettings& settings() const { return m_settings; }
    [[nodiscard]] const MailAddress::Mailbox& from() const { return m_from; }

    // What the sender has done since it started.
    [[nodiscard]] int delivered() const;
    [[nodiscard]] int failed() const;
    [[nodiscard]] int retried() const;

private:
    void run();
    // One pass: every message due now, in order; returns when the next one is due (ms since
    // the epoch), or nullopt when none waits.
    std::optional<qint64> pass();
    void attempt(qint64 id, int tentativi, qint64 claimedUntil);

    Store& m_store;
    std::unique_ptr<Mailer> m_mailer;
    const MailAddress::Mailbox m_from;
    const Clock& m_clock;
    const MailSettings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_passDone;
    bool m_woken = false;
    bool m_stopping = false;
    quint64 m_passesStarted = 0;
    quint64 m_passesDone = 0;
    int m_delivered = 0;
    int m_failed = 0;
    int m_retried = 0;
    std::thread m_thread;
};

} // namespace quillora::service
