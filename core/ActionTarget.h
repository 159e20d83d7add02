#pragma once

#include "Json.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The accessibility description of the element a step acted on, kept verbatim so that the planners
// see exactly what the system said. An empty target means nothing was learnt about the element.
struct ActionTarget {
    std::optional<QString> label{};
    std::optional<QString> role{};
    std::optional<QString> roleDescription{};
    std::optional<QString> identifier{};
    std::optional<QString> help{};
    std::optional<QString> subrole{};
    std::optional<bool> isEnabled{};
    std::optional<bool> isSelected{};
    std::optional<bool> isExpanded{};
    QStringList ancestryLabels{}; // the nearest enclosing element first
    std::optional<QString> appName{};
    std::optional<QString> bundleID{};
    std::optional<QString> windowTitle{};
    std::optional<QRectF> elementFrame{}; // screen points

    // Neither a label nor a role with at least one character: the element tells the reader nothing.
    bool isOpaque() const;

    // Every key optional (null is absent); a present value of the wrong type fails.
    static ActionTarget fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const ActionTarget&) const = default;
};

} // namespace qv
