#pragma once

#include <QString>

namespace qv {

// What this program says about itself in diagnostics, feedback and the About window.
namespace ProgramIdentity {

// The version and the build number; empty when the build does not say.
QString version();
QString build();
// The system's name and kernel, "Debian GNU/Linux 12 (bookworm) (linux 6.1.0-18-amd64)".
QString operatingSystem();

} // namespace ProgramIdentity

} // namespace qv
