#pragma once

#include "Json.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// The shapes an author draws on a step's picture.
enum class AnnotationKind { arrow, text, rectangle, ellipse, redaction, highlight, badge };

template <>
struct EnumText<AnnotationKind> {
    static constexpr std::array cases{
        std::pair{AnnotationKind::arrow, "arrow"},
        std::pair{AnnotationKind::text, "text"},
        std::pair{AnnotationKind::rectangle, "rectangle"},
        std::pair{AnnotationKind::ellipse, "ellipse"},
        std::pair{AnnotationKind::redaction, "redaction"},
        std::pair{AnnotationKind::highlight, "highlight"},
        std::pair{AnnotationKind::badge, "badge"},
    };
};

// Which style controls apply to a kind.
constexpr bool hasText(AnnotationKind kind) // shows its `text`
{
    return kind == AnnotationKind::text || kind == AnnotationKind::badge;
}

constexpr bool supportsFill(AnnotationKind kind)
{
    return kind == AnnotationKind::rectangle || kind == AnnotationKind::ellipse;
}

constexpr bool supportsLineWidth(AnnotationKind kind) // stroked with `lineWidth`
{
    return kind == AnnotationKind::arrow || kind == AnnotationKind::rectangle || kind == AnnotationKind::ellipse;
}

QString displayName(AnnotationKind kind); // "annotation." + case name

// One mark on a step's picture; points and sizes are image pixels. Fields start at the values a
// manifest that leaves them out reads as.
struct Annotation {
    static constexpr std::uint32_t defaultColorHex = 0xEC3013;

    QUuid id{};
    AnnotationKind kind = AnnotationKind::arrow;
    QPointF start{}; // the arrow's tail, or one corner of the box
    QPointF end{};   // the arrow's head, or the opposite corner
    QString text{};
    std::uint32_t colorHex = defaultColorHex; // 0xRRGGBB
    double lineWidth = 6;
    bool isFilled = false;
    double opacity = 1;
    double fontSize = 34;
    bool requiresPrivacyReview = false; // a proposed redaction the author has not confirmed

    // The box spanned by start and end, in whichever order they lie.
    QRectF frame() const;
    // Points, line width and font size times the factor; a factor that is not finite and
    // greater than 0, or exactly 1, leaves the mark as it is.
    Annotation scaled(double factor) const;
    Annotation translated(QSizeF offset) const;
    // The frame grown on every side by padding plus the line width.
    QRectF hitRect(double padding) const;

    static Annotation fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const; // every key, always

    bool operator==(const Annotation&) const = default;
};

// The number a badge shows: its position among the badges of the list, from 1; none when no badge
// has the id.
std::optional<int> badgeOrdinal(const std::vector<Annotation>& annotations, const QUuid& id);
// The number the next badge drawn on the list would get.
int nextBadgeOrdinal(const std::vector<Annotation>& annotations);

} // namespace qv
