#include "AtspiElement.h"

#include "AtspiAccessibilityService.h"
#include "AtspiRoleTable.h"
#include "ImageNames.h"

#include <QRectF>

#include <atspi/atspi.h>

#include <algorithm>

namespace qv {

namespace {

// Longest own text read from a non-editable element; labels are shortened far below this.
constexpr int valueReadLimit = 256;
// Parents climbed to find an element's window.
constexpr int windowClimbLimit = 32;
// Children of a control asked for the label it shows.
constexpr int mnemonicLabelSearchLimit = 4;

std::optional<QString> takeText(gchar* text, GError* error)
{
    std::optional<QString> result;
    // Browsers stand U+FFFC in for embedded objects (blank areas, child elements); it is never text.
    if (!error && text)
        result = QString::fromUtf8(text).remove(QChar(0xFFFC));
    g_clear_error(&error);
    g_free(text);
    return result;
}

// The name as the application gives it.
std::optional<QString> readName(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    gchar* text = atspi_accessible_get_name(accessible, &error);
    return takeText(text, error);
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Controls that a label beside them names when they have no name of their own.
bool isField(int role)
{
    return role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_PASSWORD_TEXT
           || role == ATSPI_ROLE_COMBO_BOX || role == ATSPI_ROLE_SPIN_BUTTON || role == ATSPI_ROLE_SLIDER;
}

// Roles a window of an application has (others are looked at as windows only when they are one).
bool isWindowRole(int role)
{
    return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG
           || role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_FILE_CHOOSER;
}

bool isCheckable(int role)
{
    return role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_RADIO_BUTTON
           || role == ATSPI_ROLE_CHECK_MENU_ITEM || role == ATSPI_ROLE_RADIO_MENU_ITEM;
}

} // namespace

AtspiElement::AtspiElement(AtspiAccessible* accessible, AtspiAccessibilityService& service)
    : m_accessible(accessible)
    , m_service(service)
{
}

AtspiElement::~AtspiElement()
{
    if (m_states)
        g_object_unref(m_states);
    g_object_unref(m_accessible);
}

int AtspiElement::atspiRole()
{
    if (!m_role) {
        GError* error = nullptr;
        const AtspiRole role = atspi_accessible_get_role(m_accessible, &error);
        m_role = error ? ATSPI_ROLE_INVALID : role;
        g_clear_error(&error);
    }
    return *m_role;
}

bool AtspiElement::hasState(int state)
{
    if (!m_states)
        m_states = atspi_accessible_get_state_set(m_accessible);
    return m_states && atspi_state_set_contains(m_states, static_cast<AtspiStateType>(state));
}

bool AtspiElement::isShown()
{
    return hasState(ATSPI_STATE_SHOWING) || (!toolkit().marksShowing && hasState(ATSPI_STATE_VISIBLE));
}

std::optional<bool> AtspiElement::shownIfTold()
{
    const bool shown = isShown();
    // A program that did not answer gives no states at all, not an empty set.
    return m_states ? std::optional(shown) : std::nullopt;
}

AtspiToolkit AtspiElement::toolkit()
{
    if (!m_toolkit)
        m_toolkit = m_service.toolkit(*this);
    return *m_toolkit;
}

SurfacePlacement AtspiElement::placement()
{
    if (!m_placement)
        m_placement = toolkit().reportsWindowRelativeExtents ? m_service.placement(*this) : SurfacePlacement{};
    return *m_placement;
}

void AtspiElement::shareSurfaceWith(AtspiElement& sameSurface)
{
    if (!m_placement)
        m_placement = sameSurface.m_placement;
    if (!m_toolkit)
        m_toolkit = sameSurface.m_toolkit;
}

void AtspiElement::placeIn(AtspiElement& parent)
{
    if (!m_toolkit)
        m_toolkit = parent.m_toolkit;
    // A popup is drawn on a surface of its own, away from the control that holds it.
    if (!isPopup())
        shareSurfaceWith(parent);
    m_misplacement = parent.misplacement();
    // LibreOffice, as a window first shows, reports what it draws itself as if the area below its
    // menu bar began at the window's top. Its root pane fills that area yet is reported elsewhere;
    // below it, a part as large as the one it lies in shows where that one does. That also finds
    // where the toolkit's own parts begin again (an info bar's content), which are reported right.
    if (m_misplacement.isNull() && atspiRole() != ATSPI_ROLE_ROOT_PANE)
        return;
    const auto own = reportedExtents();
    const auto around = parent.extents();
    if (own && around && !own->isEmpty() && own->size() == around->size())
        m_misplacement = around->topLeft() - placement().toScreen(*own).topLeft();
}

bool AtspiElement::isPopup()
{
    if (!m_isPopup)
        m_isPopup = readIsPopup();
    return *m_isPopup;
}

bool AtspiElement::readIsPopup()
{
    // Only GTK 4 draws its popups apart from where it reports them. It gives a popover the role of
    // a menu, a dialog or (a drop-down's list, a popover of the program's own) a filler, and the
    // popup layer; a tooltip has a role of its own.
    if (!toolkit().reportsWindowRelativeExtents)
        return false;
    const int role = atspiRole();
    bool isPopup = role == ATSPI_ROLE_TOOL_TIP;
    if (role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_FILLER) {
        // Kept apart: reading the parent below asks whether this is a popup again.
        if (!m_layer) {
            m_layer = ATSPI_LAYER_INVALID;
            if (AtspiComponent* component = atspi_accessible_get_component_iface(m_accessible)) {
                GError* error = nullptr;
                // A program that does not answer gives -1, no layer at all: kept as a number, never
                // as the enumeration, which has no such value.
                const int layer = atspi_component_get_layer(component, &error);
                m_layer = error ? int(ATSPI_LAYER_INVALID) : layer;
                g_clear_error(&error);
                g_object_unref(component);
            }
        }
        isPopup = m_layer == ATSPI_LAYER_POPUP;
    }
    return isPopup && !isTopLevel();
}

std::shared_ptr<AtspiElement> AtspiElement::enclosingSurface()
{
    std::shared_ptr<AtspiElement> current = parentElement();
    for (int step = 0; current && step < windowClimbLimit; ++step) {
        if (current->atspiRole() == ATSPI_ROLE_APPLICATION)
            return nullptr;
        if (current->isTopLevel() || current->isPopup())
            return current;
        current = current->parentElement();
    }
    return nullptr;
}

bool AtspiElement::isTopLevel()
{
    const auto parent = parentElement();
    return parent && parent->atspiRole() == ATSPI_ROLE_APPLICATION;
}

bool AtspiElement::isFromToolkit(const char* name)
{
    // The accessibility library keeps the toolkit's name once an application has told it; only an
    // application's root is sure to tell it.
    GError* error = nullptr;
    gchar* toolkit = atspi_accessible_get_toolkit_name(m_accessible, &error);
    const bool matches = !error && toolkit && g_ascii_strcasecmp(toolkit, name) == 0;
    g_clear_error(&error);
    g_free(toolkit);
    return matches;
}

std::optional<QRectF> AtspiElement::extents()
{
    const auto reported = reportedExtents();
    if (!reported)
        return reported;
    return placement().toScreen(*reported).translated(m_misplacement);
}

std::optional<QRectF> AtspiElement::reportedExtents()
{
    if (!m_extents) {
        m_extents.emplace();
        if (AtspiComponent* component = atspi_accessible_get_component_iface(m_accessible)) {
            // A toolkit that knows no screen coordinates warns at each question in them.
            const AtspiCoordType type =
                toolkit().reportsWindowRelativeExtents ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN;
            GError* error = nullptr;
            AtspiRect* rect = atspi_component_get_extents(component, type, &error);
            if (!error && rect)
                *m_extents = QRectF(rect->x, rect->y, rect->width, rect->height);
            g_clear_error(&error);
            g_free(rect);
            g_object_unref(component);
        }
    }
    return *m_extents;
}

std::optional<QString> AtspiElement::name()
{
    if (!m_name)
        m_name = givenName(readName(m_accessible));
    return *m_name;
}

std::optional<QString> AtspiElement::givenName(std::optional<QString> name)
{
    if (!name || name->isEmpty())
        return name;
    if (toolkit().isTypeName(*name))
        return QString();
    // GTK 4 names a control after its label and then once more after the label element it is
    // labelled by, the first time with the mnemonic's mark if it has one ("7 7", "_Open Open").
    for (qsizetype space = name->indexOf(u' '); space > 0; space = name->indexOf(u' ', space + 1)) {
        const QStringView marked = QStringView(*name).left(space);
        const QStringView label = QStringView(*name).mid(space + 1);
        if (AtspiToolkit::withoutMnemonics(marked) != label)
            continue;
        const auto labelElement = std::static_pointer_cast<AtspiElement>(labelledBy());
        if (marked.contains(u'_') || (labelElement && readName(labelElement->accessible()) == label))
            return label.toString();
    }
    // GTK 4 names some controls after their label's text with its mnemonic's mark ("Page _1"); the
    // person reads what the label shows.
    if (toolkit().namesWithMnemonics && name->contains(u'_')) {
        if (auto shown = shownMnemonicLabel(*name))
            return shown;
    }
    return name;
}

std::optional<QString> AtspiElement::shownMnemonicLabel(const QString& name)
{
    // A label, or a window, names itself by what it shows.
    const int role = atspiRole();
    if (role == ATSPI_ROLE_LABEL || isWindowRole(role))
        return std::nullopt;
    // The label is one of the control's first children (after a check box's mark). An underscore
    // of the name goes only where such a label shows the name without it: "file_name.txt" stays.
    const QString shown = AtspiToolkit::withoutMnemonics(name);
    const int count = std::min(childCount(), mnemonicLabelSearchLimit);
    const QDeadlineTimer deadline = InspectionDeadline::current();
    for (int i = 0; i < count && !deadline.hasExpired(); ++i) {
        const auto element = child(i, /*placed=*/false);
        if (element && element->atspiRole() == ATSPI_ROLE_LABEL && readName(element->accessible()) == shown)
            return shown;
    }
    return std::nullopt;
}

std::optional<QString> AtspiElement::value()
{
    if (!m_value)
        m_value = readValue();
    return *m_value;
}

std::optional<QString> AtspiElement::readValue()
{
    const int role = atspiRole();
    // Typed text and passwords never leave the element, nor a drop-down that holds typed text.
    if (hasState(ATSPI_STATE_EDITABLE) || role == ATSPI_ROLE_PASSWORD_TEXT || isEditableComboBox())
        return std::nullopt;
    // A drop-down list without a label names itself after its current choice.
    if (namesItsValue())
        return shownChoice();
    AtspiText* text = atspi_accessible_get_text_iface(m_accessible);
    if (!text)
        return std::nullopt;
    GError* error = nullptr;
    gchar* content = atspi_text_get_text(text, 0, valueReadLimit, &error);
    g_object_unref(text);
    return takeText(content, error);
}

std::optional<QString> AtspiElement::axRole()
{
    const int role = atspiRole();
    if (role == ATSPI_ROLE_INVALID)
        return std::nullopt;
    AtspiRoleTable::Context context;
    // A popup is a window of its own on the screen: what is pressed in it lies in it.
    context.isTopLevel = role != ATSPI_ROLE_APPLICATION && (isTopLevel() || isPopup());
    context.isEditable = hasState(ATSPI_STATE_EDITABLE) || isEditableComboBox();
    context.isMultiLine = hasState(ATSPI_STATE_MULTI_LINE);
    context.isMenuButton = role == ATSPI_ROLE_TOGGLE_BUTTON && isMenuButton();
    if (role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_MENU_ITEM) {
        const auto parent = parentElement();
        context.isInMenuBar = parent && parent->atspiRole() == ATSPI_ROLE_MENU_BAR;
    }
    return AtspiRoleTable::axRole(role, context);
}

std::optional<QString> AtspiElement::string(AXAttribute attribute)
{
    GError* error = nullptr;
    switch (attribute) {
    case AXAttribute::role:
        if (!m_axRole)
            m_axRole = axRole();
        return *m_axRole;
    case AXAttribute::subrole:
        if (isSwitch())
            return QStringLiteral("AXSwitch");
        return nonEmpty(AtspiRoleTable::axSubrole(atspiRole()));
    case AXAttribute::roleDescription: {
        gchar* text = atspi_accessible_get_localized_role_name(m_accessible, &error);
        return takeText(text, error);
    }
    case AXAttribute::identifier: {
        gchar* text = atspi_accessible_get_accessible_id(m_accessible, &error);
        return nonEmpty(takeText(text, error));
    }
    case AXAttribute::title: {
        // A drop-down list without a label is named after its value, which is no title; so is one
        // whose field holds typed text (Qt names it after the text, labelled or not).
        if (namesItsValue() || (!hasState(ATSPI_STATE_EDITABLE) && isEditableComboBox()))
            return std::nullopt;
        auto title = name();
        // Windows with a header bar often leave their accessible name empty; the window manager
        // still knows their title.
        if ((!title || title->isEmpty()) && isWindowRole(atspiRole()) && isTopLevel()) {
            if (auto managed = m_service.windowManagerTitle(*this))
                title = std::move(managed);
        }
        // GTK 4 names a button that holds a label of its program's making after the button's type;
        // what it shows is the label's text (also when the name did not come in time).
        if ((!title || title->isEmpty()) && toolkit().namesUnnamedByType
            && (atspiRole() == ATSPI_ROLE_PUSH_BUTTON || atspiRole() == ATSPI_ROLE_TOGGLE_BUTTON)) {
            if (const auto shown = showingChildren(); shown.size() == 1 && shown.front()->atspiRole() == ATSPI_ROLE_LABEL)
                title = shown.front()->name();
        }
        return title;
    }
    case AXAttribute::description:
        // A field named by the label beside it describes itself with its tooltip: help, no name.
        if (describesWithTooltip())
            return std::nullopt;
        return description();
    case AXAttribute::value:
        return value();
    case AXAttribute::placeholderValue: {
        // Only fields have one; asking every container would cost a message each.
        if (!isField(atspiRole()))
            return std::nullopt;
        GHashTable* attributes = atspi_accessible_get_attributes(m_accessible, &error);
        std::optional<QString> placeholder;
        if (!error && attributes) {
            if (const auto* text = static_cast<const gchar*>(g_hash_table_lookup(attributes, "placeholder-text")))
                placeholder = QString::fromUtf8(text);
        }
        g_clear_error(&error);
        if (attributes)
            g_hash_table_unref(attributes);
        return placeholder;
    }
    case AXAttribute::help: // AT-SPI of this generation has no help text but a field's tooltip
        return describesWithTooltip() ? description() : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> AtspiElement::description()
{
    if (!m_description) {
        GError* error = nullptr;
        gchar* text = atspi_accessible_get_description(m_accessible, &error);
        m_description = takeText(text, error);
    }
    return *m_description;
}

bool AtspiElement::describesWithTooltip()
{
    if (!isField(atspiRole()) || nonEmpty(name()))
        return false;
    const auto label = std::static_pointer_cast<AtspiElement>(labelledBy());
    return label && nonEmpty(label->name()) && nonEmpty(description());
}

std::optional<bool> AtspiElement::boolean(AXAttribute attribute)
{
    switch (attribute) {
    case AXAttribute::enabled:
        // GTK 4 marks a usable control only "sensitive", the others "enabled" as well.
        return hasState(ATSPI_STATE_ENABLED) || hasState(ATSPI_STATE_SENSITIVE);
    case AXAttribute::selected:
        if (isCheckable(atspiRole()) || hasState(ATSPI_STATE_CHECKABLE))
            return hasState(ATSPI_STATE_CHECKED);
        if (hasState(ATSPI_STATE_SELECTABLE))
            return hasState(ATSPI_STATE_SELECTED);
        return std::nullopt;
    case AXAttribute::expanded:
        if (hasState(ATSPI_STATE_EXPANDABLE))
            return hasState(ATSPI_STATE_EXPANDED);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

AXElementRef AtspiElement::element(AXAttribute attribute)
{
    switch (attribute) {
    case AXAttribute::parent:
        return parentElement();
    case AXAttribute::window:
        return enclosingWindow();
    case AXAttribute::titleUIElement:
        return labelElement();
    case AXAttribute::focusedUIElement:
        return atspiRole() == ATSPI_ROLE_APPLICATION ? m_service.focusedElement(*this) : nullptr;
    case AXAttribute::focusedWindow:
        return applicationWindow(ATSPI_STATE_ACTIVE);
    case AXAttribute::mainWindow:
        return applicationWindow(ATSPI_STATE_SHOWING);
    default:
        return nullptr;
    }
}

std::shared_ptr<AtspiElement> AtspiElement::parentElement()
{
    if (!m_parent) {
        GError* error = nullptr;
        AtspiAccessible* parent = atspi_accessible_get_parent(m_accessible, &error);
        g_clear_error(&error);
        m_parent = parent ? m_service.wrap(parent) : nullptr;
        // The application holds windows; the others lie on this element's surface, misplaced as
        // this one is, but for what holds a popup or a root pane.
        if (*m_parent && (*m_parent)->atspiRole() != ATSPI_ROLE_APPLICATION && !isPopup()) {
            (*m_parent)->shareSurfaceWith(*this);
            if (atspiRole() != ATSPI_ROLE_ROOT_PANE)
                (*m_parent)->m_misplacement = m_misplacement;
        }
    }
    return *m_parent;
}

AXElementRef AtspiElement::enclosingWindow()
{
    if (atspiRole() == ATSPI_ROLE_APPLICATION)
        return nullptr;
    if (isTopLevel())
        return m_service.wrap(static_cast<AtspiAccessible*>(g_object_ref(m_accessible)));
    std::shared_ptr<AtspiElement> current = parentElement();
    for (int step = 0; current && step < windowClimbLimit; ++step) {
        if (current->atspiRole() == ATSPI_ROLE_APPLICATION)
            return nullptr;
        if (current->isTopLevel())
            return current;
        current = current->parentElement();
    }
    return nullptr;
}

bool AtspiElement::namesItsValue()
{
    // An editable drop-down holds typed text; a labelled one (web pages) is named by its label.
    return atspiRole() == ATSPI_ROLE_COMBO_BOX && !isEditableComboBox() && !labelledBy();
}

bool AtspiElement::isEditableComboBox()
{
    if (atspiRole() != ATSPI_ROLE_COMBO_BOX)
        return false;
    if (hasState(ATSPI_STATE_EDITABLE))
        return true;
    // Qt marks the field inside the drop-down editable, not the drop-down.
    return editableField() != nullptr;
}

std::shared_ptr<AtspiElement> AtspiElement::editableField()
{
    if (!m_editableField) {
        m_editableField.emplace();
        // The field comes before the list (whose entries a web page's drop-down may hold by the
        // hundred): only the first few children are asked.
        const int count = std::min(childCount(), 3);
        for (int i = 0; i < count; ++i) {
            auto element = child(i, /*placed=*/true);
            if (!element)
                continue;
            const int role = element->atspiRole();
            if ((role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY) && element->hasState(ATSPI_STATE_EDITABLE)
                && element->isShown()) {
                *m_editableField = std::move(element);
                break;
            }
        }
    }
    return *m_editableField;
}

std::optional<QString> AtspiElement::shownChoice()
{
    auto choice = name();
    if (!choice || !ImageNames::isImageName(*choice))
        return choice;
    // GTK names the list after the first text of its model, which may be an icon's name; the
    // entry chosen shows the words.
    std::optional<QString> shown;
    if (AtspiSelection* selection = atspi_accessible_get_selection_iface(m_accessible)) {
        GError* error = nullptr;
        if (AtspiAccessible* chosen = atspi_selection_get_selected_child(selection, 0, &error)) {
            gchar* text = atspi_accessible_get_name(chosen, &error);
            shown = takeText(text, error);
            error = nullptr;
            g_object_unref(chosen);
        }
        g_clear_error(&error);
        g_object_unref(selection);
    }
    if (shown && ImageNames::isImageName(*shown))
        return std::nullopt;
    return shown;
}

bool AtspiElement::isSwitch()
{
    if (!m_isSwitch) {
        m_isSwitch = false;
        // GTK 4 reports a switch as a check box, GTK 3 as a toggle button; it answers "toggle".
        const AtspiToolkit kit = toolkit();
        if (kit.isGtk && atspiRole() == (kit.reportsWindowRelativeExtents ? ATSPI_ROLE_CHECK_BOX : ATSPI_ROLE_TOGGLE_BUTTON)) {
            if (AtspiAction* action = atspi_accessible_get_action_iface(m_accessible)) {
                GError* error = nullptr;
                gchar* name = atspi_action_get_action_name(action, 0, &error);
                m_isSwitch = !error && g_strcmp0(name, "toggle") == 0;
                g_clear_error(&error);
                g_free(name);
                g_object_unref(action);
            }
        }
    }
    return *m_isSwitch;
}

bool AtspiElement::isMenuButton()
{
    if (hasState(ATSPI_STATE_HAS_POPUP))
        return true;
    // A menu button shows its menu as a child, or a popover of its window says whom it pops up for.
    for (const auto& child : showingChildren(/*includeHidden=*/true)) {
        if (child->atspiRole() == ATSPI_ROLE_MENU)
            return true;
    }
    const auto window = std::static_pointer_cast<AtspiElement>(enclosingWindow());
    if (!window)
        return false;
    for (const auto& popover : window->showingChildren(/*includeHidden=*/true)) {
        GError* error = nullptr;
        GArray* relations = atspi_accessible_get_relation_set(popover->accessible(), &error);
        g_clear_error(&error);
        if (!relations)
            continue;
        bool popsUpForThis = false;
        for (guint i = 0; i < relations->len; ++i) {
            AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
            if (atspi_relation_get_relation_type(relation) == ATSPI_RELATION_POPUP_FOR) {
                for (gint t = 0; t < atspi_relation_get_n_targets(relation); ++t) {
                    AtspiAccessible* target = atspi_relation_get_target(relation, t);
                    popsUpForThis = popsUpForThis || target == m_accessible;
                    g_object_unref(target);
                }
            }
            g_object_unref(relation);
        }
        g_array_free(relations, TRUE);
        if (popsUpForThis)
            return true;
    }
    return false;
}

int AtspiElement::childCount(bool* answered)
{
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(m_accessible, &error);
    // A question that waited in vain reports -1, without an error.
    const bool failed = error != nullptr || count < 0;
    if (answered)
        *answered = !failed;
    g_clear_error(&error);
    return failed ? 0 : count;
}

bool AtspiElement::isTooLargeToWalk()
{
    return hasState(ATSPI_STATE_MANAGES_DESCENDANTS) || childCount() > childLimit;
}

std::shared_ptr<AtspiElement> AtspiElement::child(int index, bool placed)
{
    GError* error = nullptr;
    AtspiAccessible* accessible = atspi_accessible_get_child_at_index(m_accessible, index, &error);
    g_clear_error(&error);
    if (!accessible)
        return nullptr;
    auto element = m_service.wrap(accessible);
    if (placed)
        element->placeIn(*this);
    return element;
}

std::vector<std::shared_ptr<AtspiElement>> AtspiElement::children(QDeadlineTimer deadline, bool* answered)
{
    int count = 0;
    std::vector<std::shared_ptr<AtspiElement>> result = childrenFrom(0, deadline, answered, &count);
    std::erase(result, nullptr);
    return result;
}

std::vector<std::shared_ptr<AtspiElement>> AtspiElement::childrenFrom(int from, QDeadlineTimer deadline, bool* answered,
                                                                      int* count)
{
    std::vector<std::shared_ptr<AtspiElement>> result;
    *count = childCount(answered);
    if (*count <= from)
        return result;
    if (*count > childLimit || hasState(ATSPI_STATE_MANAGES_DESCENDANTS)) {
        *count = 0;
        return result;
    }
    // An application holds windows, the desktop applications: they lie in no window of this one.
    const int role = atspiRole();
    const bool holdsWindows = role == ATSPI_ROLE_APPLICATION || role == ATSPI_ROLE_DESKTOP_FRAME;
    for (gint i = from; i < *count && !deadline.hasExpired(); ++i)
        result.push_back(child(i, !holdsWindows));
    return result;
}

std::vector<std::shared_ptr<AtspiElement>> AtspiElement::showingChildren(bool includeHidden, QDeadlineTimer deadline)
{
    std::vector<std::shared_ptr<AtspiElement>> result = children(deadline);
    if (!includeHidden) {
        std::erase_if(result, [&deadline](const std::shared_ptr<AtspiElement>& child) {
            return deadline.hasExpired() || !child->isShown();
        });
    }
    return result;
}

std::vector<AXElementRef> AtspiElement::shownChildren(int limit)
{
    // Each child read is a question or two to its program.
    std::vector<AXElementRef> shown;
    const int count = limit > 0 ? childCount() : 0;
    if (count <= 0 || count > childLimit || hasState(ATSPI_STATE_MANAGES_DESCENDANTS))
        return shown;
    const QDeadlineTimer deadline = InspectionDeadline::current();
    for (int index = 0; index < std::min(count, limit) && !deadline.hasExpired(); ++index) {
        if (auto element = child(index, /*placed=*/true); element && element->isShown())
            shown.push_back(std::move(element));
    }
    return shown;
}

AXElementRef AtspiElement::labelElement()
{
    if (auto label = labelledBy())
        return label;
    return isField(atspiRole()) ? labelBeside() : nullptr;
}

AXElementRef AtspiElement::labelBeside()
{
    // Forms that set no relation still place one label before each field in the same container:
    // on the same row before it, else right above it.
    const auto own = extents();
    const auto parent = parentElement();
    if (!own || !parent)
        return nullptr;
    std::shared_ptr<AtspiElement> onRow;
    int onRowCount = 0;
    std::shared_ptr<AtspiElement> previous;
    std::shared_ptr<AtspiElement> above;
    for (auto& sibling : parent->showingChildren()) {
        if (sibling->accessible() == m_accessible) {
            above = previous;
            continue;
        }
        previous = sibling->atspiRole() == ATSPI_ROLE_LABEL ? sibling : nullptr;
        if (!previous)
            continue;
        const auto rect = sibling->extents();
        if (!rect)
            continue;
        const double middle = rect->center().y();
        if (rect->right() <= own->left() + 2 && middle >= own->top() && middle <= own->bottom()) {
            onRow = sibling;
            ++onRowCount;
        }
    }
    if (onRowCount == 1)
        return onRow;
    if (onRowCount == 0 && above) {
        const auto rect = above->extents();
        if (rect && rect->bottom() <= own->top() + 2 && rect->right() > own->left() && rect->left() < own->right())
            return above;
    }
    return nullptr;
}

AXElementRef AtspiElement::labelledBy()
{
    if (m_labelledBy)
        return *m_labelledBy;
    m_labelledBy.emplace();
    GError* error = nullptr;
    GArray* relations = atspi_accessible_get_relation_set(m_accessible, &error);
    g_clear_error(&error);
    if (!relations)
        return nullptr;
    AtspiAccessible* label = nullptr;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (!label && atspi_relation_get_relation_type(relation) == ATSPI_RELATION_LABELLED_BY
            && atspi_relation_get_n_targets(relation) > 0)
            label = atspi_relation_get_target(relation, 0);
        g_object_unref(relation);
    }
    g_array_free(relations, TRUE);
    if (label)
        *m_labelledBy = m_service.wrap(label);
    return *m_labelledBy;
}

AXElementRef AtspiElement::applicationWindow(int requiredState)
{
    if (atspiRole() != ATSPI_ROLE_APPLICATION)
        return nullptr;
    for (auto& window : children()) {
        if (window->hasState(requiredState))
            return window;
    }
    return nullptr;
}

std::optional<QPointF> AtspiElement::position()
{
    const auto rect = extents();
    return rect ? std::optional(rect->topLeft()) : std::nullopt;
}

std::optional<QSizeF> AtspiElement::size()
{
    const auto rect = extents();
    return rect ? std::optional(rect->size()) : std::nullopt;
}

std::optional<qint64> AtspiElement::processID()
{
    if (!m_processID)
        m_processID = m_service.processID(*this);
    return *m_processID;
}

} // namespace qv
