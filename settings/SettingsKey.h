#pragma once

#include <QLatin1StringView>

// The preference keys of the settings; each is the setting's name except the library folder's.
namespace qv::SettingsKey {

inline constexpr QLatin1StringView defaultTarget{"defaultTarget"};
inline constexpr QLatin1StringView defaultRegion{"defaultRegion"};
inline constexpr QLatin1StringView defaultMode{"defaultMode"};
inline constexpr QLatin1StringView mergeKeystrokes{"mergeKeystrokes"};
inline constexpr QLatin1StringView highlightClicks{"highlightClicks"};
inline constexpr QLatin1StringView framesByDefault{"framesByDefault"};
inline constexpr QLatin1StringView framingTightness{"framingTightness"};
inline constexpr QLatin1StringView intelligenceProvider{"intelligenceProvider"};
inline constexpr QLatin1StringView intelligenceEndpoint{"intelligenceEndpoint"};
inline constexpr QLatin1StringView intelligenceModel{"intelligenceModel"};
inline constexpr QLatin1StringView allowsCloudVisualAnalysis{"allowsCloudVisualAnalysis"};
inline constexpr QLatin1StringView automaticallyRedactsSensitiveContent{"automaticallyRedactsSensitiveContent"};
inline constexpr QLatin1StringView defaultExportFormat{"defaultExportFormat"};
inline constexpr QLatin1StringView imageQuality{"imageQuality"};
inline constexpr QLatin1StringView includesDocumentWatermark{"includesDocumentWatermark"};
inline constexpr QLatin1StringView documentWatermarkText{"documentWatermarkText"};
inline constexpr QLatin1StringView brandName{"brandName"};
inline constexpr QLatin1StringView brandAccentHex{"brandAccentHex"};
inline constexpr QLatin1StringView brandFooterNote{"brandFooterNote"};
inline constexpr QLatin1StringView pageLayout{"pageLayout"};
inline constexpr QLatin1StringView retentionPolicy{"retentionPolicy"};
inline constexpr QLatin1StringView storageBookmark{"storageBookmark"};
inline constexpr QLatin1StringView hasCompletedOnboarding{"hasCompletedOnboarding"};
inline constexpr QLatin1StringView showsMenuBarItem{"showsMenuBarItem"};
inline constexpr QLatin1StringView opensEditorAfterCapture{"opensEditorAfterCapture"};
inline constexpr QLatin1StringView usesGlobalHotKeys{"usesGlobalHotKeys"};
inline constexpr QLatin1StringView hotKeyBindings{"hotKeyBindings"};
inline constexpr QLatin1StringView applicationLanguage{"applicationLanguage"};

// The preferred interface languages, which the text lookup reads at start.
inline constexpr QLatin1StringView appleLanguages{"AppleLanguages"};
// Set once the former product's settings were copied (or found absent).
inline constexpr QLatin1StringView didMigrateLegacyDefaults{"quillora.didMigrateLegacyDefaults"};

} // namespace qv::SettingsKey
