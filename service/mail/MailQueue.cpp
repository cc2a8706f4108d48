/*
 * Stores outgoing mail in the posta_uscita table and delivers it from a thread of its own.
 * enqueue() composes a message and inserts it as a waiting row; run() then makes pass after pass,
 * and each pass claims due rows one at a time and gives them to attempt(), which records the
 * outcome. The column prossimoTentativo serves both as the time of the next try and as the lease
 * of a claimed row. The mutex guards the flags, pass numbers and counters, and is not held while
 * the database or the mailer works.
 */
#include "MailQueue.h"

#include "Clock.h"
#include "Logging.h"
#include "MimeMessage.h"
#include "store/Sql.h"
#include "store/Store.h"
#include "store/StoreError.h"

#include <QSqlQuery>

#include <algorithm>
#include <chrono>

namespace quillora::service {

namespace {

// These values are stored in the stato column, and enqueue() writes the waiting one as a literal 0
// in its SQL, so they must change together.
constexpr int waiting = 0;
constexpr int deliveredState = 1;
constexpr int givenUp = 2;
// The sender looks for due messages at least this often, also when nobody wakes it: another
// service on the same database may have stored them, or a retry has come due.
constexpr qint64 pollMs = 1000;
// A claimed message is left alone by the other services for this long: if the one that claimed
// it stops in the middle of the attempt, another takes it up after that.
constexpr qint64 leaseMs = 10 * 60 * 1000;
// The ceiling on the growing delay between attempts, applied in attempt().
constexpr qint64 longestWaitMs = 4 * 60 * 60 * 1000;

} // namespace

// The thread may enter run() before the constructor returns, so the members it uses must be
// declared in the class before m_thread.
MailQueue::MailQueue(
    Store& store, std::unique_ptr<Mailer> mailer, MailAddress::Mailbox from, const Clock& clock, MailSettings settings)
    : m_store(store)
    , m_mailer(std::move(mailer))
    , m_from(std::move(from))
    , m_clock(clock)
    , m_settings(std::move(settings))
    , m_thread([this] { run(); })
{
}

MailQueue::~MailQueue()
{
    stop();
}

// Runs in the caller's transaction, so the message is stored or rolled back with the caller's own
// changes. It wakes nobody: a caller that wants no polling delay calls wake() once the transaction
// is committed. Gives nullopt, and stores nothing, when the message cannot be composed.
std::optional<qint64> MailQueue::enqueue(
    const QSqlDatabase& tx, const MailMessage& message, std::optional<qint64> idUtente) const
{
    const qint64 now = m_clock.now();
    const std::optional<QByteArray> data = MimeMessage::compose(message, m_from, now);
    if (!data)
        return std::nullopt;
    // The addresses go into one column separated by line feeds, and attempt() splits them there
    // again. headerValue() removes control characters, so no address can contain the separator.
    QStringList recipients;
    for (const QString& address : message.recipients())
        recipients.append(MailAddress::headerValue(address).trimmed());
    // The next attempt is set to now, which makes the row due at once.
    QSqlQuery q = sql::exec(tx,
        QStringLiteral("INSERT INTO posta_uscita (idUtente, mittente, destinatari, messaggio, stato, tentativi,"
                       " prossimoTentativo, creatoIl) VALUES (?, ?, ?, ?, 0, 0, ?, ?) RETURNING id"),
        { idUtente ? QVariant(*idUtente) : QVariant(QMetaType::fromType<qint64>()), m_from.address,
            recipients.join(u'\n'), QVariant(*data), now, now });
    if (!q.next())
        throw StoreError("INSERT ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

bool MailQueue::post(const MailMessage& message)
{
    const std::optional<qint64> id = m_store.transaction([&](const QSqlDatabase& tx) { return enqueue(tx, message); });
    if (!id) {
        qCWarning(lcMail, "a message with no valid recipient was not stored");
        return false;
    }
    // Comes after the transaction, so that the pass it starts can find the new row.
    wake();
    return true;
}

void MailQueue::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_one();
}

// Waits for one whole pass that starts after this call, or for stop(). It does not wait for
// messages whose retry lies in the future.
void MailQueue::flush()
{
    std::unique_lock lock(m_mutex);
    if (m_stopping)
        return;
    // A pass already running may have looked for due rows before the caller stored its own, so its
    // end is not enough: during pass 5 the target is 6.
    const quint64 target = m_passesStarted + 1;
    m_woken = true;
    m_wake.notify_one();
    m_passDone.wait(lock, [this, target] { return m_stopping || m_passesDone >= target; });
}

// Lets a delivery under way finish, as the join waits for it; messages still due stay in the
// table. A later call finds the thread already joined and does nothing more, so the destructor may
// follow an explicit stop().
void MailQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_passDone.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Counts the user's messages in whatever state, including any created exactly at `since`.
int MailQueue::countSince(const QSqlDatabase& db, qint64 idUtente, qint64 since)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT COUNT(*) FROM posta_uscita WHERE idUtente = ? AND creatoIl >= ?"), { idUtente, since });
    return q.next() ? q.value(0).toInt() : 0;
}

// The three counters start with this object and cover its own attempts only, not the rows other
// services handled.
int MailQueue::delivered() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

int MailQueue::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

// Counts attempts, not messages: one message put off three times adds three.
int MailQueue::retried() const
{
    std::lock_guard lock(m_mutex);
    return m_retried;
}

void MailQueue::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const quint64 started = ++m_passesStarted;
        // Cleared before the pass, under the lock: a wake() that arrives during the pass sets it
        // again, and the wait below then returns at once.
        m_woken = false;
        lock.unlock();
        std::optional<qint64> next;
        try {
            next = pass();
        } catch (const std::exception& e) {
            // The thread outlives a failed pass: `next` stays empty, so it tries again after
            // pollMs, and the pass still counts as done so that flush() does not hang.
            qCWarning(lcMail, "the outbox could not be read: %s", e.what());
        }
        lock.lock();
        m_passesDone = started;
        m_passDone.notify_all();
        if (m_stopping)
            break;
        qint64 waitMs = pollMs;
        // A retry due in 300 ms is waited for exactly, one due in an hour is cut to pollMs, and
        // one already overdue gives 0.
        if (next)
            waitMs = std::clamp<qint64>(*next - m_clock.now(), 0, pollMs);
        m_wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_stopping || m_woken; });
    }
    m_passDone.notify_all();
}

