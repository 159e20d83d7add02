#pragma once

#include <QWidget>

namespace qv {

// A tag as a small label: a dot and the tag's text in the tag's tone (QVTagTone), 19 points high,
// on one line (the end is elided when the badge is given less than its width). The text is shown as
// it stands, as plain text.
class QVTagBadge : public QWidget {
    Q_OBJECT

public:
    explicit QVTagBadge(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

// A tag as an 18 by 18 point square in the tag's tone with a tag symbol; hidden from screen readers
// (the row beside it names the tag).
class QVTagIcon : public QWidget {
    Q_OBJECT

public:
    explicit QVTagIcon(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

} // namespace qv
