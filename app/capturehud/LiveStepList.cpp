#include "LiveStepList.h"

#include "QVAccessibility.h"
#include "QVLocalized.h"

namespace qv {

LiveStepList::LiveStepList(QWidget* parent)
    : QWidget(parent)
{
    QVAccessibility::setRole(*this, QAccessible::List);
    setAccessibleName(QVLocalized("editor.steps"));
}

} // namespace qv
