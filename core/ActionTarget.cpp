#include "ActionTarget.h"

namespace qv {

bool ActionTarget::isOpaque() const
{
    return label.value_or(QString()).isEmpty() && role.value_or(QString()).isEmpty();
}

ActionTarget ActionTarget::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .label = reader.optional<QString>(QStringLiteral("label")),
        .role = reader.optional<QString>(QStringLiteral("role")),
        .roleDescription = reader.optional<QString>(QStringLiteral("roleDescription")),
        .identifier = reader.optional<QString>(QStringLiteral("identifier")),
        .help = reader.optional<QString>(QStringLiteral("help")),
        .subrole = reader.optional<QString>(QStringLiteral("subrole")),
        .isEnabled = reader.optional<bool>(QStringLiteral("isEnabled")),
        .isSelected = reader.optional<bool>(QStringLiteral("isSelected")),
        .isExpanded = reader.optional<bool>(QStringLiteral("isExpanded")),
        .ancestryLabels = reader.optional<QStringList>(QStringLiteral("ancestryLabels"), QStringList()),
        .appName = reader.optional<QString>(QStringLiteral("appName")),
        .bundleID = reader.optional<QString>(QStringLiteral("bundleID")),
        .windowTitle = reader.optional<QString>(QStringLiteral("windowTitle")),
        .elementFrame = reader.optional<QRectF>(QStringLiteral("elementFrame")),
    };
}

json::Value ActionTarget::toJson() const
{
    json::ObjectWriter writer;
    writer.setIfPresent(QStringLiteral("label"), label)
        .setIfPresent(QStringLiteral("role"), role)
        .setIfPresent(QStringLiteral("roleDescription"), roleDescription)
        .setIfPresent(QStringLiteral("identifier"), identifier)
        .setIfPresent(QStringLiteral("help"), help)
        .setIfPresent(QStringLiteral("subrole"), subrole)
        .setIfPresent(QStringLiteral("isEnabled"), isEnabled)
        .setIfPresent(QStringLiteral("isSelected"), isSelected)
        .setIfPresent(QStringLiteral("isExpanded"), isExpanded)
        .set(QStringLiteral("ancestryLabels"), ancestryLabels)
        .setIfPresent(QStringLiteral("appName"), appName)
        .setIfPresent(QStringLiteral("bundleID"), bundleID)
        .setIfPresent(QStringLiteral("windowTitle"), windowTitle)
        .setIfPresent(QStringLiteral("elementFrame"), elementFrame);
    return writer;
}

} // namespace qv
