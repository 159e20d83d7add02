#pragma once

#include "QVAppearance.h"

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// The gallery of windows: pictures of every window, sheet and panel in the light and the dark look,
// written to <build folder>/gallery/ so that a reviewer sees every screen without clicking through
// the program. Any GUI test can add pictures to it.
namespace qv::test {

// <build folder>/gallery, created on first use.
QString galleryFolder();

struct GalleryPictures {
    QImage light;
    QImage dark;
};

// Renders `widget` (a window, or a widget that fills its own background) at `size` in the light and
// in the dark look, with motion off, writes <gallery>/<name>-light.png and <name>-dark.png and
// returns both pictures for pixel checks. The widget keeps the dark look afterwards.
GalleryPictures renderToGallery(QWidget& widget, QSize size, const QString& name);

// Writes a picture made in one look to <gallery>/<name>-light.png or <name>-dark.png.
void writeToGallery(const QImage& picture, const QString& name, QVAppearance appearance);

// The widget at `size` in one look, without writing anything.
QImage renderInLook(QWidget& widget, QSize size, QVAppearance appearance);

} // namespace qv::test
