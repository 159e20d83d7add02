#include "CanvasPlaceholder.h"

#include "CanvasPalette.h"

#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace qv {

namespace {

// The placeholders' symbols by the names the canvas uses, as icons of the freedesktop theme.
QIcon symbolIcon(const QString& symbol)
{
    static constexpr std::array icons{
        std::pair{"square.dashed", "edit-select-all"},
        std::pair{"text.quote", "format-text-blockquote"},
        std::pair{"text.line.first.and.arrowtriangle.forward", "format-justify-left"},
        std::pair{"photo.badge.exclamationmark", "image-missing"},
    };
    for (const auto& [name, icon] : icons) {
        if (symbol == QLatin1StringView(name))
            return QIcon::fromTheme(QString::fromLatin1(icon), QIcon::fromTheme(QStringLiteral("image-x-generic")));
    }
    return {};
}

QLabel* plainLabel(QWidget* parent, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setFixedWidth(340);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void setLabelFont(QLabel* label, double pointSize, QFont::Weight weight)
{
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
}

} // namespace

CanvasPlaceholder::CanvasPlaceholder(QWidget* parent) : QWidget(parent)
{
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignHCenter);
    m_spinner = new QProgressBar(this);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(120);
    m_title = plainLabel(this, CanvasPalette::text());
    m_message = plainLabel(this, CanvasPalette::textSecondary());
    setLabelFont(m_message, 11, QFont::Normal);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
}

void CanvasPlaceholder::present(const QString& symbol, const QString& title, const QString& message)
{
    m_icon->setPixmap(symbolIcon(symbol).pixmap(40, 40));
    m_icon->show();
    m_spinner->hide();
    setLabelFont(m_title, 15, QFont::DemiBold);
    m_title->setText(title);
    m_message->setText(message);
    layout()->setSpacing(8);
    setAccessibleName(title);
    show();
}

void CanvasPlaceholder::presentLoading(const QString& title, const QString& message)
{
    m_icon->hide();
    m_spinner->show();
    setLabelFont(m_title, 13, QFont::DemiBold);
    m_title->setText(title);
    m_message->setText(message);
    layout()->setSpacing(12);
    setAccessibleName(title);
    show();
}

QString CanvasPlaceholder::title() const
{
    return m_title->text();
}

} // namespace qv
