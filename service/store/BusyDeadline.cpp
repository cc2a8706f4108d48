/*
 * Keeps a per-thread chain of nested deadlines in which the innermost decides; each must be
 * destroyed on its own thread, in reverse order of creation.
 */
#include "BusyDeadline.h"

namespace quillora::service {

namespace {

thread_local const BusyDeadline* innermost = nullptr;

} // namespace

BusyDeadline::BusyDeadline(std::chrono::milliseconds budget)
    : m_outer(innermost)
    , m_until(Clock::now() + budget)
{
    innermost = this;
}

BusyDeadline::~BusyDeadline()
{
    innermost = m_outer;
}

BusyDeadline::Clock::time_point BusyDeadline::current(Clock::time_point start)
{
    return innermost ? innermost->m_until : start + fallback;
}

} // namespace quillora::service
