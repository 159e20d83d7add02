#include "ProgramConnection.h"

#include <QGuiApplication>

namespace qv {

xcb_connection_t* programConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace qv
