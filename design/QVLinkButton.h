#pragma once

#include "QVAbstractButton.h"

namespace qv {

// A button that is only its text, in the font it is given (QVFont::meta by default):
// - link: in the action colour, underlined under the pointer (an address, "Open Settings");
// - plain: in QVColor::textSecondary, QVColor::text under the pointer (a quiet "Back").
// It dims while pressed.
class QVLinkButton : public QVAbstractButton {
    Q_OBJECT

public:
    enum class Tone { link, plain };

    explicit QVLinkButton(const QString& text, Tone tone = Tone::link, QWidget* parent = nullptr);

    Tone tone() const { return m_tone; }
    QSize sizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    Tone m_tone;
};

} // namespace qv
