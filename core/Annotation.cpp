#include "Annotation.h"

#include "DisplayName.h"
#include "RectMath.h"

#include <algorithm>
#include <cmath>

namespace qv {

QString displayName(AnnotationKind kind)
{
    static constexpr std::array keys{
        std::pair{AnnotationKind::arrow, QVKey("annotation.arrow")},
        std::pair{AnnotationKind::text, QVKey("annotation.text")},
        std::pair{AnnotationKind::rectangle, QVKey("annotation.rectangle")},
        std::pair{AnnotationKind::ellipse, QVKey("annotation.ellipse")},
        std::pair{AnnotationKind::redaction, QVKey("annotation.redaction")},
        std::pair{AnnotationKind::highlight, QVKey("annotation.highlight")},
        std::pair{AnnotationKind::badge, QVKey("annotation.badge")},
    };
    return localizedName(keys, kind);
}

QRectF Annotation::frame() const
{
    return RectMath::spanned(start, end);
}

Annotation Annotation::scaled(double factor) const
{
    Annotation result = *this;
    // Infinity would pass "greater than 0" and then poison every coordinate.
    if (!std::isfinite(factor) || factor <= 0 || factor == 1)
        return result;
    result.start *= factor;
    result.end *= factor;
    result.lineWidth *= factor;
    result.fontSize *= factor;
    return result;
}

Annotation Annotation::translated(QSizeF offset) const
{
    Annotation result = *this;
    const QPointF delta(offset.width(), offset.height());
    result.start += delta;
    result.end += delta;
    return result;
}

QRectF Annotation::hitRect(double padding) const
{
    const double grow = padding + lineWidth;
    return frame().adjusted(-grow, -grow, grow, grow);
}

Annotation Annotation::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    const Annotation defaults;
    return {
        .id = reader.required<QUuid>(QStringLiteral("id")),
        .kind = reader.required<AnnotationKind>(QStringLiteral("kind")),
        .start = reader.optional<QPointF>(QStringLiteral("start"), defaults.start),
        .end = reader.optional<QPointF>(QStringLiteral("end"), defaults.end),
        .text = reader.optional<QString>(QStringLiteral("text"), defaults.text),
        .colorHex = reader.optional<std::uint32_t>(QStringLiteral("colorHex"), defaults.colorHex),
        .lineWidth = reader.optional<double>(QStringLiteral("lineWidth"), defaults.lineWidth),
        .isFilled = reader.optional<bool>(QStringLiteral("isFilled"), defaults.isFilled),
        .opacity = reader.optional<double>(QStringLiteral("opacity"), defaults.opacity),
        .fontSize = reader.optional<double>(QStringLiteral("fontSize"), defaults.fontSize),
        .requiresPrivacyReview =
            reader.optional<bool>(QStringLiteral("requiresPrivacyReview"), defaults.requiresPrivacyReview),
    };
}

json::Value Annotation::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("start"), start)
        .set(QStringLiteral("end"), end)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("colorHex"), colorHex)
        .set(QStringLiteral("lineWidth"), lineWidth)
        .set(QStringLiteral("isFilled"), isFilled)
        .set(QStringLiteral("opacity"), opacity)
        .set(QStringLiteral("fontSize"), fontSize)
        .set(QStringLiteral("requiresPrivacyReview"), requiresPrivacyReview);
    return writer;
}

std::optional<int> badgeOrdinal(const std::vector<Annotation>& annotations, const QUuid& id)
{
    int ordinal = 0;
    for (const Annotation& annotation : annotations) {
        if (annotation.kind != AnnotationKind::badge)
            continue;
        ++ordinal;
        if (annotation.id == id)
            return ordinal;
    }
    return std::nullopt;
}

int nextBadgeOrdinal(const std::vector<Annotation>& annotations)
{
    return int(std::count_if(annotations.begin(), annotations.end(),
                             [](const Annotation& annotation) { return annotation.kind == AnnotationKind::badge; }))
        + 1;
}

} // namespace qv
