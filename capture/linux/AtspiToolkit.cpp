#include "AtspiToolkit.h"

#include <QList>
#include <QString>

namespace qv {

AtspiToolkit AtspiToolkit::of(QStringView name, QStringView version)
{
    AtspiToolkit toolkit;
    if (name.compare(u"GTK", Qt::CaseInsensitive) == 0) {
        bool isNumber = false;
        const int major = version.split(u'.').front().toInt(&isNumber);
        const bool isGtk4OrLater = isNumber && major >= 4;
        toolkit.reportsWindowRelativeExtents = isGtk4OrLater;
        toolkit.marksShowing = !isGtk4OrLater;
    }
    return toolkit;
}

} // namespace qv
