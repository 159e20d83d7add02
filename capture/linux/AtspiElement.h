#pragma once

#include "AXElement.h"

#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiStateSet AtspiStateSet;

namespace qv {

class AtspiAccessibilityService;

// One AT-SPI accessible, answering the inspector's attributes in the program's role vocabulary.
// It reads each fact at most once (the element lives for one inspection). It never reads the text
// of an editable element or a password field.
class AtspiElement final : public AXElement {
public:
    // Takes over one reference to the accessible.
    AtspiElement(AtspiAccessible* accessible, AtspiAccessibilityService& service);
    ~AtspiElement() override;
    AtspiElement(const AtspiElement&) = delete;
    AtspiElement& operator=(const AtspiElement&) = delete;

    std::optional<QString> string(AXAttribute attribute) override;
    std::optional<bool> boolean(AXAttribute attribute) override;
    AXElementRef element(AXAttribute attribute) override;
    std::optional<QPointF> position() override;
    std::optional<QSizeF> size() override;
    std::optional<qint64> processID() override;

    AtspiAccessible* accessible() const { return m_accessible; }
    // The AT-SPI role (an AtspiRole value).
    int atspiRole();
    bool hasState(int state);
    // Whether the element is a window of its application.
    bool isTopLevel();
    // Whether its application's toolkit has this name (case aside).
    bool isFromToolkit(const char* name);
    // Screen extents, when the element has a component.
    std::optional<QRectF> extents();
    // The children that are shown (or all of them), each with its own reference.
    std::vector<std::shared_ptr<AtspiElement>> showingChildren(bool includeHidden = false);
    // The element a LABELLED_BY relation names, else the one label placed before this field.
    AXElementRef labelElement();

private:
    std::optional<QString> name();
    std::optional<QString> value();
    std::optional<QString> readValue();
    std::optional<QString> axRole();
    std::shared_ptr<AtspiElement> parentElement();
    AXElementRef enclosingWindow();
    AXElementRef labelledBy();
    AXElementRef labelBeside();
    AXElementRef applicationWindow(int requiredState);
    bool isMenuButton();
    bool namesItsValue();
    // The words a drop-down list shows for its current choice.
    std::optional<QString> shownChoice();

    AtspiAccessible* m_accessible;
    AtspiAccessibilityService& m_service;
    std::optional<int> m_role;
    std::optional<std::optional<QString>> m_axRole;
    AtspiStateSet* m_states = nullptr;
    std::optional<std::shared_ptr<AtspiElement>> m_parent;
    std::optional<std::optional<QString>> m_name;
    std::optional<std::optional<QString>> m_description;
    std::optional<std::optional<QString>> m_value;
    std::optional<std::optional<qint64>> m_processID;
    std::optional<std::optional<QRectF>> m_extents;
    std::optional<AXElementRef> m_labelledBy;
};

} // namespace qv
