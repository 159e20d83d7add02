#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace qv {

// What the canvas shows in place of a picture, centred: a symbol, a title and a message, or, while
// the picture is being made, a busy indicator over a title and a message.
class CanvasPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit CanvasPlaceholder(QWidget* parent = nullptr);

    // `symbol` is the name of the placeholder's symbol, shown through the icon theme.
    void present(const QString& symbol, const QString& title, const QString& message);
    void presentLoading(const QString& title, const QString& message);

    QString title() const;

private:
    QLabel* m_icon;
    QProgressBar* m_spinner;
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace qv
