#include "SheetBody.h"

#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace qv {

SheetBody::SheetBody(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The sheet's face shows through.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
}

QSize SheetBody::sizeHint() const
{
    const QWidget* content = widget();
    const int inside = width() - 2 * frameWidth();
    // Never below the content's minimum either: the area would scroll what it could show.
    const int height = std::max(content->hasHeightForWidth() ? content->heightForWidth(inside) : content->sizeHint().height(),
                                std::max(content->minimumSizeHint().height(), content->minimumHeight()));
    return QSize(content->sizeHint().width() + 2 * frameWidth(), height + 2 * frameWidth());
}

void SheetBody::fitSheet(QWidget& sheet)
{
    if (m_sheet != &sheet) {
        m_sheet = &sheet;
        sheet.installEventFilter(this);
    }
    QLayout* layout = sheet.layout();
    setMaximumHeight(QWIDGETSIZE_MAX);
    // Laid out at its width first, so that the body knows its own; then measured anew at it.
    layout->invalidate();
    layout->activate();
    updateGeometry();
    layout->invalidate();
    const int full = layout->hasHeightForWidth() ? layout->totalHeightForWidth(sheet.width())
                                                 : layout->totalSizeHint().height();
    const int available = room(sheet).height();
    if (full <= available) {
        sheet.setFixedHeight(full);
        return;
    }
    // The body gives up what does not fit; a few lines of it stay, whatever the screen.
    const int whole = sizeHint().height();
    const int kept = std::max(3 * fontMetrics().height(), whole - (full - available));
    setMaximumHeight(kept);
    sheet.setFixedHeight(full - whole + kept);
}

bool SheetBody::eventFilter(QObject* watched, QEvent* event)
{
    // Placed over its owner before it shows, a sheet as high as the screen allows may stand partly
    // off it: it is moved within, its title bar too.
    if (watched == m_sheet && event->type() == QEvent::Show && m_sheet->isWindow()) {
        if (const QScreen* screen = m_sheet->screen()) {
            const QRect area = screen->availableGeometry();
            QMargins frame = m_sheet->windowHandle() ? m_sheet->windowHandle()->frameMargins() : QMargins();
            if (frame.isNull())
                frame = QMargins(0, WindowPlacement::assumedTitleBarHeight, 0, 0);
            const QSize whole = m_sheet->size().grownBy(frame);
            const QPoint at = m_sheet->pos();
            m_sheet->move(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())),
                          std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height())));
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QSize SheetBody::room(const QWidget& sheet)
{
    const QWidget* owner = sheet.parentWidget() ? sheet.parentWidget()->window() : &sheet;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - QSize(0, WindowPlacement::assumedTitleBarHeight);
}

} // namespace qv
