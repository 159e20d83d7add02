#include "SymbolIcon.h"

#include "QVSymbol.h"

#include <QEvent>
#include <QWidget>

namespace qv::SymbolIcon {

namespace {

class LookFollower : public QObject {
public:
    LookFollower(QWidget* widget, std::function<void()> refresh)
        : QObject(widget)
        , m_refresh(std::move(refresh))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            m_refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refresh;
};

} // namespace

QIcon make(const QString& symbol, double size, QVDynamicColor color, const QWidget* widget)
{
    const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return QIcon(QVSymbol::pixmap(symbol, size, color.resolve(widget), ratio));
}

void followLook(QWidget* widget, std::function<void()> refresh)
{
    refresh();
    new LookFollower(widget, std::move(refresh));
}

} // namespace qv::SymbolIcon
