#include "ToolButtonContent.h"

namespace qv {

QString ToolButtonContent::symbol() const
{
    if (systemImage)
        return *systemImage;
    return tool ? symbolName(*tool) : QStringLiteral("questionmark");
}

QVToolTipContent ToolButtonContent::toolTipDescriptor() const
{
    QVToolTipContent descriptor;
    descriptor.title = title ? *title : (tool ? qv::title(*tool) : QString());
    descriptor.description = description ? *description : (tool ? helpDescription(*tool) : QString());
    if (tool)
        descriptor.shortcut = QString(shortcutLetter(*tool));
    return descriptor;
}

QString ToolButtonContent::helpText() const
{
    if (title)
        return *title;
    if (tool)
        return qv::title(*tool) + u' ' + shortcutLetter(*tool);
    return QString();
}

} // namespace qv
