#include "SessionCard.h"

#include "QVDesignSystem.h"
#include "QVElidingLabel.h"
#include "QVFocusMark.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVPictureWell.h"
#include "SessionDateFormatter.h"
#include "SessionPinButton.h"

#include <QPainter>

namespace qv {

namespace {

constexpr double inset = 12;
constexpr double infoGap = 10;
constexpr double cornerRadius = QVRadius::lg;

} // namespace

// The card's face inside its rounded frame: the picture well with the chips, and the info block.
class SessionCard::Content : public QWidget {
public:
    explicit Content(SessionCard* card)
        : m_card(card)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The card's frame rounds the corners.
        QPainter painter(this);
        QVPictureWell::paint(painter, this, QRectF(0, 0, width(), thumbnailHeight),
                             m_card->item().thumbnail.value_or(QImage()), QVPictureWell::Scaling::fill, 0, 18);
    }

private:
    SessionCard* m_card;
};

// The selection and hover outline, drawn over the whole card.
class SessionCard::Border : public QWidget {
public:
    explicit Border(SessionCard* card)
        : QWidget(card)
        , m_card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_card->item().isSelected && !m_card->isHovering() && !m_card->showsFocusMark())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_card->showsFocusMark())
            QVFocusMark::paintRing(painter, *this, QRectF(rect()), cornerRadius);
        else if (m_card->item().isSelected)
            QVPainting::strokeRoundedRectInside(painter, QRectF(rect()), cornerRadius, 2,
                                                QVColor::textSecondary.resolve(this));
        else
            QVPainting::strokeRoundedRectInside(painter, QRectF(rect()), cornerRadius, 1,
                                                QVColor::borderStrong.resolve(this));
    }

private:
    SessionCard* m_card;
};

SessionCard::SessionCard(const SessionItemActions& actions, QWidget* parent)
    : SessionItemView(actions, true, parent)
    , m_content(new Content(this))
    , m_name(new QVElidingLabel(QString(), QVFont::itemTitle(), QVColor::text, Qt::ElideMiddle, m_content))
    , m_modeAndTarget(new QVElidingLabel(QString(), QVFont::meta(), QVColor::textSecondary, Qt::ElideRight, m_content))
    , m_date(new QVLabel(QString(), QVFont::meta(), QVColor::textMuted, m_content))
    , m_extraTags(new QVLabel(QString(), QVFont::text(9.5, QFont::Normal), QVColor::textMuted, m_content))
{
    setObjectName(QStringLiteral("library.card"));
    setFixedHeight(height);
    auto* body = new QVCard(m_content, this);
    body->lower();
    m_border = new Border(this);
    m_border->raise();
    m_pin->raise();
}

QString SessionCard::extraTagText() const
{
    return m_extraTags->isHidden() ? QString() : m_extraTags->text();
}

QString SessionCard::dateText() const
{
    return m_date->text();
}

void SessionCard::itemChanged()
{
    const SessionSummary& session = m_item.session;
    const bool interrupted = m_item.isInterrupted;
    const QString stepCount = SessionItemText::stepCount(session);
    const QVChip::Tone stepTone = m_item.isNewest && !interrupted ? QVChip::Tone::accent : QVChip::Tone::ink;
    if (!m_stepCount || m_stepCount->text() != stepCount || m_stepCount->tone() != stepTone) {
        delete m_stepCount;
        m_stepCount = new QVChip(stepCount, std::nullopt, stepTone, m_content);
        m_stepCount->show();
    }
    if (interrupted != (m_unfinished != nullptr)) {
        delete m_unfinished;
        m_unfinished = interrupted ? new QVChip(QVLocalized(QStringLiteral("library.unfinished")),
                                                QStringLiteral("exclamationmark.triangle.fill"), QVChip::Tone::accent,
                                                m_content)
                                   : nullptr;
        if (m_unfinished)
            m_unfinished->show();
    }
    m_name->setFullText(session.name);
    m_modeAndTarget->setFullText(SessionItemText::modeAndTarget(session));
    m_date->setText(SessionDateFormatter::card().format(session.createdAt));

    updateTagBadges(2, [this](QVTagBadge* badge) {
        badge->setParent(m_content);
        badge->show();
    });
    m_extraTags->setText(SessionItemText::extraTags(session, 2));
    m_extraTags->setVisible(!m_extraTags->text().isEmpty());
    hoverChanged();
    layoutChildren();
    m_content->update();
    m_border->update();
}

void SessionCard::pictureChanged()
{
    m_content->update(0, 0, m_content->width(), thumbnailHeight);
}

void SessionCard::hoverChanged()
{
    m_pin->setVisible(m_item.session.isPinned || isHovering());
    m_border->update();
}

void SessionCard::resizeEvent(QResizeEvent* event)
{
    SessionItemView::resizeEvent(event);
    layoutChildren();
}

void SessionCard::layoutChildren()
{
    const int w = width();
    if (auto* body = m_content->parentWidget())
        body->setGeometry(0, 0, w, height);
    m_border->setGeometry(0, 0, w, height);
    m_pin->move(w - 8 - m_pin->width(), 8);

    int x = int(inset);
    for (QVChip* chip : {m_stepCount, m_unfinished}) {
        if (!chip)
            continue;
        chip->setGeometry(x, 16, chip->sizeHint().width(), chip->sizeHint().height());
        x += chip->width() + 4;
    }

    const int left = int(inset);
    const int infoWidth = qMax(0, w - 2 * int(inset));
    int y = thumbnailHeight + int(infoGap);
    const int nameHeight = m_name->sizeHint().height();
    m_name->setGeometry(left, y, infoWidth, nameHeight);
    y += nameHeight + 2;
    const int metaHeight = m_modeAndTarget->sizeHint().height();
    const int dateWidth = m_date->sizeHint().width();
    m_date->setGeometry(left + infoWidth - dateWidth, y, dateWidth, metaHeight);
    m_modeAndTarget->setGeometry(left, y, qMax(0, infoWidth - dateWidth - 8), metaHeight);
    y += metaHeight + 4;
    int tagX = left;
    for (QVTagBadge* badge : tagBadges()) {
        const int badgeWidth = qMin(badge->sizeHint().width(), qMax(0, left + infoWidth - tagX));
        badge->setGeometry(tagX, y, badgeWidth, badge->sizeHint().height());
        tagX += badgeWidth + 4;
    }
    if (!m_extraTags->isHidden()) {
        const QSize hint = m_extraTags->sizeHint();
        m_extraTags->setGeometry(tagX, y + (19 - hint.height()) / 2, hint.width(), hint.height());
    }
}

} // namespace qv
