#pragma once

#include "QVLabel.h"

namespace qv {

// A one-line label that shortens a text too long for its width with an ellipsis (in the middle or
// at the end) instead of growing; the whole text stays its accessible name.
class QVElidingLabel : public QVLabel {
    Q_OBJECT

public:
    QVElidingLabel(const QString& text, const QFont& font, QVDynamicColor color, Qt::TextElideMode mode,
                 QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_fullText;
    Qt::TextElideMode m_mode;
};

} // namespace qv
