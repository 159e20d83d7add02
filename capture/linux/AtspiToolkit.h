#pragma once

#include <QStringView>

namespace qv {

// What an application's answers on the accessibility bus mean, by the toolkit it names there.
struct AtspiToolkit {
    // Extents and hit tests are relative to the element's window: the toolkit knows no screen
    // coordinates (GTK 4 on X11).
    bool reportsWindowRelativeExtents = false;
    // The toolkit marks what a window shows "showing"; GTK 4 marks only its windows so, and the
    // controls in them merely "visible".
    bool marksShowing = true;

    // The toolkit of this name (any letter case) and version ("4.8.3").
    static AtspiToolkit of(QStringView name, QStringView version);
};

} // namespace qv
