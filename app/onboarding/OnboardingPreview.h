#pragma once

#include <QWidget>

class QPainter;

namespace qv {

// The drawn pictures of the wizard's introduction pages: a mock window of the program made of
// plain shapes, symbols and a few real texts, so that they follow the language and the colours.
// Welcome shows the library with step cards, capture three capture points beside a clicked
// screen, edit the mark tools beside a page and the export formats.
class OnboardingPreview : public QWidget {
    Q_OBJECT

public:
    enum class Kind { welcome, capture, edit };

    explicit OnboardingPreview(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintWelcome(QPainter& painter, const QRectF& content) const;
    void paintCapture(QPainter& painter, const QRectF& content) const;
    void paintEdit(QPainter& painter, const QRectF& content) const;

    Kind m_kind;
};

} // namespace qv
