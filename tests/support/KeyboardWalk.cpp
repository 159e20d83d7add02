#include "KeyboardWalk.h"

#include "QVFocusRing.h"
#include "QVLocalization.h"
#include "QVMotion.h"
#include "QVSymbol.h"
#include "QVTheme.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace qv::test {

namespace {

constexpr int maximumStops = 400;
// Room around a face in which its focus mark may be drawn (the ring and its gap).
constexpr int markRoom = 4;
// How far a box may stand out around a control and still hug it: such a box (the card around a
// frameless text editor) may draw the control's mark.
constexpr int hugRoom = 12;

QString roleName(QAccessible::Role role)
{
    static const std::map<QAccessible::Role, const char*> names{
        {QAccessible::NoRole, "no role"},         {QAccessible::Client, "filler"},
        {QAccessible::Pane, "panel"},             {QAccessible::Grouping, "panel (group)"},
        {QAccessible::Window, "window"},          {QAccessible::Dialog, "dialog"},
        {QAccessible::PopupMenu, "popup menu"},   {QAccessible::Border, "border"},
        {QAccessible::StaticText, "label"},       {QAccessible::Graphic, "image"},
        {QAccessible::Button, "push button"},     {QAccessible::CheckBox, "check box"},
        {QAccessible::RadioButton, "radio button"}, {QAccessible::ComboBox, "combo box"},
        {QAccessible::EditableText, "text"},      {QAccessible::List, "list"},
        {QAccessible::ListItem, "list item"},     {QAccessible::PageTab, "page tab"},
        {QAccessible::ButtonMenu, "menu button"}, {QAccessible::Separator, "separator"},
    };
    const auto found = names.find(role);
    return found != names.end() ? QString::fromLatin1(found->second) : QStringLiteral("role %1").arg(int(role));
}

// Roles that say what a control is.
bool isControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Link:
    case QAccessible::HotkeyField:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Table:
    case QAccessible::Cell:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::MenuItem:
    case QAccessible::Canvas:
    case QAccessible::Terminal:
    case QAccessible::Document:
        return true;
    default:
        return false;
    }
}

// Stops whose items the arrow keys reach.
bool isContainerRole(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree
           || role == QAccessible::PageTabList;
}

QWidget* widgetOf(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* at = iface; at; at = at->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(at->object()))
            return widget;
    }
    return nullptr;
}

QString describe(QAccessibleInterface* iface)
{
    QWidget* widget = widgetOf(iface);
    QString where = widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("?");
    if (widget && !widget->objectName().isEmpty())
        where += QStringLiteral(" \"") + widget->objectName() + QLatin1Char('"');
    return QStringLiteral("%1 \"%2\" (%3)").arg(roleName(iface->role()), iface->text(QAccessible::Name), where);
}

QString describe(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? describe(iface) : QString::fromLatin1(widget->metaObject()->className());
}

bool showsPointingHand(QWidget* widget)
{
    return widget && widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// Whether a control acts: the user can press, type into, choose or move it.
bool acts(QAccessibleInterface* iface)
{
    if (auto* widget = qobject_cast<QWidget*>(iface->object())) {
        if ((widget->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractScrollArea*>(widget))
            return true;
        if (showsPointingHand(widget))
            return true;
    }
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        for (const QString& action : actions->actionNames()) {
            if (action != QAccessibleActionInterface::setFocusAction()
                && !action.startsWith(QStringLiteral("scroll")))
                return true;
        }
    }
    const QAccessible::Role role = iface->role();
    return isControlRole(role) && role != QAccessible::List && role != QAccessible::Table
           && role != QAccessible::Tree && role != QAccessible::PageTabList && role != QAccessible::Document
           && role != QAccessible::Canvas;
}

// Controls another way reaches than Tab: the menu bar (F10), scroll bars (the scroll area's keys).
bool isExempt(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* at = iface; at; at = at->parent()) {
        if (qobject_cast<QMenuBar*>(at->object()) || qobject_cast<QScrollBar*>(at->object())
            || at->role() == QAccessible::ScrollBar)
            return true;
    }
    return false;
}

