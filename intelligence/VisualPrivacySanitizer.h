#pragma once

#include "CloudVisualAsset.h"
#include "Error.h"

#include <QByteArray>
#include <QRectF>

#include <vector>

// Makes a screenshot fit to leave the machine: shrinks it (never enlarges) to the size limit,
// pixelates the regions to hide and writes a PNG; the file on disk stays as it is. Regions are in
// pixels of the input image, origin top left; a region is always either pixelated in blocks of at
// least 10 pixels or covered in gray. Pure; any thread.
namespace qv::VisualPrivacySanitizer {

class SanitizationError : public Error {
public:
    enum class Kind { invalidImage, cannotCreateBitmap, cannotEncode };

    explicit SanitizationError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;
    bool operator==(const SanitizationError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

// The PNG bytes. Regions are scaled with the image and clipped to it; what is left of one under a
// pixel wide or high stays as it is. Each region becomes blocks of at least 10 pixels (0.16 of its
// shorter side when that is larger), each the average of what it covers; later regions see the
// earlier ones already pixelated. Throws SanitizationError.
QByteArray sanitize(const CloudVisualAsset& asset, const std::vector<QRectF>& redacting, int maximumDimension);

} // namespace qv::VisualPrivacySanitizer
