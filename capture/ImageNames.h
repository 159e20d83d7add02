#pragma once

#include <QString>

namespace qv::ImageNames {

// Whether a text names a picture rather than saying something: an icon of the desktop's icon themes
// ("emblem-default-symbolic", "document-open") or an image file ("logo.png", "img/arrow.svg").
// Toolkits hand such names on as the name of a control that shows a picture, or of a drop-down list
// whose entries hold one; they are never a label.
bool isImageName(const QString& text);

} // namespace qv::ImageNames
