#include "common/WindowTransparency.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace qv::WindowTransparency {

bool shows()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.constData(), False);
    return atom != None && XGetSelectionOwner(display, atom) != None;
}

} // namespace qv::WindowTransparency
