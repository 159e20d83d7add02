#pragma once

#include "PermissionSystem.h"

#include <QList>

#include <mutex>
#include <utility>

namespace qv::test {

// Answers what the test sets; a request answers `requestGrants` and then reports that answer. The
// answers are read on the thread of a background refresh while the test sets them, hence the lock.
class FakePermissionSystem final : public PermissionSystem {
public:
    bool requestGrants = false;
    QList<PermissionKind> requested;
    QList<PermissionKind> opened;

    PermissionStatuses answers() const
    {
        const std::lock_guard lock(m_mutex);
        return m_answers;
    }
    void setAnswers(PermissionStatuses answers)
    {
        const std::lock_guard lock(m_mutex);
        m_answers = std::move(answers);
    }
    void setAnswer(PermissionKind kind, PermissionStatus status)
    {
        const std::lock_guard lock(m_mutex);
        m_answers[kind] = status;
    }

    PermissionStatus status(PermissionKind kind) override
    {
        const std::lock_guard lock(m_mutex);
        return m_answers.at(kind);
    }
    PermissionStatuses statuses() override { return answers(); }

    bool request(PermissionKind kind) override
    {
        requested.append(kind);
        setAnswer(kind, requestGrants ? PermissionStatus::granted : PermissionStatus::denied);
        return requestGrants;
    }

    bool canOpenSettings(PermissionKind kind) override { return kind == PermissionKind::accessibility; }
    void openSettings(PermissionKind kind) override { opened.append(kind); }

private:
    mutable std::mutex m_mutex;
    PermissionStatuses m_answers{{PermissionKind::screenRecording, PermissionStatus::denied},
                                 {PermissionKind::accessibility, PermissionStatus::denied},
                                 {PermissionKind::inputMonitoring, PermissionStatus::notDetermined}};
};

} // namespace qv::test
