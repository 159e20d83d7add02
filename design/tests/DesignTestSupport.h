#pragma once

#include "QVColor.h"
#include "QVMotion.h"
#include "QVTheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::test {

// Colours compared channel by channel, within `tolerance` (anti-aliasing and blending round).
inline ::testing::AssertionResult sameColor(const QColor& actual, const QColor& expected, int tolerance = 1)
{
    if (qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

inline QColor pixelAt(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x), int(y));
}

// The pointer entering or leaving a widget.
inline void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

// A window of a plain colour holding one widget at its size hint, top left, in a given look.
class Host : public QWidget {
public:
    explicit Host(QWidget* content, QVAppearance look = QVAppearance::light, QColor background = Qt::black)
    {
        QVTheme::setAppearance(this, look);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, background);
        setPalette(colours);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
    }
};

// Design-system widget tests see every state's final look at once.
class DesignWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { QVMotion::setEnabled(false); }
    void TearDown() override { QVMotion::setEnabled(true); }
};

} // namespace qv::test