using Visit = std::function<void(QAccessibleInterface*)>;

void visitVisible(QAccessibleInterface* iface, const Visit& visit, std::set<QAccessible::Id>& seen, int depth = 0)
{
    if (!iface || depth > 60 || !seen.insert(QAccessible::uniqueId(iface)).second)
        return;
    if (iface->state().invisible)
        return;
    visit(iface);
    for (int index = 0; index < iface->childCount(); ++index)
        visitVisible(iface->child(index), visit, seen, depth + 1);
}

void visitVisible(QWidget& window, const Visit& visit)
{
    std::set<QAccessible::Id> seen;
    visitVisible(QAccessible::queryAccessibleInterface(&window), visit, seen);
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The deepest accessible focus inside a stop: a list's current item, for example.
QAccessibleInterface* focusedItem(QWidget* stop)
{
    QAccessibleInterface* at = QAccessible::queryAccessibleInterface(stop);
    for (int depth = 0; at && depth < 8; ++depth) {
        QAccessibleInterface* inner = at->focusChild();
        if (!inner || QAccessible::uniqueId(inner) == QAccessible::uniqueId(at))
            break;
        at = inner;
    }
    return at;
}

// Where the stop's focus mark may show: around the stop, or around the boxes that hug it.
QRect markRegion(QWidget& window, QWidget* stop)
{
    const QRect shown = stop->visibleRegion().boundingRect();
    const QRect base = shown.isEmpty() ? stop->rect() : shown;
    const QRect control(stop->mapTo(&window, base.topLeft()), base.size());
    QRect region = control;
    for (QWidget* at = stop->parentWidget(); at && at != &window; at = at->parentWidget()) {
        const QRect box(at->mapTo(&window, QPoint()), at->size());
        if (!box.contains(control) || !control.adjusted(-hugRoom, -hugRoom, hugRoom, hugRoom).contains(box))
            break;
        region = box;
    }
    return region.adjusted(-markRoom, -markRoom, markRoom, markRoom).intersected(window.rect());
}

// Whether the ring drawn around a focused control (by a widget of its own laid over the boxes the
// control stands in) lies wholly inside the box that holds it, which would cut off what does not.
bool focusRingFits(QWidget& window, QWidget& stop)
{
    const QRect control(stop.mapTo(&window, QPoint()), stop.size());
    for (const QVFocusRing* ring : window.findChildren<QVFocusRing*>()) {
        const QRect around(ring->mapTo(&window, QPoint()), ring->size());
        if (ring->isVisible() && around.contains(control) && !ring->parentWidget()->rect().contains(ring->geometry()))
            return false;
    }
    return true;
}

// Where the focused control lies out of sight in a scrolled area it stands in, for a problem's
// line; empty when it shows in every one: wholly, or as much of it as the area has room for.
QString outOfSight(QWidget& focused)
{
    for (QWidget* around = focused.parentWidget(); around && !around->isWindow(); around = around->parentWidget()) {
        const auto* area = qobject_cast<QScrollArea*>(around);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&focused))
            continue;
        const QRect view = area->viewport()->rect();
        const QRect place(focused.mapTo(area->viewport(), QPoint()), focused.size());
        const QRect shown = place.intersected(view);
        if (shown.height() < std::min(place.height(), view.height()) || shown.width() < std::min(place.width(), view.width()))
            return QStringLiteral("at %1,%2 in a view of %3×%4 scrolled to %5 of %6")
                .arg(place.x())
                .arg(place.y())
                .arg(view.width())
                .arg(view.height())
                .arg(area->verticalScrollBar()->value())
                .arg(area->verticalScrollBar()->maximum());
    }
    return {};
}

bool nameIsUnderstood(QAccessibleInterface* iface)
{
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (name.isEmpty() || looksLikeInternalName(name))
        return false;
    QWidget* widget = qobject_cast<QWidget*>(iface->object());
    return !widget || widget->objectName().isEmpty() || name != widget->objectName();
}

} // namespace

