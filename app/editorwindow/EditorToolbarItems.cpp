#include "EditorToolbarItems.h"

#include "QVLocalized.h"

namespace qv::EditorToolbarItems {

QStringList identifiers(bool hasRecording)
{
    QStringList items{flexibleSpaceID, savedItemID};
    if (hasRecording)
        items.append(recordingItemID);
    items.append(regenerateItemID);
    items.append(previewItemID);
    return items;
}

ButtonItem recording()
{
    return {QVLocalized("recording.play"), QVLocalized("recording.toolbar.help"), QStringLiteral("video")};
}

ButtonItem regenerate(bool usesConfiguredCloudIntelligence)
{
    if (usesConfiguredCloudIntelligence)
        return {QVLocalized("editor.ai.regenerate.cloud"), QVLocalized("editor.ai.regenerate.cloud.help"),
                QStringLiteral("sparkles")};
    return {QVLocalized("editor.ai.regenerate.local"), QVLocalized("editor.ai.regenerate.local.help"),
            QStringLiteral("sparkles")};
}

ButtonItem preview()
{
    return {QVLocalized("preview.toolbar"), QVLocalized("preview.toolbar.help"),
            QStringLiteral("doc.text.magnifyingglass")};
}

QString savedStateText(bool isSaved)
{
    return isSaved ? QVLocalized("editor.saved") : QVLocalized("editor.unsaved");
}

} // namespace qv::EditorToolbarItems
