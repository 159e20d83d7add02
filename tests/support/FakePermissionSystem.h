#pragma once

#include "PermissionSystem.h"

#include <QList>

namespace qv::test {

// Answers what the test sets; a request answers `requestGrants` and then reports that answer.
class FakePermissionSystem final : public PermissionSystem {
public:
    PermissionStatuses answers{{PermissionKind::screenRecording, PermissionStatus::denied},
                               {PermissionKind::accessibility, PermissionStatus::denied},
                               {PermissionKind::inputMonitoring, PermissionStatus::notDetermined}};
    bool requestGrants = false;
    QList<PermissionKind> requested;
    QList<PermissionKind> opened;

    PermissionStatus status(PermissionKind kind) override { return answers.at(kind); }

    bool request(PermissionKind kind) override
    {
        requested.append(kind);
        answers[kind] = requestGrants ? PermissionStatus::granted : PermissionStatus::denied;
        return requestGrants;
    }

    bool canOpenSettings(PermissionKind kind) override { return kind == PermissionKind::accessibility; }
    void openSettings(PermissionKind kind) override { opened.append(kind); }
};

} // namespace qv::test