bool looksLikeInternalName(const QString& text)
{
    // "checkmark.circle.fill", "onboarding.back": dotted lower-camel words that are a symbol's name or
    // lie where the text keys do (a key the tables lack is shown as itself). A file name such as
    // "report.pdf" is neither.
    static const QRegularExpression dotted(QStringLiteral("^[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)+$"));
    static const QSet<QString> symbols = [] {
        const QStringList names = QVSymbol::symbols();
        return QSet<QString>(names.begin(), names.end());
    }();
    static const QSet<QString> keyFamilies = [] {
        QSet<QString> families;
        for (const QString& key : QVLocalization::table(QStringLiteral("en")).value_or(QHash<QString, QString>()).keys())
            families.insert(key.section(QLatin1Char('.'), 0, 0));
        return families;
    }();
    const QString name = text.trimmed();
    if (!dotted.match(name).hasMatch())
        return false;
    return symbols.contains(name) || keyFamilies.contains(name.section(QLatin1Char('.'), 0, 0));
}

bool tabTo(QWidget& window, const QWidget* target)
{
    for (int count = 0; count < maximumStops && QApplication::focusWidget() != target; ++count)
        pressKey(window, Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

void pressKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &window)
        target = &window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    settle();
}

QString KeyboardWalk::report() const
{
    QStringList lines = problems;
    lines.append(QStringLiteral("Tab stops:"));
    for (const QPointer<QWidget>& stop : stops)
        lines.append(QStringLiteral("  ") + (stop ? describe(stop.data()) : QStringLiteral("(gone)")));
    return lines.join(QLatin1Char('\n'));
}

bool KeyboardWalk::reaches(const QString& name) const
{
    if (reachedNames.contains(name))
        return true;
    for (const QPointer<QWidget>& stop : stops) {
        if (stop && stop->objectName() == name)
            return true;
    }
    return false;
}

std::vector<QWidget*> KeyboardWalk::stopsFrom(const QWidget* first) const
{
    const auto start = std::find_if(stops.begin(), stops.end(),
                                    [first](const QPointer<QWidget>& stop) { return stop.data() == first; });
    if (start == stops.end())
        return {};
    std::vector<QWidget*> ordered;
    for (auto at = start; at != stops.end(); ++at)
        ordered.push_back(at->data());
    for (auto at = stops.begin(); at != start; ++at)
        ordered.push_back(at->data());
    return ordered;
}

QStringList accessibilityProblems(QWidget& window)
{
    QStringList problems;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    if (!top) {
        problems.append(QStringLiteral("the window has no accessible interface"));
        return problems;
    }
    const bool popup = window.windowType() == Qt::Popup;
    if (popup ? top->role() != QAccessible::PopupMenu
              : top->role() != QAccessible::Window && top->role() != QAccessible::Dialog)
        problems.append(QStringLiteral("the window is a %1, not a %2")
                            .arg(roleName(top->role()), popup ? QStringLiteral("popup menu") : QStringLiteral("window or dialog")));
    if (top->text(QAccessible::Name).trimmed().isEmpty())
        problems.append(QStringLiteral("the window has no name"));

    visitVisible(window, [&](QAccessibleInterface* iface) {
        if (looksLikeInternalName(iface->text(QAccessible::Name)))
            problems.append(QStringLiteral("%1 is named by an internal name").arg(describe(iface)));
        if (iface == top || !acts(iface) || isExempt(iface))
            return;
        if (!isControlRole(iface->role()))
            problems.append(QStringLiteral("%1 acts but does not say what it is").arg(describe(iface)));
        if (!nameIsUnderstood(iface))
            problems.append(QStringLiteral("%1 has no name a person understands").arg(describe(iface)));
    });
    return problems;
}

