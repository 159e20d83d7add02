#include "QVNotice.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"
#include "QVPainting.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

QVNotice::QVNotice(const QString& systemImage, const QString& title, const QString& message,
                   const QString& actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_button(new QVButton(actionTitle, QVSecondaryButtonStyle{}))
    , m_message(new QVLabel(message, QVFont::meta(), QVColor::textSecondary))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(QVSpace::s4), int(QVSpace::s3), int(QVSpace::s4), int(QVSpace::s3));
    row->setSpacing(int(QVSpace::s3));
    row->addWidget(new QVSymbolView(systemImage, 13, QVColor::accentText), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new QVLabel(title, QVFont::text(12, QFont::Medium), QVColor::text));
    m_message->setWordWrap(true);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);

    // The texts take whatever room is left, keeping 36 points from the button: a flexible space of
    // at least 12 with the row's spacing on either side. A spacer item gets no spacing of its own
    // from the layout, so it stands for one of those sides as well.
    row->addSpacing(int(2 * QVSpace::s3));
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QVNotice::setMessage(const QString& message)
{
    m_message->setText(message);
}

void QVNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QVPainting::fillRoundedRect(painter, QRectF(rect()), QVRadius::lg, QVColor::accentSoft.resolve(this));
}

} // namespace qv
