#include "QVSymbolLabel.h"

#include "QVLabel.h"

#include <QBoxLayout>

namespace qv {

QVSymbolLabel::QVSymbolLabel(const QFont& font, double symbolSize, QWidget* parent)
    : QWidget(parent)
    , m_symbolSize(symbolSize)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    m_label = new QVLabel(QString(), font, QVColor::text);
    m_row->addWidget(m_label, 1);
    hide();
}

void QVSymbolLabel::setContent(const std::optional<QString>& symbol, const QString& text, QVDynamicColor color)
{
    delete m_symbolView;
    m_symbolView = nullptr;
    m_symbol = symbol;
    if (symbol) {
        m_symbolView = new QVSymbolView(*symbol, m_symbolSize, color);
        m_row->insertWidget(0, m_symbolView, 0, Qt::AlignVCenter);
    }
    m_label->setText(text);
    m_label->setColor(color);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
}

void QVSymbolLabel::clear()
{
    setContent(std::nullopt, QString(), QVColor::text);
}

QString QVSymbolLabel::text() const
{
    return m_label->text();
}

} // namespace qv
