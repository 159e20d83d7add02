#include "QVAccessibility.h"

#include "QVAbstractButton.h"
#include "QVAccessibleButton.h"
#include "QVSegmentedControl.h"
#include "QVSidebarRow.h"
#include "QVSpinner.h"
#include "QVToolTipBubble.h"

namespace qv::QVAccessibility {

namespace {

// A sidebar row: a button that is selected while its row is; pressing it clicks the row.
class SidebarRowAccessible : public QAccessibleWidget {
public:
    explicit SidebarRowAccessible(QVSidebarRow* row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->isSelected();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && row()->isEnabled())
            Q_EMIT row()->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QVSidebarRow* row() const { return static_cast<QVSidebarRow*>(widget()); }
};

QAccessibleInterface* designAccessibility(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<QVAbstractButton*>(object))
        return new QVAccessibleButton(button);
    if (auto* row = qobject_cast<QVSidebarRow*>(object))
        return new SidebarRowAccessible(row);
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
