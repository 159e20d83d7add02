#pragma once

#include <QDeadlineTimer>

namespace qv {

// When the question the current thread is answering stops being waited for. A walk of the
// accessibility tree stops there, child by child: an answer that comes later is dropped, and every
// further question to a slow program only keeps the questions behind it waiting.
class InspectionDeadline {
public:
    // Sets the current thread's deadline for as long as this object lives.
    explicit InspectionDeadline(QDeadlineTimer deadline);
    ~InspectionDeadline();
    InspectionDeadline(const InspectionDeadline&) = delete;
    InspectionDeadline& operator=(const InspectionDeadline&) = delete;

    // The current thread's deadline; none (forever) outside a question.
    static QDeadlineTimer current();

private:
    QDeadlineTimer m_previous;
};

} // namespace qv
