#include "InspectionDeadline.h"

namespace qv {

namespace {

thread_local QDeadlineTimer t_deadline(QDeadlineTimer::Forever);

} // namespace

InspectionDeadline::InspectionDeadline(QDeadlineTimer deadline)
    : m_previous(t_deadline)
{
    t_deadline = deadline;
}

InspectionDeadline::~InspectionDeadline()
{
    t_deadline = m_previous;
}

QDeadlineTimer InspectionDeadline::current()
{
    return t_deadline;
}

} // namespace qv
