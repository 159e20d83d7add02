#include "QVAccessibility.h"

#include "QVAbstractButton.h"
#include "QVAccessibleButton.h"
#include "QVSegmentedControl.h"
#include "QVSpinner.h"
#include "QVToolTipBubble.h"

namespace qv::QVAccessibility {

namespace {

QAccessibleInterface* designAccessibility(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<QVAbstractButton*>(object))
        return new QVAccessibleButton(button);
    if (auto* spinner = qobject_cast<QVSpinner*>(object))
        return new QAccessibleWidget(spinner, QAccessible::Animation);
    if (auto* segments = qobject_cast<QVSegmentedControl*>(object))
        return new QAccessibleWidget(segments, QAccessible::Grouping);
    if (auto* bubble = qobject_cast<QVToolTipBubble*>(object))
        return new QAccessibleWidget(bubble, QAccessible::ToolTip);
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(designAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace qv::QVAccessibility
