/*
 * Gives the time as milliseconds since the Unix epoch and sleeps by blocking the calling thread.
 */
#include "SystemClock.h"

#include <QDateTime>

#include <thread>

namespace quillora::service {

qint64 SystemClock::now() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void SystemClock::sleep(std::chrono::milliseconds duration) const
{
    std::this_thread::sleep_for(duration);
}

} // namespace quillora::service
