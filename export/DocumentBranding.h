#pragma once

#include "BrandKit.h"

#include <QImage>
#include <QString>

#include <optional>

// The brand texts every document writer shows, decided in one place so that the page, the
// Markdown file and the PDF agree.
namespace qv::DocumentBranding {

// Whether the kit's logo is shown: its bytes are present and decode as a picture. A logo that does
// not decode counts as no logo everywhere, so no document gets a broken picture and loses the
// "Quillora" fallbacks.
bool hasLogo(const BrandKit& brand);
// The kit's logo decoded; none exactly when hasLogo() is false.
std::optional<QImage> logoImage(const BrandKit& brand);

// The name trimmed of white space when that leaves anything; else nothing when a logo stands for
// the brand, else "Quillora".
QString brandDisplayName(QStringView name, bool hasLogo);

// The configured watermark trimmed of white space when that leaves anything; else the brand's
// display name.
QString watermarkDisplayText(QStringView configured, QStringView brandName, bool hasLogo);

} // namespace qv::DocumentBranding
