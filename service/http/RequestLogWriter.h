#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace quillora::service {

// The request log, written by a thread of its own: a request only hands its line over. Lines
// beyond `maxQueued` (the log cannot keep up) are dropped and counted, and the count is logged.
class RequestLogWriter {
public:
    explicit RequestLogWriter(std::size_t maxQueued = 10000);
    ~RequestLogWriter(); // writes what is queued
    RequestLogWriter(const RequestLogWriter&) = delete;
    RequestLogWriter& operator=(const RequestLogWriter&) = delete;

    void write(QByteArray line);

private:
    void run();

    const std::size_t m_maxQueued;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_lines;
    std::size_t m_dropped = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace quillora::service
