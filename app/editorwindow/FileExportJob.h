#pragma once

#include "CaptureSession.h"
#include "ExportControl.h"
#include "ExportFormat.h"
#include "ExportPlan.h"
#include "SessionStore.h"

#include <QString>

#include <functional>

namespace qv {

// One file export, complete in itself: the guide as it stood when the destination was confirmed,
// the library its pictures come from, the format, the destination and the exporter's options. Later
// edits do not change it, and a retry writes exactly the same again.
struct FileExportJob {
    CaptureSession session;
    SessionStore store;
    ExportFormat format;
    QString url; // the destination's path
    ExportPlan::Options options;

    // Writes a job on the calling thread (a background one), stopping at the exporter's checks when
    // asked; throws what the exporter throws, ExportError::formatNotImplemented for a format without
    // a writer.
    using Writer = std::function<void(const FileExportJob&, const ExportControl&)>;
    static void write(const FileExportJob& job, const ExportControl& control);
};

} // namespace qv
