#pragma once

#include "Error.h"

#include <QByteArray>

namespace qv {

// The screenshots of the built-in example guide, drawn rather than shipped: a dark, schematic
// application window of 1440 by 900 pixels whose highlighted rows, step title and click ring follow
// the step. The rings sit on the action points the example records for its two clicks.
namespace ExampleProjectArtwork {

class ArtworkError : public Error {
public:
    enum class Kind { bitmapCreationFailed };
    Kind kind() const { return Kind::bitmapCreationFailed; }
    QString errorDescription() const override;
};

inline constexpr int pixelWidth = 1440;
inline constexpr int pixelHeight = 900;

// The PNG of the example's step 0, 1 or 2 (another index gives the window without the marks of a
// step). Needs a QGuiApplication for its fonts. Throws ArtworkError when no picture can be made.
QByteArray png(int step);

} // namespace ExampleProjectArtwork

} // namespace qv
