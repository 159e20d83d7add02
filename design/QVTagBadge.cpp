#include "QVTagBadge.h"

#include "QVFont.h"
#include "QVPainting.h"
#include "QVSymbol.h"
#include "QVTagTone.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace qv {
namespace {

constexpr double badgeHeight = 19;
constexpr double badgePadding = 6;
constexpr double dotSide = 5;
constexpr double dotSpacing = 4;
constexpr double badgeRadius = 4;
constexpr double iconSide = 18;
constexpr double iconRadius = 5;
constexpr double iconSymbolSize = 10;

QFont badgeFont()
{
    return QVFont::text(9.5, QFont::Medium);
}

// The tag icon only decorates the row that names the tag: screen readers pass over it.
class HiddenFromAccessibility : public QAccessibleWidget {
public:
    explicit HiddenFromAccessibility(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* tagIconAccessibility(const QString& className, QObject* object)
{
    if (className == QLatin1String(QVTagIcon::staticMetaObject.className()) && object && object->isWidgetType())
        return new HiddenFromAccessibility(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QVTagBadge::QVTagBadge(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    setFont(badgeFont());
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(title);
}

QSize QVTagBadge::sizeHint() const
{
    const double text = QFontMetricsF(font()).horizontalAdvance(m_title);
    return QSize(qCeil(2 * badgePadding + dotSide + dotSpacing + text), int(badgeHeight));
}

QSize QVTagBadge::minimumSizeHint() const
{
    return QSize(qCeil(2 * badgePadding + dotSide), int(badgeHeight));
}

void QVTagBadge::paintEvent(QPaintEvent*)
{
    const QVTagTone& tone = QVTagTone::of(m_title);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, (height() - badgeHeight) / 2, width(), badgeHeight);
    QVPainting::fillRoundedRect(painter, bounds, badgeRadius, tone.background.resolve(this));
    QVPainting::strokeRoundedRectInside(painter, bounds, badgeRadius, 1, tone.border.resolve(this));

    const QColor foreground = tone.foreground.resolve(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(foreground);
    painter.drawEllipse(QRectF(badgePadding, bounds.center().y() - dotSide / 2, dotSide, dotSide));

    const double textLeft = badgePadding + dotSide + dotSpacing;
    const QRectF textBox(textLeft, bounds.top(), qMax(0.0, width() - textLeft - badgePadding), bounds.height());
    painter.setPen(foreground);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, textBox.width() + 0.5));
}

QVTagIcon::QVTagIcon(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    static const bool installed = [] {
        QAccessible::installFactory(tagIconAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedSize(int(iconSide), int(iconSide));
}

QSize QVTagIcon::sizeHint() const
{
    return QSize(int(iconSide), int(iconSide));
}

void QVTagIcon::paintEvent(QPaintEvent*)
{
    const QVTagTone& tone = QVTagTone::of(m_title);
    QPainter painter(this);
    const QRectF bounds(rect());
    QVPainting::fillRoundedRect(painter, bounds, iconRadius, tone.background.resolve(this));
    QVPainting::strokeRoundedRectInside(painter, bounds, iconRadius, 1, tone.border.resolve(this));
    QVSymbol::paint(painter, bounds, QStringLiteral("tag.fill"), iconSymbolSize, tone.foreground.resolve(this));
}

} // namespace qv
