/*
 * Hands messages from any number of posting threads to one worker, which delivers them in the
 * order posted. One mutex guards the queue, the flags and the counters; m_wake tells the worker of
 * work or of stopping, m_idle tells flush() that nothing is left.
 */
#include "MailQueue.h"

#include "Logging.h"

namespace quillora::service {

// The thread starts running during construction, so m_thread must stay the last member: run() uses
// the others at once.
MailQueue::MailQueue(std::unique_ptr<Mailer> mailer)
    : m_mailer(std::move(mailer))
    , m_thread([this] { run(); })
{
}

MailQueue::~MailQueue()
{
    stop();
}

void MailQueue::post(MailMessage message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            qCWarning(lcMail, "a message was posted after the mail queue stopped; it is dropped");
            return;
        }
        m_queue.push_back(std::move(message));
    }
    m_wake.notify_one();
}

void MailQueue::flush()
{
    std::unique_lock lock(m_mutex);
    // An empty queue is not enough: the message being delivered has already left it, and m_busy
    // stands for that one.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void MailQueue::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Lets the destructor call stop() again after an explicit stop().
    if (m_thread.joinable())
        m_thread.join();
}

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

void MailQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            break; // stopping, and everything delivered
        MailMessage message = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // Delivery may be slow, so it runs unlocked and post() need not wait for it.
        lock.unlock();
        QString error;
        bool ok = false;
        try {
            ok = m_mailer->deliver(message, &error);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (!ok)
            qCWarning(lcMail, "a message could not be delivered: %s", qUtf8Printable(error));
        lock.lock();
        ok ? ++m_delivered : ++m_failed;
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
}

} // namespace quillora::service
