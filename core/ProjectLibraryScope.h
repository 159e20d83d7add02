#pragma once

#include "CaptureMode.h"

#include <QString>

#include <variant>

namespace qv {

struct CaptureSession;

// The filter of the library's sidebar: the sessions of one capture mode, those carrying one tag,
// or all. Two scopes are equal when they are the same case with equal payloads; tag texts compare
// exactly here, while `includes` ignores case.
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

    bool includes(const CaptureSession& session) const;

    bool operator==(const ProjectLibraryScope&) const = default;
};

} // namespace qv
