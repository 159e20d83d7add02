#include "AtspiElement.h"

#include "AtspiAccessibilityService.h"
#include "AtspiRoleTable.h"

#include <QRectF>

#include <atspi/atspi.h>

namespace qv {

namespace {

// Longest own text read from a non-editable element; labels are shortened far below this.
constexpr int valueReadLimit = 256;
// Parents climbed to find an element's window.
constexpr int windowClimbLimit = 32;

std::optional<QString> takeText(gchar* text, GError* error)
{
    std::optional<QString> result;
    if (!error && text)
        result = QString::fromUtf8(text);
    g_clear_error(&error);
    g_free(text);
    return result;
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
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

bool AtspiElement::isTopLevel()
{
    if (!m_isTopLevel) {
        GError* error = nullptr;
        AtspiAccessible* parent = atspi_accessible_get_parent(m_accessible, &error);
        m_isTopLevel = !error && parent && atspi_accessible_get_role(parent, nullptr) == ATSPI_ROLE_APPLICATION;
        g_clear_error(&error);
        if (parent)
            g_object_unref(parent);
    }
    return *m_isTopLevel;
}

std::optional<QRectF> AtspiElement::extents()
{
    if (!m_extents) {
        m_extents.emplace();
        if (AtspiComponent* component = atspi_accessible_get_component_iface(m_accessible)) {
            GError* error = nullptr;
            AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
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
    GError* error = nullptr;
    gchar* text = atspi_accessible_get_name(m_accessible, &error);
    return takeText(text, error);
}

std::optional<QString> AtspiElement::value()
{
    const int role = atspiRole();
    // Typed text and passwords never leave the element.
    if (hasState(ATSPI_STATE_EDITABLE) || role == ATSPI_ROLE_PASSWORD_TEXT)
        return std::nullopt;
    // A drop-down list names itself after its current choice.
    if (role == ATSPI_ROLE_COMBO_BOX)
        return name();
    AtspiText* text = atspi_accessible_get_text_iface(m_accessible);
    if (!text)
        return std::nullopt;
    GError* error = nullptr;
    gchar* content = atspi_text_get_text(text, 0, valueReadLimit, &error);
    g_object_unref(text);
    return takeText(content, error);
}

std::optional<QString> AtspiElement::string(AXAttribute attribute)
{
    GError* error = nullptr;
    switch (attribute) {
    case AXAttribute::role: {
        const int role = atspiRole();
        if (role == ATSPI_ROLE_INVALID)
            return std::nullopt;
        AtspiRoleTable::Context context;
        context.isTopLevel = role != ATSPI_ROLE_APPLICATION && isTopLevel();
        context.isEditable = hasState(ATSPI_STATE_EDITABLE);
        context.isMultiLine = hasState(ATSPI_STATE_MULTI_LINE);
        if (role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_MENU_ITEM) {
            AtspiAccessible* parent = atspi_accessible_get_parent(m_accessible, nullptr);
            context.isInMenuBar = parent && atspi_accessible_get_role(parent, nullptr) == ATSPI_ROLE_MENU_BAR;
            if (parent)
                g_object_unref(parent);
        }
        return AtspiRoleTable::axRole(role, context);
    }
    case AXAttribute::subrole:
        return nonEmpty(AtspiRoleTable::axSubrole(atspiRole()));
    case AXAttribute::roleDescription: {
        gchar* text = atspi_accessible_get_localized_role_name(m_accessible, &error);
        return takeText(text, error);
    }
    case AXAttribute::identifier: {
        gchar* text = atspi_accessible_get_accessible_id(m_accessible, &error);
        return nonEmpty(takeText(text, error));
    }
    case AXAttribute::title:
        // A drop-down list's name is its value, not its title.
        if (atspiRole() == ATSPI_ROLE_COMBO_BOX)
            return std::nullopt;
        return name();
    case AXAttribute::description: {
        gchar* text = atspi_accessible_get_description(m_accessible, &error);
        return takeText(text, error);
    }
    case AXAttribute::value:
        return value();
    case AXAttribute::placeholderValue: {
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
    case AXAttribute::help: // AT-SPI of this generation has no help text
    default:
        return std::nullopt;
    }
}

std::optional<bool> AtspiElement::boolean(AXAttribute attribute)
{
    switch (attribute) {
    case AXAttribute::enabled:
        return hasState(ATSPI_STATE_ENABLED);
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

AXElementRef AtspiElement::parentElement()
{
    GError* error = nullptr;
    AtspiAccessible* parent = atspi_accessible_get_parent(m_accessible, &error);
    g_clear_error(&error);
    return parent ? m_service.wrap(parent) : nullptr;
}

AXElementRef AtspiElement::enclosingWindow()
{
    if (atspiRole() == ATSPI_ROLE_APPLICATION)
        return nullptr;
    if (isTopLevel())
        return m_service.wrap(static_cast<AtspiAccessible*>(g_object_ref(m_accessible)));
    AXElementRef current = parentElement();
    for (int step = 0; current && step < windowClimbLimit; ++step) {
        auto* ancestor = static_cast<AtspiElement*>(current.get());
        if (ancestor->atspiRole() == ATSPI_ROLE_APPLICATION)
            return nullptr;
        if (ancestor->isTopLevel())
            return current;
        current = ancestor->parentElement();
    }
    return nullptr;
}

AXElementRef AtspiElement::labelElement()
{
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
    return label ? m_service.wrap(label) : nullptr;
}

AXElementRef AtspiElement::applicationWindow(int requiredState)
{
    if (atspiRole() != ATSPI_ROLE_APPLICATION)
        return nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(m_accessible, &error);
    g_clear_error(&error);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(m_accessible, i, &error);
        g_clear_error(&error);
        if (!child)
            continue;
        auto window = m_service.wrap(child);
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
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(m_accessible, &error);
    if (error) {
        g_clear_error(&error);
        return std::nullopt;
    }
    return static_cast<qint64>(pid);
}

} // namespace qv
