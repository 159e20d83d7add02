#include "LiveStepRow.h"

#include "LiveDocumentContent.h"
#include "LiveStepThumbnail.h"
#include "QVAccessibility.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSymbol.h"
#include "QVSymbolButton.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// The step's number on an accent disc, or a crossed-out eye for a skipped step; 22 × 22.
class StepBadge final : public QLabel {
public:
    explicit StepBadge(QWidget* parent) : QLabel(parent)
    {
        setFixedSize(22, 22);
        setFont(QVFont::text(10.5, QFont::DemiBold));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (text().isEmpty()) {
            QVSymbol::paint(painter, QRectF(rect()), QStringLiteral("eye.slash"), 10.5,
                            QVColor::textMuted.resolve(this));
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QVColor::accent.resolve(this));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QVLabel* wrappingLabel(const QFont& font, QVDynamicColor color, QWidget* parent)
{
    auto* label = new QVLabel(QString(), font, color, parent);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

LiveStepRow::LiveStepRow(std::optional<QUuid> sessionID, const CaptureStep& step, std::optional<int> number,
                         SessionStore store, std::function<void(const QUuid&)> onInclude, QWidget* parent)
    : QWidget(parent), m_stepID(step.id)
{
    QVAccessibility::setRole(*this, QAccessible::ListItem); // one of the live document's list of steps
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 10);
    body->setSpacing(8);
    outer->addLayout(body);

    m_thumbnail = new LiveStepThumbnail(sessionID, step, std::move(store), this);
    body->addWidget(m_thumbnail);

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    body->addLayout(line);
    m_badge = new StepBadge(this);
    line->addWidget(m_badge, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    line->addLayout(texts, 1);
    m_title = wrappingLabel(QVFont::text(12.5, QFont::DemiBold), QVColor::text, this);
    m_caption = wrappingLabel(QVFont::meta(), QVColor::textSecondary, this);
    m_appName = new QVLabel(QString(), QVFont::text(9.5, QFont::Normal), QVColor::textMuted, this);
    m_reasonRow = new QWidget(this);
    auto* reasonLine = new QHBoxLayout(m_reasonRow);
    reasonLine->setContentsMargins(0, 0, 0, 0);
    reasonLine->setSpacing(4);
    m_reasonSymbol = new QVSymbolView(QStringLiteral("sparkles"), 9.5, QVColor::textMuted, m_reasonRow);
    reasonLine->addWidget(m_reasonSymbol, 0, Qt::AlignTop);
    m_reason = wrappingLabel(QVFont::text(9.5, QFont::Normal), QVColor::textMuted, m_reasonRow);
    reasonLine->addWidget(m_reason, 1);
    for (QWidget* widget : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_caption),
                            static_cast<QWidget*>(m_appName), m_reasonRow})
        texts->addWidget(widget);

    if (!number) {
        m_includeButton = new QVSymbolButton(QStringLiteral("eye"), QVLocalized("liveDocument.include"),
                                             {.symbolSize = 13, .color = QVColor::textSecondary, .frame = QSize(20, 20)}, this);
        connect(m_includeButton, &QAbstractButton::clicked, this, [this, onInclude = std::move(onInclude)] {
            if (onInclude)
                onInclude(m_stepID);
        });
        line->addWidget(m_includeButton, 0, Qt::AlignTop);
        auto* faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(0.72);
        setGraphicsEffect(faded);
    }

    // The divider starts 42 points in, under the texts rather than under the badge.
    m_divider = new QWidget(this);
    auto* dividerLine = new QHBoxLayout(m_divider);
    dividerLine->setContentsMargins(42, 0, 0, 0);
    dividerLine->addWidget(new QVDivider(QVColor::border, m_divider));
    outer->addWidget(m_divider);

    setContent(step, number);
}

void LiveStepRow::setContent(const CaptureStep& step, std::optional<int> number)
{
    m_thumbnail->setStep(step);
    m_badge->setText(number ? QString::number(*number) : QString());
    m_badge->update();
    m_title->setText(step.title);
    setAccessibleName(step.title);
    m_caption->setText(step.caption);
    m_caption->setVisible(!step.caption.isEmpty());
    m_appName->setText(step.target.appName.value_or(QString()));
    m_appName->setVisible(step.target.appName.has_value());

    const std::optional<ReasonLine> reason = reasonLine(step.intelligence);
    m_reasonRow->setVisible(reason.has_value());
    if (!reason)
        return;
    m_reason->setText(reason->text);
    m_reasonSymbol->setSymbol(reason->symbol);
}

QString LiveStepRow::reasonSymbol() const
{
    return m_reasonRow->isVisibleTo(this) ? m_reasonSymbol->symbol() : QString();
}

void LiveStepRow::setShowsDivider(bool shows)
{
    m_divider->setVisible(shows);
}

} // namespace qv
