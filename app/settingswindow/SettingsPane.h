#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace qv {

// The scrolling page of a settings pane: its content in one column, 16 points between items, at
// most 680 points wide (insets included) at the leading edge, so that on a wide window the page
// stays at the left. The vertical scroll bar is always shown.
class SettingsPane : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 680;

    explicit SettingsPane(QWidget* parent = nullptr);

    void addWidget(QWidget* item);
    QWidget* column() const { return m_column; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_column;
    QVBoxLayout* m_items;
};

} // namespace qv
