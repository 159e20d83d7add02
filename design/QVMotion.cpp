#include "QVMotion.h"

#include <QVariantAnimation>
#include <QWidget>

namespace qv {
namespace {
bool motionEnabled = true;
} // namespace

void QVMotion::setEnabled(bool enabled)
{
    motionEnabled = enabled;
}

bool QVMotion::isEnabled()
{
    return motionEnabled;
}

QVTransition::QVTransition(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        m_widget->update();
    });
}

void QVTransition::start(int milliseconds)
{
    m_animation->stop();
    if (!QVMotion::isEnabled() || !m_widget->isVisible() || milliseconds <= 0) {
        m_progress = 1;
        return;
    }
    m_progress = 0;
    m_animation->setDuration(milliseconds);
    m_animation->start();
}

} // namespace qv
