#pragma once

#include "PreviewRenderer.h"
#include "SheetDialog.h"

#include <functional>

class QPdfView;
class QStackedWidget;

namespace qv {

class QVSpinner;
class QVButton;
class QVEmptyState;
class QVLabel;
class QVSwitch;

// The PDF preview: the guide exactly as the PDF export writes it with the layout, brand and
// watermark of the settings, rendered without asking for a destination; a watermark switch that
// renders again (the settings stay as they are), the page count, and Close. 860 by 720 points.
class PreviewSheet final : public SheetDialog {
    Q_OBJECT
public:
    PreviewSheet(PreviewRenderer::Input input, std::function<void()> onClose, QWidget* window);

    // Escape closes it, as Close does.
    void reject() override;

    PreviewRenderer& renderer() const { return *m_renderer; }
    QVLabel* subtitle() const { return m_subtitle; }
    QVSwitch* watermarkToggle() const { return m_watermarkToggle; }
    QVLabel* pageCount() const { return m_pageCount; }
    QStackedWidget* content() const { return m_content; }
    QPdfView* pdfView() const { return m_pdfView; }
    QWidget* currentContent() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildActions();
    void showState();

    PreviewRenderer* m_renderer;
    std::function<void()> m_onClose;
    QVLabel* m_subtitle = nullptr;
    QVSwitch* m_watermarkToggle = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_loading = nullptr;
    QPdfView* m_pdfView = nullptr;
    QVEmptyState* m_failed = nullptr;
    QVEmptyState* m_empty = nullptr;
    QVLabel* m_pageCount = nullptr;
};

} // namespace qv
