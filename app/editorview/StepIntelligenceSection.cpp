#include "StepIntelligenceSection.h"

#include "InspectorWidgets.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr double summarySymbolSize = 13;
constexpr int detailLabelWidth = 52;

} // namespace

StepIntelligenceSection::StepIntelligenceSection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.intelligence"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QVSectionLabel(QVLocalized("editor.intelligence")));

    auto* summary = new QHBoxLayout;
    summary->setSpacing(8);
    m_authorSymbol = new QVSymbolView(QStringLiteral("person.fill"), summarySymbolSize, QVColor::textMuted);
    m_plannerSymbol = new QVSymbolView(QStringLiteral("sparkles"), summarySymbolSize, QVColor::textMuted);
    summary->addWidget(m_authorSymbol, 0, Qt::AlignVCenter);
    summary->addWidget(m_plannerSymbol, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_reason = InspectorWidgets::wrappedText(QString(), QVColor::textSecondary);
    m_reason->setObjectName(QStringLiteral("inspector.intelligence.reason"));
    m_confidence = new QVLabel(QString(), QVFont::text(9.5, QFont::Normal), QVColor::textMuted);
    m_confidence->setObjectName(QStringLiteral("inspector.intelligence.confidence"));
    lines->addWidget(m_reason);
    lines->addWidget(m_confidence);
    summary->addLayout(lines, 1);
    layout->addLayout(summary);

    m_details = new QWidget;
    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    details->addWidget(new QVDivider(QVColor::border));
    for (DetailRow& detail : m_rows) {
        detail.row = new QWidget;
        auto* row = new QHBoxLayout(detail.row);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        detail.label = new QVLabel(QString(), QVFont::text(9.5, QFont::Medium), QVColor::textMuted);
        detail.label->setFixedWidth(detailLabelWidth);
        detail.label->setWordWrap(true);
        detail.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        detail.value = InspectorWidgets::wrappedText(QString(), QVColor::textSecondary);
        row->addWidget(detail.label, 0, Qt::AlignTop);
        row->addWidget(detail.value, 1, Qt::AlignTop);
        details->addWidget(detail.row);
    }
    layout->addWidget(m_details);
}

void StepIntelligenceSection::setContent(const StepIntelligenceContent& content)
{
    const bool byAuthor = content.symbol == QLatin1String("person.fill");
    m_authorSymbol->setVisible(byAuthor);
    m_plannerSymbol->setVisible(!byAuthor);
    m_reason->setText(content.reason);
    m_confidence->setText(content.confidenceText);
    m_details->setVisible(!content.details.empty());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool shown = i < content.details.size();
        m_rows[i].row->setVisible(shown);
        m_rows[i].label->setText(shown ? content.details[i].label : QString());
        m_rows[i].value->setText(shown ? content.details[i].value : QString());
        m_rows[i].value->setAccessibleDescription(shown ? content.details[i].label : QString());
    }
}

} // namespace qv
