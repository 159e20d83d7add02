#include "CaptureInfoSection.h"

#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

constexpr int labelWidth = 56;
constexpr const char* rowNames[] = {"inspector.info.app", "inspector.info.control", "inspector.info.label",
                                    "inspector.info.time"};

} // namespace

CaptureInfoSection::CaptureInfoSection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.captureInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QVSectionLabel(QVLocalized("editor.captureInfo")));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 5, 0, 5);
        row->setSpacing(12);
        m_rows[i].label = new QVLabel(QString(), QVFont::meta(), QVColor::textMuted);
        m_rows[i].label->setFixedWidth(labelWidth);
        m_rows[i].value = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
        m_rows[i].value->setObjectName(QLatin1String(rowNames[i]));
        m_rows[i].value->setWordWrap(true);
        m_rows[i].value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(m_rows[i].label, 0, Qt::AlignTop);
        row->addWidget(m_rows[i].value, 1, Qt::AlignTop);
        rows->addLayout(row);
        rows->addWidget(new QVDivider(QVColor::border));
    }
    layout->addLayout(rows);
}

void CaptureInfoSection::setRows(const std::vector<CaptureInfoRow>& rows)
{
    // The label column is as wide as its longest label, so that no label breaks inside a word.
    int width = labelWidth;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const CaptureInfoRow shown = i < rows.size() ? rows[i] : CaptureInfoRow{};
        m_rows[i].label->setText(shown.label);
        m_rows[i].value->setText(shown.value);
        m_rows[i].value->setAccessibleDescription(shown.label);
        width = std::max(width, m_rows[i].label->sizeHint().width());
    }
    for (const InfoRow& row : m_rows)
        row.label->setFixedWidth(width);
}

} // namespace qv
