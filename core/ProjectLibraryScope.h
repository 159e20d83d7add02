#pragma once

#include "CaptureMode.h"

#include <QString>

#include <variant>

namespace qv {

struct SessionSummary;

// The library sidebar's filter: one capture mode, one tag, or everything. Equality compares a tag's
// text exactly; only `includes` ignores case, as the session's own tag lookup does.
struct ProjectLibraryScope {
    struct All {
        bool operator==(const All&) const = default;
    };
    struct ByCaptureMode {
        CaptureMode mode;
        bool operator==(const ByCaptureMode&) const = default;
    };
    struct ByTag {
        QString tag;
        bool operator==(const ByTag&) const = default;
    };

    std::variant<All, ByCaptureMode, ByTag> value;

    static ProjectLibraryScope all() { return {All{}}; }
    static ProjectLibraryScope captureMode(CaptureMode mode) { return {ByCaptureMode{mode}}; }
    static ProjectLibraryScope tag(QString tag) { return {ByTag{std::move(tag)}}; }

    bool includes(const SessionSummary& session) const;

    bool operator==(const ProjectLibraryScope&) const = default;
};

} // namespace qv