KeyboardWalk walkKeyboard(QWidget& window, const KeyboardWalkOptions& options)
{
    KeyboardWalk walk;
    const bool motion = QVMotion::isEnabled();
    QVMotion::setEnabled(false);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        walk.problems.append(QStringLiteral("the window could not be activated"));
        QVMotion::setEnabled(motion);
        return walk;
    }
    settle();

    // Tab, from wherever the focus is, until it comes back to the first stop.
    const auto tabWalk = [&](Qt::KeyboardModifiers modifiers) {
        std::vector<QPointer<QWidget>> stops;
        pressKey(window, Qt::Key_Tab, modifiers);
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != &window)
            return stops;
        stops.emplace_back(first);
        const QString key = modifiers == Qt::NoModifier ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
        for (int count = 0; count < maximumStops; ++count) {
            QWidget* before = QApplication::focusWidget();
            pressKey(window, Qt::Key_Tab, modifiers);
            QWidget* now = QApplication::focusWidget();
            if (const QString hidden = now && now->window() == &window ? outOfSight(*now) : QString(); !hidden.isEmpty())
                walk.problems.append(QStringLiteral("%1 from %2 leaves %3 out of sight in its scrolled area (%4)")
                                         .arg(key, describe(before), describe(now), hidden));
            if (now == first)
                return stops;
            if (!now || now->window() != &window) {
                walk.problems.append(QStringLiteral("Tab leaves the window after %1").arg(describe(before)));
                return stops;
            }
            if (now == before) {
                walk.problems.append(QStringLiteral("Tab does not leave %1").arg(describe(now)));
                return stops;
            }
            stops.emplace_back(now);
        }
        walk.problems.append(QStringLiteral("Tab never comes back to the first stop"));
        return stops;
    };
    walk.stops = tabWalk(Qt::NoModifier);
    if (walk.stops.empty())
        walk.problems.append(QStringLiteral("Tab reaches nothing"));
    const std::vector<QPointer<QWidget>> backward = tabWalk(Qt::ShiftModifier);
    QSet<QWidget*> forwardSet;
    QSet<QWidget*> backwardSet;
    for (const QPointer<QWidget>& stop : walk.stops)
        forwardSet.insert(stop.data());
    for (const QPointer<QWidget>& stop : backward)
        backwardSet.insert(stop.data());
    if (forwardSet != backwardSet)
        walk.problems.append(QStringLiteral("Shift+Tab visits %1 stops, Tab %2").arg(backwardSet.size()).arg(forwardSet.size()));

    // What each stop is, and what the arrows reach inside the lists.
    QSet<QWidget*> reachedWidgets = forwardSet;
    std::set<QAccessible::Id> reachedItems;
    for (const QPointer<QWidget>& stop : walk.stops) {
        if (!stop)
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stop.data());
        if (!iface) {
            walk.problems.append(QStringLiteral("%1 has no accessible interface").arg(describe(stop.data())));
            continue;
        }
        walk.reachedNames.append(iface->text(QAccessible::Name));
        if (!isControlRole(iface->role()))
            walk.problems.append(QStringLiteral("the focus stop %1 does not say what it is").arg(describe(iface)));
        // Controls that act have their names checked with the tree; a list or a scrolled document
        // is a stop too and is announced by its name.
        if (!acts(iface) && !nameIsUnderstood(iface))
            walk.problems.append(QStringLiteral("the focus stop %1 has no name a person understands").arg(describe(iface)));
        if (!isContainerRole(iface->role()))
            continue;
        stop->setFocus(Qt::TabFocusReason);
        settle();
        // Row by row from the first item: across with Right and Left, then Down to the next row.
        const auto current = [&]() -> std::optional<QAccessible::Id> {
            QAccessibleInterface* item = focusedItem(stop.data());
            if (!item)
                return std::nullopt;
            const QAccessible::Id id = QAccessible::uniqueId(item);
            if (reachedItems.insert(id).second)
                walk.reachedNames.append(item->text(QAccessible::Name));
            if (QWidget* focus = QApplication::focusWidget())
                reachedWidgets.insert(focus);
            return id;
        };
        // Presses `key` until the current item stays.
        const auto sweep = [&](int key) {
            for (int count = 0; count < maximumStops; ++count) {
                const std::optional<QAccessible::Id> before = current();
                pressKey(window, key);
                if (current() == before)
                    break;
            }
        };
        pressKey(window, Qt::Key_Home);
        for (int row = 0; row < maximumStops; ++row) {
            sweep(Qt::Key_Right);
            sweep(Qt::Key_Left);
            const std::optional<QAccessible::Id> before = current();
            pressKey(window, Qt::Key_Down);
            if (current() == before)
                break;
        }
    }

    // The focus mark, in both looks.
    if (options.checkFocusMarks) {
        for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
            QVTheme::setAppearance(&window, look);
            settle();
            for (const QPointer<QWidget>& stop : walk.stops) {
                if (!stop || !stop->isVisible())
                    continue;
                stop->setFocus(Qt::TabFocusReason);
                // As Tab does, the stop is scrolled into view.
                for (QWidget* at = stop->parentWidget(); at && at != &window; at = at->parentWidget()) {
                    if (auto* area = qobject_cast<QScrollArea*>(at))
                        area->ensureWidgetVisible(stop.data());
                }
                settle();
                const QRect region = markRegion(window, stop.data());
                if (look == QVAppearance::light && !focusRingFits(window, *stop))
                    walk.problems.append(QStringLiteral("the focus ring of %1 is cut off by the box it stands in")
                                             .arg(describe(stop.data())));
                const QImage focused = window.grab(region).toImage();
                stop->clearFocus();
                settle();
                const QImage unfocused = window.grab(region).toImage();
                if (focused == unfocused)
                    walk.problems.append(QStringLiteral("%1 shows no focus mark in the %2 look")
                                             .arg(describe(stop.data()),
                                                  look == QVAppearance::light ? QStringLiteral("light")
                                                                              : QStringLiteral("dark")));
            }
        }
        if (!walk.stops.empty() && walk.stops.front())
            walk.stops.front()->setFocus(Qt::TabFocusReason);
        settle();
    }

    // Roles and names of everything, and whether each control that acts is reached.
    walk.problems.append(accessibilityProblems(window));
    visitVisible(window, [&](QAccessibleInterface* iface) {
        if (!acts(iface) || isExempt(iface) || iface->state().disabled)
            return;
        if (options.reachedOtherwise && options.reachedOtherwise(*iface))
            return;
        // An item the arrows reach, or a part of one (its menu key offers what the part does).
        for (QAccessibleInterface* at = iface; at; at = at->parent()) {
            if (reachedItems.count(QAccessible::uniqueId(at)))
                return;
        }
        QWidget* widget = widgetOf(iface);
        if (widget
            && (reachedWidgets.contains(widget) || (widget->focusProxy() && reachedWidgets.contains(widget->focusProxy()))))
            return;
        // A radio button: the arrows reach it from its group's Tab stop, a radio button beside it.
        if (widget && iface->role() == QAccessible::RadioButton
            && std::any_of(reachedWidgets.begin(), reachedWidgets.end(), [&](QWidget* reached) {
                   QAccessibleInterface* other = QAccessible::queryAccessibleInterface(reached);
                   return reached->parentWidget() == widget->parentWidget() && other
                          && other->role() == QAccessible::RadioButton;
               })) {
            walk.reachedNames.append(iface->text(QAccessible::Name));
            return;
        }
        // A text field's icon (its clear button) does what the field's own keys do.
        if (widget && qobject_cast<QLineEdit*>(widget->parentWidget()) && reachedWidgets.contains(widget->parentWidget()))
            return;
        walk.problems.append(QStringLiteral("%1 is not reached from the keyboard").arg(describe(iface)));
    });
    walk.problems.removeDuplicates();
    QVMotion::setEnabled(motion);
    return walk;
}

} // namespace qv::test