std::optional<qint64> MailQueue::pass()
{
    const QSqlDatabase db = m_store.connection();
    for (;;) {
        {
            // Looked at before each message, so that stop() waits for one delivery at most and not
            // for the whole backlog.
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return std::nullopt;
        }
        const qint64 now = m_clock.now();
        QSqlQuery due = sql::exec(db,
            QStringLiteral("SELECT id, tentativi, prossimoTentativo FROM posta_uscita WHERE stato = ? AND"
                           " prossimoTentativo <= ? ORDER BY prossimoTentativo, id LIMIT 1"),
            { waiting, now });
        if (!due.next())
            break;
        const qint64 id = due.value(0).toLongLong();
        const int tentativi = due.value(1).toInt();
        const qint64 was = due.value(2).toLongLong();
        // Releases the read before the claim below starts to write.
        due.finish();
        // Claimed only if no other service claimed it first.
        const qint64 claimedUntil = now + leaseMs;
        // The row changes only if prossimoTentativo still holds the value just read, so of two
        // services that saw the same row one gets a count of 1 and the other 0. The claim also
        // moves the row ten minutes ahead, out of this loop's own search.
        const bool claimed = m_store.transaction([&](const QSqlDatabase& tx) {
            QSqlQuery claim = sql::exec(tx,
                QStringLiteral("UPDATE posta_uscita SET prossimoTentativo = ? WHERE id = ? AND stato = ? AND"
                               " prossimoTentativo = ?"),
                { claimedUntil, id, waiting, was });
            return claim.numRowsAffected() == 1;
        });
        if (claimed)
            attempt(id, tentativi, claimedUntil);
    }
    // Rows under a lease count here too, with the end of their lease as the time.
    QSqlQuery next
        = sql::exec(db, QStringLiteral("SELECT MIN(prossimoTentativo) FROM posta_uscita WHERE stato = ?"), { waiting });
    if (next.next() && !next.value(0).isNull())
        return next.value(0).toLongLong();
    return std::nullopt;
}

