#pragma once

#include "QVColor.h"

#include <QLabel>

namespace qv {

// A label of the windows: plain text (text from outside is never read as markup) in a font and a
// colour token, recoloured whenever the look in effect changes.
//
//     auto* title = new QVLabel(session.name, QVFont::paneTitle(), QVColor::text);
class QVLabel : public QLabel {
    Q_OBJECT

public:
    QVLabel(const QString& text, const QFont& font, QVDynamicColor color, QWidget* parent = nullptr);

    QVDynamicColor color() const { return m_color; }
    void setColor(QVDynamicColor color);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followLook();

    QVDynamicColor m_color;
};

// A symbol (QVSymbol) of a size in a colour token, or in one fixed colour on a face that keeps
// its own look (the capture bar, the setup wizard). It is QVSymbol::boxSide(size) points square
// unless the caller sizes it; the symbol stays centred. Its text beside it speaks for it to screen
// readers, so it has no name of its own.
class QVSymbolView : public QWidget {
    Q_OBJECT

public:
    QVSymbolView(const QString& symbol, double size, QVDynamicColor color, QWidget* parent = nullptr);
    QVSymbolView(const QString& symbol, double size, const QColor& color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);
    void setColor(QVDynamicColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    QVAnyColor m_color;
};

} // namespace qv
