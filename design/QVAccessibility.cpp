#include "QVAccessibility.h"

#include "QVAbstractButton.h"
#include "QVFocusScrolling.h"
#include "QVAccessibleButton.h"
#include "QVLabel.h"
#include "QVScrollDocument.h"
#include "QVSegmentedControl.h"
#include "QVSidebarRow.h"
#include "QVSpinner.h"
#include "QVToolTipBubble.h"

#include <QCoreApplication>
#include <QVariant>

namespace qv::QVAccessibility {

namespace {

constexpr const char* roleProperty = "qv.accessibleRole";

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

// A widget of ours made of a plain QWidget: a window while it is one (a panel, the wizard), a popup
// menu while it is a popup, which Qt would present as a filler. Asked each time, since a widget
// made without a parent is a window until it is placed.
class PlainWidgetAccessible : public QAccessibleWidget {
public:
    explicit PlainWidgetAccessible(QWidget* widget)
        : QAccessibleWidget(widget)
    {
    }

    QAccessible::Role role() const override
    {
        if (const QVariant given = widget()->property(roleProperty); given.isValid())
            return QAccessible::Role(given.toInt());
        if (!widget()->isWindow())
            return QAccessibleWidget::role();
        switch (widget()->windowType()) {
        case Qt::Window:
        case Qt::Tool:
            return QAccessible::Window;
        case Qt::Popup:
            return QAccessible::PopupMenu;
        default:
            return QAccessibleWidget::role();
        }
    }
};

// A lone symbol: a graphic when its owner names it (the capture bar's planning state), otherwise
// nothing a screen reader stops at, since the text beside it says what it shows.
class SymbolViewAccessible : public QAccessibleWidget {
public:
    explicit SymbolViewAccessible(QVSymbolView* view)
        : QAccessibleWidget(view)
    {
    }

    QAccessible::Role role() const override
    {
        return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Graphic;
    }
};

// One of our classes made directly of a QWidget. Factories installed later (the library's, for
// example) are asked before this one, so that their own classes keep their presentation.
bool isPlainWidget(QObject* object)
{
    const QMetaObject* type = object->metaObject();
    if (!QByteArray(type->className()).startsWith("qv::"))
        return false;
    while (type && QByteArray(type->className()).startsWith("qv::"))
        type = type->superClass();
    return type == &QWidget::staticMetaObject;
}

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
    if (auto* symbol = qobject_cast<QVSymbolView*>(object))
        return new SymbolViewAccessible(symbol);
    if (auto* document = qobject_cast<QWidget*>(object); document && QVScrollDocument::isPresented(*document))
        return new QAccessibleWidget(document, QAccessible::Document);
    if (isPlainWidget(object))
        return new PlainWidgetAccessible(static_cast<QWidget*>(object));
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

void setLabel(QLabel& title, QWidget& control)
{
    Q_ASSERT(title.parentWidget() == control.parentWidget());
    title.setBuddy(&control);
    if (control.accessibleName().isEmpty())
        control.setAccessibleName(title.text());
}

void setRole(QWidget& widget, QAccessible::Role role)
{
    install();
    widget.setProperty(roleProperty, int(role));
}

} // namespace qv::QVAccessibility

namespace {

// What the controls need of the whole program, also for those made before any of them.
void installAtStart()
{
    qv::QVAccessibility::install();
    qv::QVFocusScrolling::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installAtStart)