void MailQueue::attempt(qint64 id, int tentativi, qint64 claimedUntil)
{
    OutgoingMail mail;
    {
        QSqlQuery q = sql::exec(m_store.connection(),
            QStringLiteral("SELECT mittente, destinatari, messaggio FROM posta_uscita WHERE id = ?"), { id });
        if (!q.next())
            return;
        mail.from = q.value(0).toString();
        mail.recipients = q.value(1).toString().split(u'\n', Qt::SkipEmptyParts);
        mail.data = q.value(2).toByteArray();
    }
    Delivery result;
    // An exception from the mailer counts as a temporary failure, so the message follows the usual
    // retries.
    try {
        result = m_mailer->deliver(mail);
    } catch (const std::exception& e) {
        result = Delivery::retry(QString::fromUtf8(e.what()));
    }
    const int attempts = tentativi + 1;
    const qint64 now = m_clock.now();
    int state = waiting;
    qint64 nextAttempt = now;
    // With maxAttempts 5, a row with 4 earlier attempts is given up when this one fails. A setting
    // of 0 or less still allows one attempt.
    if (result.delivered) {
        state = deliveredState;
    } else if (result.permanent || attempts >= std::max(1, m_settings.maxAttempts)) {
        state = givenUp;
        qCWarning(lcMail, "message %lld given up after %d attempts: %s", id, attempts, qUtf8Printable(result.error));
    } else {
        const qint64 base = qint64(std::max(1, m_settings.retrySeconds)) * 1000;
        // The delay doubles with each attempt: with retrySeconds 60 it is 60 s, 120 s, 240 s and
        // so on, until the ninth, 15360 s, is cut to the 14400 s of longestWaitMs. The shift stops
        // at 20 however many attempts there were.
        nextAttempt = now + std::min(longestWaitMs, base << std::min(attempts - 1, 20));
        qCInfo(lcMail, "message %lld not delivered (attempt %d), tried again later: %s", id, attempts,
            qUtf8Printable(result.error));
    }
    // Both updates ask for this claim's own claimedUntil. If the lease ran out and another service
    // claimed the row meanwhile, the value differs and the late result leaves the row alone.
    m_store.transaction([&](const QSqlDatabase& tx) {
        // A delivered message keeps no copy of its content (it held the document).
        if (state == deliveredState) {
            sql::exec(tx,
                QStringLiteral("UPDATE posta_uscita SET stato = ?, tentativi = ?, consegnatoIl = ?, messaggio = ?,"
                               " ultimoErrore = NULL WHERE id = ? AND prossimoTentativo = ?"),
                { state, attempts, now, QVariant(QByteArray("")), id, claimedUntil });
        } else {
            sql::exec(tx,
                QStringLiteral("UPDATE posta_uscita SET stato = ?, tentativi = ?, prossimoTentativo = ?,"
                               " ultimoErrore = ? WHERE id = ? AND prossimoTentativo = ?"),
                { state, attempts, nextAttempt, sql::text(result.error), id, claimedUntil });
        }
    });
    std::lock_guard lock(m_mutex);
    if (state == deliveredState)
        ++m_delivered;
    else if (state == givenUp)
        ++m_failed;
    else
        ++m_retried;
}

} // namespace quillora::service
