#include "SessionListRow.h"

#include "QVDesignSystem.h"
#include "QVElidingLabel.h"
#include "QVFocusMark.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVPictureWell.h"
#include "SessionDateFormatter.h"
#include "SessionPinButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

// The 88 by 52 picture: filled and cut to its rounded frame, or the placeholder symbol.
class SessionListRow::Thumbnail : public QWidget {
public:
    explicit Thumbnail(SessionListRow* row)
        : m_row(row)
    {
        setFixedSize(88, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        QVPictureWell::paint(painter, this, bounds, m_row->item().thumbnail.value_or(QImage()), QVPictureWell::Scaling::fill, 6, 13);
        QVPainting::strokeRoundedRectInside(painter, bounds, 6, 1, QVColor::border.resolve(this));
    }

private:
    SessionListRow* m_row;
};

SessionListRow::SessionListRow(const SessionItemActions& actions, QWidget* parent)
    : SessionItemView(actions, false, parent)
    , m_thumbnail(new Thumbnail(this))
    , m_name(new QVElidingLabel(QString(), QVFont::itemTitle(), QVColor::text, Qt::ElideMiddle))
    , m_warning(new QVSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 10, QVColor::accent))
    , m_modeAndTarget(new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary))
    , m_metaLine(new QHBoxLayout)
    , m_extraTags(new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary))
    , m_stepCount(new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary))
    , m_date(new QVLabel(QString(), QVFont::meta(), QVColor::textMuted))
{
    setObjectName(QStringLiteral("library.row"));
    setFixedHeight(height);
    m_warning->setToolTip(QVLocalized(QStringLiteral("library.unfinished")));

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(m_name);
    titleLine->addWidget(m_warning);
    titleLine->addStretch(1);
    m_metaLine->setSpacing(8);
    m_metaLine->addWidget(m_modeAndTarget);
    m_metaLine->addWidget(m_extraTags);
    m_metaLine->addStretch(1);
    auto* text = new QVBoxLayout;
    text->setSpacing(5);
    text->addStretch(1);
    text->addLayout(titleLine);
    text->addLayout(m_metaLine);
    text->addStretch(1);

    auto* trailing = new QVBoxLayout;
    trailing->setSpacing(5);
    trailing->addStretch(1);
    trailing->addWidget(m_stepCount, 0, Qt::AlignRight);
    trailing->addWidget(m_date, 0, Qt::AlignRight);
    trailing->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(m_thumbnail, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    row->addSpacing(12);
    row->addLayout(trailing);
    row->addWidget(m_pin, 0, Qt::AlignVCenter);
}

QString SessionListRow::extraTagText() const
{
    return m_extraTags->isHidden() ? QString() : m_extraTags->text();
}

QString SessionListRow::dateText() const
{
    return m_date->text();
}

bool SessionListRow::showsWarning() const
{
    return !m_warning->isHidden();
}

void SessionListRow::itemChanged()
{
    const SessionSummary& session = m_item.session;
    m_name->setFullText(session.name);
    m_warning->setVisible(m_item.isInterrupted);
    m_modeAndTarget->setText(SessionItemText::modeAndTarget(session));
    // Badges go between the mode and target and the extra-tag text.
    updateTagBadges(3, [this](QVTagBadge* badge) { m_metaLine->insertWidget(m_metaLine->count() - 2, badge); });
    m_extraTags->setText(SessionItemText::extraTags(session, 3));
    m_extraTags->setVisible(!m_extraTags->text().isEmpty());
    m_stepCount->setText(SessionItemText::stepCount(session));
    m_date->setText(SessionDateFormatter::row().format(session.updatedAt));
    m_thumbnail->update();
    hoverChanged();
    update();
}

void SessionListRow::pictureChanged()
{
    m_thumbnail->update();
}

void SessionListRow::hoverChanged()
{
    m_pin->setRowHovered(isHovering());
    update();
}

void SessionListRow::paintEvent(QPaintEvent*)
{
    if (!m_item.isSelected && !isHovering() && !showsFocusMark())
        return;
    QPainter painter(this);
    if (m_item.isSelected || isHovering()) {
        QColor fill = QVColor::hover.resolve(this);
        if (!m_item.isSelected)
            fill.setAlphaF(0.55f);
        painter.fillRect(rect(), fill);
    }
    if (showsFocusMark()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QVFocusMark::paintRing(painter, *this, QRectF(rect()), QVRadius::md);
    }
}

} // namespace qv
