#pragma once

#include <QWidget>

class QLayout;
class QVBoxLayout;

namespace qv {

class QVSurface;

// A titled group of settings: the title as a section label above a card holding the group's rows,
// 12 points apart, 16 points from the card's edges.
class SettingsGroup : public QWidget {
    Q_OBJECT

public:
    explicit SettingsGroup(const QString& title, QWidget* parent = nullptr);

    void addWidget(QWidget* item);
    void addLayout(QLayout* items);
    QVSurface* card() const { return m_card; }

private:
    QVSurface* m_card;
    QVBoxLayout* m_items;
};

} // namespace qv
