#pragma once

#include "EnumText.h"

namespace qv {

// Details a scroll or typing step stores.
enum class ScrollDirection { up, down };
enum class TypingIntent { text, delete_ };

// Coarse summaries of a drag or scroll for wording; computed from a step, never stored.
enum class ScrollDistance { short_, medium, long_ };
enum class DragDirection { up, down, left, right, upLeft, upRight, downLeft, downRight };
enum class DragDistance { short_, medium, long_ };

template <>
struct EnumText<ScrollDirection> {
    static constexpr std::array cases{std::pair{ScrollDirection::up, "up"}, std::pair{ScrollDirection::down, "down"}};
};

template <>
struct EnumText<TypingIntent> {
    static constexpr std::array cases{std::pair{TypingIntent::text, "text"},
                                      std::pair{TypingIntent::delete_, "delete"}};
};

template <>
struct EnumText<ScrollDistance> {
    static constexpr std::array cases{std::pair{ScrollDistance::short_, "short"},
                                      std::pair{ScrollDistance::medium, "medium"},
                                      std::pair{ScrollDistance::long_, "long"}};
};

template <>
struct EnumText<DragDirection> {
    static constexpr std::array cases{
        std::pair{DragDirection::up, "up"},
        std::pair{DragDirection::down, "down"},
        std::pair{DragDirection::left, "left"},
        std::pair{DragDirection::right, "right"},
        std::pair{DragDirection::upLeft, "upLeft"},
        std::pair{DragDirection::upRight, "upRight"},
        std::pair{DragDirection::downLeft, "downLeft"},
        std::pair{DragDirection::downRight, "downRight"},
    };
};

template <>
struct EnumText<DragDistance> {
    static constexpr std::array cases{std::pair{DragDistance::short_, "short"},
                                      std::pair{DragDistance::medium, "medium"},
                                      std::pair{DragDistance::long_, "long"}};
};

struct ScrollSummary {
    ScrollDirection direction;
    ScrollDistance distance;

    // |amount| below 20 is short, below 150 medium, else long.
    static ScrollDistance distanceForAmount(double amount);

    bool operator==(const ScrollSummary&) const = default;
};

struct DragSummary {
    DragDirection direction;
    DragDistance distance;

    // Sectors of 45 degrees, lower bound included; y grows downwards, so a negative angle is upwards.
    static DragDirection directionForAngle(double degrees);
    // Length as a share of the display diagonal: below 0.06 short, below 0.22 medium, else long.
    static DragDistance distanceForRatio(double ratio);

    bool operator==(const DragSummary&) const = default;
};

} // namespace qv
