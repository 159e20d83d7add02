#include "PreviewSheet.h"

#include "PreviewPages.h"
#include "QVButton.h"
#include "QVCloseButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVEmptyState.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"
#include "QVSwitch.h"
#include "common/SheetBody.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QPdfDocument>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

QString subtitleText(const PageLayout& layout)
{
    return QVLocalized("preview.subtitle",
                       QVLocalized(layout.paper == PaperSize::letter ? "paper.letter" : "paper.a4"),
                       QVLocalized(layout.density == PageDensity::compact ? "density.compact" : "density.onePerPage"));
}

} // namespace

PreviewSheet::PreviewSheet(PreviewRenderer::Input input, std::function<void()> onClose, QWidget* window)
    : SheetDialog(QStringLiteral("previewSheet"), window), m_renderer(new PreviewRenderer(std::move(input), this)), m_onClose(std::move(onClose))
{
    setAccessibleName(QVLocalized("preview.title"));
    // Its pages scroll: on a screen with less room it is smaller, its buttons still in view.
    setFixedSize(QSize(860, 720).boundedTo(SheetBody::room(*this)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(new QVDivider(QVColor::border));

    m_content = new QStackedWidget;
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    loading->setSpacing(12);
    loading->addStretch(1);
    loading->addWidget(new QVSpinner(16, QSize(), QVLocalized("preview.loading")), 0, Qt::AlignHCenter);
    loading->addWidget(new QVLabel(QVLocalized("preview.loading"), QVFont::meta(), QVColor::textMuted), 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_content->addWidget(m_loading);
    m_pdfView = new PreviewPages;
    m_pdfView->setDocument(m_renderer->document());
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_pdfView->palette();
    palette.setColor(QPalette::Dark, QVColor::canvas.resolve(this)); // around the pages
    m_pdfView->setPalette(palette);
    m_content->addWidget(m_pdfView);
    m_failed = new QVEmptyState({.systemImage = QStringLiteral("exclamationmark.triangle"),
                                 .title = QVLocalized("preview.failed.title")});
    m_content->addWidget(m_failed);
    m_empty = new QVEmptyState({.systemImage = QStringLiteral("doc.text.magnifyingglass"),
                                .title = QVLocalized("preview.empty.title"),
                                .message = QVLocalized("preview.empty.message")});
    m_content->addWidget(m_empty);
    layout->addWidget(m_content, 1);

    layout->addWidget(new QVDivider(QVColor::border));
    layout->addWidget(buildActions());

    connect(m_renderer, &PreviewRenderer::stateChanged, this, &PreviewSheet::showState);
    m_renderer->render();
}

QWidget* PreviewSheet::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(new QVLabel(QVLocalized("preview.title"), QVFont::sheetTitle(), QVColor::text));
    m_subtitle = new QVLabel(subtitleText(m_renderer->options().layout), QVFont::text(11.5, QFont::Normal),
                             QVColor::textSecondary);
    titles->addWidget(m_subtitle);
    layout->addLayout(titles);
    layout->addStretch(1);
    m_watermarkToggle = new QVSwitch(QVLocalized("preview.watermark"), QVSwitch::Size::small);
    m_watermarkToggle->setChecked(m_renderer->options().includesWatermark);
    connect(m_watermarkToggle, &QAbstractButton::toggled, m_renderer, &PreviewRenderer::setIncludesWatermark);
    layout->addWidget(m_watermarkToggle);
    layout->addWidget(new QVLabel(QVLocalized("preview.watermark"), QVFont::meta(), QVColor::textSecondary));
    auto* close = new QVCloseButton(QVLocalized("common.close"));
    connect(close, &QAbstractButton::clicked, this, &PreviewSheet::reject);
    layout->addWidget(close);
    return header;
}

QWidget* PreviewSheet::buildActions()
{
    auto* actions = new QWidget;
    auto* layout = new QHBoxLayout(actions);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_pageCount = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    layout->addWidget(m_pageCount);
    layout->addStretch(1);
    auto* close = new QVButton(QVLocalized("common.close"), QVPrimaryButtonStyle{});
    close->setDefault(true);
    connect(close, &QAbstractButton::clicked, this, &PreviewSheet::reject);
    layout->addWidget(close);
    return actions;
}

void PreviewSheet::reject()
{
    if (m_onClose)
        m_onClose();
}

void PreviewSheet::hideEvent(QHideEvent* event)
{
    SheetDialog::hideEvent(event);
    // Closed, not merely hidden with a minimised window.
    if (!event->spontaneous())
        m_renderer->stop();
}

QWidget* PreviewSheet::currentContent() const
{
    return m_content->currentWidget();
}

void PreviewSheet::showState()
{
    const PreviewRenderer::State state = m_renderer->state();
    m_pageCount->setVisible(state == PreviewRenderer::State::ready);
    switch (state) {
    case PreviewRenderer::State::rendering:
        m_content->setCurrentWidget(m_loading);
        break;
    case PreviewRenderer::State::ready:
        m_pageCount->setText(QVLocalizedPlural("preview.pageCount", m_renderer->document()->pageCount()));
        m_content->setCurrentWidget(m_pdfView);
        break;
    case PreviewRenderer::State::failed: {
        auto* failed = new QVEmptyState({.systemImage = QStringLiteral("exclamationmark.triangle"),
                                         .title = QVLocalized("preview.failed.title"),
                                         .message = m_renderer->failure()});
        m_content->insertWidget(m_content->indexOf(m_failed), failed);
        m_content->removeWidget(m_failed);
        m_failed->deleteLater();
        m_failed = failed;
        m_content->setCurrentWidget(m_failed);
        break;
    }
    case PreviewRenderer::State::empty:
        m_content->setCurrentWidget(m_empty);
        break;
    }
}

} // namespace qv
