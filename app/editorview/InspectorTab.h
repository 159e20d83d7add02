#pragma once

#include "EnumText.h"

#include <optional>

namespace qv {

// The two tabs of the editor's inspector column.
enum class InspectorTab { page, object };

template <>
struct EnumText<InspectorTab> {
    static constexpr std::array cases{std::pair{InspectorTab::page, "page"}, std::pair{InspectorTab::object, "object"}};
};

// Brings the object tab forward when something is selected on the canvas (a mark or the click
// highlight) and the page tab back when that selection goes. It acts only on a change of the
// canvas selection, never on its first value, so between changes the author may pick either tab.
class InspectorTabRule {
public:
    explicit InspectorTabRule(bool hasSelectedCanvasObject) : m_hasSelectedCanvasObject(hasSelectedCanvasObject) {}

    // The tab to show now, or none to leave the tab as it is.
    std::optional<InspectorTab> update(bool hasSelectedCanvasObject)
    {
        if (hasSelectedCanvasObject == m_hasSelectedCanvasObject)
            return std::nullopt;
        m_hasSelectedCanvasObject = hasSelectedCanvasObject;
        return hasSelectedCanvasObject ? InspectorTab::object : InspectorTab::page;
    }

private:
    bool m_hasSelectedCanvasObject;
};

} // namespace qv
