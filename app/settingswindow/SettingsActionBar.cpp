#include "SettingsActionBar.h"

#include "QVButton.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSymbolLabel.h"
#include "SettingsWindowShape.h"

#include <QBoxLayout>
#include <QPainter>

namespace qv {

SettingsActionBar::SettingsActionBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.actionBar"));
    setFixedHeight(58);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(12);
    m_status = new QVSymbolLabel(QVFont::text(12, QFont::Normal), 12);
    m_status->setObjectName(QStringLiteral("settings.status"));
    row->addWidget(m_status);
    row->addStretch(1);
    row->addSpacing(12);
    m_reset = new QVButton(QVLocalized(QStringLiteral("settings.actions.reset")), QVSecondaryButtonStyle{});
    m_reset->setObjectName(QStringLiteral("settings.reset"));
    row->addWidget(m_reset);
    m_save = new QVButton(QVLocalized(QStringLiteral("settings.actions.save")), QVPrimaryButtonStyle{});
    m_save->setObjectName(QStringLiteral("settings.save"));
    row->addWidget(m_save);
    connect(m_reset, &QPushButton::clicked, this, &SettingsActionBar::resetRequested);
    connect(m_save, &QPushButton::clicked, this, &SettingsActionBar::saveRequested);
    setState(SettingsSaveState::idle);
}

void SettingsActionBar::setState(SettingsSaveState state)
{
    const SettingsStatusLine line = statusLine(state);
    m_status->setContent(line.symbol, line.text, line.color);
    // The idle hint is small; the other states keep the bar's own text size.
    m_status->label()->setFont(line.usesMetaFont ? QVFont::meta() : QVFont::text(12, QFont::Normal));
}

void SettingsActionBar::setCanReset(bool canReset)
{
    m_reset->setEnabled(canReset);
}

void SettingsActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsWindowShape::fillInside(painter, *this, QVColor::card);
}

} // namespace qv
