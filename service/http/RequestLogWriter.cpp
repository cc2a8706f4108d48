#include "RequestLogWriter.h"

#include "Logging.h"

namespace quillora::service {

RequestLogWriter::RequestLogWriter(std::size_t maxQueued)
    : m_maxQueued(maxQueued)
    , m_thread([this] { run(); })
{
}

RequestLogWriter::~RequestLogWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_ready.notify_one();
    m_thread.join();
}

void RequestLogWriter::write(QByteArray line)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_lines.size() >= m_maxQueued) {
            ++m_dropped;
            return;
        }
        wasEmpty = m_lines.empty();
        m_lines.push_back(std::move(line));
    }
    // The writer waits only for an empty queue: a line behind others needs no wake-up, and
    // requests under load do not each wake the writer's thread.
    if (wasEmpty)
        m_ready.notify_one();
}

void RequestLogWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_ready.wait(lock, [this] { return m_stop || !m_lines.empty(); });
        if (m_lines.empty() && m_stop)
            return;
        std::deque<QByteArray> lines;
        lines.swap(m_lines);
        const std::size_t dropped = m_dropped;
        m_dropped = 0;
        lock.unlock();
        if (dropped > 0)
            qCWarning(lcHttp, "%zu request log lines were dropped: the log could not keep up", dropped);
        for (const QByteArray& line : lines)
            qCInfo(lcHttp, "%s", line.constData());
        lock.lock();
    }
}

} // namespace quillora::service
