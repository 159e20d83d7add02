#pragma once

#include <QObject>

namespace qv::test {

// Counts how often a signal fires while it lives.
class EmissionCount {
public:
    template <class Sender, class Signal>
    EmissionCount(Sender* sender, Signal signal)
        : m_connection(QObject::connect(sender, signal, [this] { ++m_count; }))
    {
    }
    ~EmissionCount() { QObject::disconnect(m_connection); }
    EmissionCount(const EmissionCount&) = delete;
    EmissionCount& operator=(const EmissionCount&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

} // namespace qv::test
