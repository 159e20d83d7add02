#pragma once

#include "QVColor.h"

#include <QWidget>

#include <optional>

namespace qv {

// A small rounded label (radius 4) with an optional leading symbol, in QVFont::badge, in one of
// three tones (table in QVChip.cpp). The text is shown as plain text.
class QVChip : public QWidget {
    Q_OBJECT

public:
    enum class Tone { neutral, ink, accent };

    explicit QVChip(const QString& text, std::optional<QString> systemImage = std::nullopt, Tone tone = Tone::neutral,
                    QWidget* parent = nullptr);

    QString text() const { return m_text; }
    Tone tone() const { return m_tone; }

    struct Colors {
        QVDynamicColor foreground;
        QVDynamicColor background;
    };
    static Colors colorsOf(Tone tone);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    std::optional<QString> m_systemImage;
    Tone m_tone;
};

} // namespace qv
