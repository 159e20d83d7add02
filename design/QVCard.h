#pragma once

#include <QWidget>

namespace qv {

// A container on a QVColor::card face with corners of radius 10 and a QVColor::border hairline
// outline; the content fills it, clipped to the rounded shape. The card adds no padding.
//
//     auto* card = new QVCard(sessionSummary);
class QVCard : public QWidget {
    Q_OBJECT

public:
    explicit QVCard(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_content;
    QWidget* m_outline;
};

} // namespace qv
