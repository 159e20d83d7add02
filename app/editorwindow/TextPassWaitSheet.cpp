#include "TextPassWaitSheet.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

TextPassWaitSheet::TextPassWaitSheet(TextPassProgress progress, std::function<void()> onCancel, QWidget* window)
    : SheetDialog(QStringLiteral("textPassWait"), window), m_onCancel(std::move(onCancel))
{
    setWindowTitle(QVLocalized("export.textPass.title"));
    setAccessibleName(windowTitle());
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    status->addWidget(new QVSpinner(16, QSize(24, 24), windowTitle()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QVLabel(windowTitle(), QVFont::text(14, QFont::DemiBold), QVColor::text);
    auto* detail = new QVLabel(QVLocalized("export.textPass.detail"), QVFont::text(12, QFont::Normal),
                               QVColor::textSecondary);
    detail->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(detail);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setAccessibleName(windowTitle());
    texts->addWidget(m_progress);
    status->addLayout(texts, 1);
    layout->addLayout(status);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QVButton(QVLocalized("common.cancel"), {}, this);
    connect(m_cancel, &QAbstractButton::clicked, this, &TextPassWaitSheet::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    setProgress(progress);
    adjustSize();
}

void TextPassWaitSheet::reject()
{
    if (m_onCancel)
        m_onCancel();
}

void TextPassWaitSheet::setProgress(TextPassProgress progress)
{
    m_progress->setRange(0, std::max(progress.total, 1));
    m_progress->setValue(std::clamp(progress.completed, 0, std::max(progress.total, 1)));
}

} // namespace qv
