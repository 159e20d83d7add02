#include "Gallery.h"

#include "QVMotion.h"
#include "QVTheme.h"

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::test {

QString galleryFolder()
{
    const QString folder = QStringLiteral(QV_GALLERY_DIR);
    QDir().mkpath(folder);
    return folder;
}

QImage renderInLook(QWidget& widget, QSize size, QVAppearance appearance)
{
    const bool motion = QVMotion::isEnabled();
    QVMotion::setEnabled(false);
    QVTheme::setAppearance(&widget, appearance);
    widget.resize(size);
    if (widget.isWindow() && !widget.isVisible())
        widget.show();
    // Let layouts settle at the new size before the picture is taken.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    QVMotion::setEnabled(motion);
    return picture;
}

void writeToGallery(const QImage& picture, const QString& name, QVAppearance appearance)
{
    const QString look = appearance == QVAppearance::light ? QStringLiteral("light") : QStringLiteral("dark");
    const QString path = galleryFolder() + QLatin1Char('/') + name + QLatin1Char('-') + look + ".png";
    QImageWriter writer(path, "png");
    EXPECT_TRUE(writer.write(picture)) << path.toStdString() << ": " << writer.errorString().toStdString();
}

GalleryPictures renderToGallery(QWidget& widget, QSize size, const QString& name)
{
    GalleryPictures pictures;
    pictures.light = renderInLook(widget, size, QVAppearance::light);
    pictures.dark = renderInLook(widget, size, QVAppearance::dark);
    writeToGallery(pictures.light, name, QVAppearance::light);
    writeToGallery(pictures.dark, name, QVAppearance::dark);
    return pictures;
}

} // namespace qv::test
