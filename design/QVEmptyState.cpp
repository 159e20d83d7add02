#include "QVEmptyState.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr double symbolSize = 30;
constexpr int messageWidth = 300;

// Wrapped text prefers one line up to 300 points, then wraps at that width.
class MessageLabel : public QVLabel {
public:
    using QVLabel::QVLabel;

    QSize sizeHint() const override
    {
        const int width = qMin(messageWidth, qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + 1);
        return QSize(width, heightForWidth(width));
    }
};

} // namespace

QVEmptyState::QVEmptyState(QVEmptyStateContent content, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(int(QVSpace::s3));
    column->addWidget(new QVSymbolView(content.systemImage, symbolSize, QVColor::textMuted), 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(QVSpace::s1));
    auto* title = new QVLabel(content.title, QVFont::text(14, QFont::DemiBold), QVColor::text);
    title->setAlignment(Qt::AlignHCenter);
    texts->addWidget(title, 0, Qt::AlignHCenter);
    auto* message = new MessageLabel(content.message, QVFont::text(12, QFont::Normal), QVColor::textSecondary);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    message->setMaximumWidth(messageWidth);
    texts->addWidget(message, 0, Qt::AlignHCenter);
    column->addLayout(texts);

    if (content.actionTitle || content.secondaryActionTitle) {
        m_buttonRow = new QWidget;
        m_buttonRow->setObjectName(QStringLiteral("emptyStateButtons"));
        auto* buttons = new QHBoxLayout(m_buttonRow);
        buttons->setContentsMargins(0, int(QVSpace::s1), 0, 0);
        buttons->setSpacing(int(QVSpace::s2));
        if (content.actionTitle && content.action) {
            m_primary = new QVButton(*content.actionTitle, QVPrimaryButtonStyle{});
            connect(m_primary, &QAbstractButton::clicked, this, [action = content.action] { action(); });
            buttons->addWidget(m_primary);
        }
        if (content.secondaryActionTitle && content.secondaryAction) {
            m_secondary = new QVButton(*content.secondaryActionTitle, QVSecondaryButtonStyle{});
            connect(m_secondary, &QAbstractButton::clicked, this, [action = content.secondaryAction] { action(); });
            buttons->addWidget(m_secondary);
        }
        column->addWidget(m_buttonRow, 0, Qt::AlignHCenter);
    }

    // Centred in whatever space the placeholder is given.
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addLayout(column);
    middle->addStretch(1);
    outer->addLayout(middle);
    outer->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

} // namespace qv
