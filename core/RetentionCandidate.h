#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace qv {

// A session a retention policy proposes for deletion, with the space its folder takes.
struct RetentionCandidate {
    QUuid id;
    QString name;
    QDateTime updatedAt;
    std::int64_t bytes = 0;

    bool operator==(const RetentionCandidate&) const = default;
};

} // namespace qv
