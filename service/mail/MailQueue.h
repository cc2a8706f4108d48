#pragma once

#include "MailMessage.h"
#include "Mailer.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quillora::service {

// The one way handlers send mail: post() returns at once and one background thread delivers,
// so an answer takes as long whether it sent mail or not, and a slow SMTP server holds no
// request. Failures are logged (never the recipient or the body) and the message is dropped.
class MailQueue {
public:
    explicit MailQueue(std::unique_ptr<Mailer> mailer);
    ~MailQueue();
    MailQueue(const MailQueue&) = delete;
    MailQueue& operator=(const MailQueue&) = delete;

    void post(MailMessage message);
    // Waits until every message posted so far has been delivered or has failed.
    void flush();
    // Delivers what is queued, then ends the thread; post() afterwards drops the message.
    void stop();

    [[nodiscard]] int delivered() const;
    [[nodiscard]] int failed() const;

private:
    void run();

    std::unique_ptr<Mailer> m_mailer;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<MailMessage> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    int m_delivered = 0;
    int m_failed = 0;
    std::thread m_thread;
};

} // namespace quillora::service
