#pragma once

#include "QVColor.h"

#include <QWidget>

class QHBoxLayout;

namespace qv {

class QVLabel;
class QVSymbolView;

// A line of information: a tinted symbol in a box 16 points wide, then a title above its detail.
// At least 34 points high.
class SettingsFact : public QWidget {
    Q_OBJECT

public:
    SettingsFact(const QString& systemImage, const QString& title, const QString& detail, QVDynamicColor tint,
                 QWidget* parent = nullptr);

    // Facts that follow a setting change their content.
    void setContent(const QString& systemImage, const QString& title, const QString& detail, QVDynamicColor tint);

    QString systemImage() const { return m_systemImage; }
    QString title() const;

private:
    QHBoxLayout* m_row;
    QWidget* m_symbolBox;
    QVSymbolView* m_symbol = nullptr;
    QVLabel* m_title;
    QVLabel* m_detail;
    QString m_systemImage;
};

} // namespace qv
