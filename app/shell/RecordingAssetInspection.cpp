#include "RecordingAssetInspection.h"

#include "linux/MovieFrameReader.h"

#include <QFileInfo>

#include <cmath>

namespace qv {

RecordingAssetInspection RecordingAssetInspection::inspect(const QString& path)
{
    MovieFrameReader reader(path);
    RecordingAssetInspection inspection;
    inspection.duration = reader.duration();
    inspection.hasVideoTrack = reader.hasVideoTrack();
    // The end is what a cut-off recording loses first, so the picture shown there is the test.
    const double end = std::isfinite(inspection.duration) ? inspection.duration : 0;
    reader.read({end}, QSize(16, 16), [&](const MovieFrameReader::Frame&) { inspection.isPlayable = true; });
    inspection.fileSizeBytes = QFileInfo(path).size();
    return inspection;
}

} // namespace qv
