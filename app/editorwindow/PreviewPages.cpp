#include "PreviewPages.h"

#include "QVFocusMark.h"
#include "QVLocalized.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace qv {

namespace {

QAccessibleInterface* previewPagesAccessibility(const QString&, QObject* object)
{
    if (auto* pages = qobject_cast<PreviewPages*>(object))
        return new QAccessibleWidget(pages, QAccessible::Document);
    return nullptr;
}

} // namespace

PreviewPages::PreviewPages(QWidget* parent)
    : QPdfView(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(previewPagesAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("preview.pages"));
    setAccessibleName(QVLocalized("preview.pages"));
}

void PreviewPages::paintEvent(QPaintEvent* event)
{
    QPdfView::paintEvent(event);
    if (!QVFocusMark::isShown(*this))
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QVFocusMark::paintRing(painter, *viewport(), QRectF(viewport()->rect()), 0);
}

void PreviewPages::focusInEvent(QFocusEvent* event)
{
    QPdfView::focusInEvent(event);
    viewport()->update();
}

void PreviewPages::focusOutEvent(QFocusEvent* event)
{
    QPdfView::focusOutEvent(event);
    viewport()->update();
}

} // namespace qv
