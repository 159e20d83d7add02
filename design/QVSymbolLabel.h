#pragma once

#include "QVColor.h"

#include <QWidget>

#include <optional>

class QFont;
class QHBoxLayout;

namespace qv {

class QVLabel;
class QVSymbolView;

// A short status: an optional symbol of `symbolSize` (the size of the text beside it) before a
// text, both in one colour. Its accessible name is the text.
class QVSymbolLabel : public QWidget {
    Q_OBJECT

public:
    QVSymbolLabel(const QFont& font, double symbolSize, QWidget* parent = nullptr);

    void setContent(const std::optional<QString>& symbol, const QString& text, QVDynamicColor color);
    // Shows nothing at all.
    void clear();

    QString text() const;
    std::optional<QString> symbol() const { return m_symbol; }
    QVLabel* label() const { return m_label; }

private:
    double m_symbolSize;
    QHBoxLayout* m_row;
    QVSymbolView* m_symbolView = nullptr;
    QVLabel* m_label;
    std::optional<QString> m_symbol;
};

} // namespace qv
