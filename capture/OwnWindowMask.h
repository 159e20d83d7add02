#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace qv {

// Keeps the program's own windows out of pictures of the screen. X11 cannot leave a window out of a
// grab, so the parts of a picture that those windows cover are painted over with the same screen
// pixels from the last picture taken without them (a neutral grey where none is known yet). One
// mask per series of pictures; not thread-safe.
class OwnWindowMask {
public:
    static constexpr QRgb unknownPixel = 0xFF3C3C3C;

    // `picture` shows the screen pixels `area`; `windows` are the own windows' screen rectangles.
    // Paints over them and remembers the result as the clean picture of `area`.
    void apply(QImage& picture, const QRect& area, const std::vector<QRect>& windows);

private:
    QImage m_clean;
    QRect m_cleanArea;
};

} // namespace qv
