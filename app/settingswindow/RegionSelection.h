#pragma once

#include <QRectF>

#include <functional>
#include <optional>

namespace qv {

// Lets the user drag out a screen region, starting from `initial` (global display points, origin
// at the top left): `completion` receives the region, or none when the user cancelled. A request
// made while another selection is open does nothing and its completion never runs.
using RegionSelection = std::function<void(const std::optional<QRectF>& initial,
                                           std::function<void(const std::optional<QRectF>& region)> completion)>;

} // namespace qv
