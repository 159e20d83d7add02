// Making the settings: where each value comes from and how a stored value is read back.
#include "AppSettings.h"

#include "AppStoragePaths.h"
#include "FileSystem.h"
#include "Json.h"
#include "SettingsKey.h"

#include <algorithm>

namespace qv {

namespace {

template <TextEnum E>
E readEnum(const PreferenceStore& defaults, QLatin1StringView key, E fallback)
{
    const auto text = defaults.string(key);
    return text ? fromString<E>(*text).value_or(fallback) : fallback;
}

QString readText(const PreferenceStore& defaults, QLatin1StringView key, const QString& fallback = {})
{
    return defaults.string(key).value_or(fallback);
}

bool readBool(const PreferenceStore& defaults, QLatin1StringView key, bool fallback)
{
    const auto value = defaults.object(key);
    return value ? value->boolean().value_or(fallback) : fallback;
}

int readTightness(const PreferenceStore& defaults)
{
    const auto value = defaults.object(SettingsKey::framingTightness);
    const std::int64_t stored = value ? value->integer().value_or(3) : 3;
    return int(std::clamp<std::int64_t>(stored, 1, 5));
}

QString readAccent(const PreferenceStore& defaults)
{
    const QString stored = readText(defaults, SettingsKey::brandAccentHex);
    return BrandKit::isValidHex(stored) ? stored : QString();
}

std::optional<QRectF> readRegion(const PreferenceStore& defaults)
{
    const auto array = defaults.array(SettingsKey::defaultRegion);
    if (!array || array->size() != 4)
        return std::nullopt;
    double numbers[4];
    for (int i = 0; i < 4; ++i) {
        const auto number = array->at(i).number();
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    const QRectF region = QRectF(numbers[0], numbers[1], numbers[2], numbers[3]).normalized();
    if (region.width() == 0 || region.height() == 0)
        return std::nullopt;
    return region;
}

// The value a type decodes from JSON data under the key; none when absent or undecodable.
template <json::SelfCoding T>
std::optional<T> readJsonData(const PreferenceStore& defaults, QLatin1StringView key)
{
    const auto bytes = defaults.data(key);
    if (!bytes)
        return std::nullopt;
    try {
        return T::fromJson(json::parse(*bytes), {});
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

HotKeyBindings readBindings(const PreferenceStore& defaults)
{
    const auto bytes = defaults.data(SettingsKey::hotKeyBindings);
    if (!bytes)
        return {};
    HotKeyBindings bindings;
    try {
        const QJsonValue document = json::parse(*bytes);
        if (!document.isObject())
            return {};
        const QJsonObject object = document.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            // Every entry must decode, also one that names no action, or nothing is customised.
            const KeyBinding binding = KeyBinding::fromJson(entry.value(), {entry.key()});
            if (const auto action = fromString<HotKeyAction>(entry.key()))
                bindings[*action] = binding;
        }
    } catch (const json::DecodingError&) {
        return {};
    }
    return bindings;
}

std::optional<QByteArray> readLogo(const std::optional<QString>& location)
{
    if (!location)
        return std::nullopt;
    try {
        return FileSystem::readFile(*location, AppSettings::maximumLogoFileBytes);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// The folder is kept as its path text; data (a bookmark another system made) cannot be resolved here.
std::optional<QString> resolveStorageBookmark(const PreferenceStore& defaults)
{
    const auto path = defaults.string(SettingsKey::storageBookmark);
    if (!path || path->isEmpty())
        return std::nullopt;
    return *path;
}

} // namespace

struct AppSettings::Environment {
    std::optional<QString> brandLogoStorageURL;
    IntelligenceCredentialAccess credentialAccess;
};

AppSettings::Environment AppSettings::environmentFor(PreferenceStore& defaults)
{
    if (&defaults != &PreferenceStore::standard())
        return {std::nullopt, IntelligenceCredentialAccess::isolated()};
    migrateLegacyDefaults(defaults, QString::fromLatin1(PreferenceStore::applicationDomain),
                          QString::fromLatin1(legacyDomain));
    return {brandLogoURL(), IntelligenceCredentialAccess::production()};
}

AppSettings::AppSettings(PreferenceStore& defaults, QObject* parent)
    : AppSettings(defaults, environmentFor(defaults), parent)
{
}

AppSettings::AppSettings(PreferenceStore& defaults, Environment environment, QObject* parent)
    : AppSettings(defaults, std::move(environment.brandLogoStorageURL), std::move(environment.credentialAccess), parent)
{
}

AppSettings::AppSettings(PreferenceStore& defaults, std::optional<QString> brandLogoStorageURL,
                         IntelligenceCredentialAccess credentialAccess, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_credentialAccess(std::move(credentialAccess)),
      m_brandLogoStorageURL(std::move(brandLogoStorageURL)),
      m_defaultTarget(readEnum(defaults, SettingsKey::defaultTarget, CaptureTarget::activeWindow)),
      m_defaultRegion(readRegion(defaults)),
      m_defaultMode(readEnum(defaults, SettingsKey::defaultMode, CaptureMode::actionDriven)),
      m_mergeKeystrokes(readBool(defaults, SettingsKey::mergeKeystrokes, true)),
      m_highlightClicks(readBool(defaults, SettingsKey::highlightClicks, true)),
      m_framesByDefault(readBool(defaults, SettingsKey::framesByDefault, true)),
      m_intelligenceProvider(readEnum(defaults, SettingsKey::intelligenceProvider, IntelligenceProvider::local)),
      m_intelligenceEndpoint(readText(defaults, SettingsKey::intelligenceEndpoint,
                                      QString::fromLatin1(defaultIntelligenceEndpoint))),
      m_intelligenceModel(readText(defaults, SettingsKey::intelligenceModel, QString::fromLatin1(defaultIntelligenceModel))),
      m_allowsCloudVisualAnalysis(readBool(defaults, SettingsKey::allowsCloudVisualAnalysis, false)),
      m_automaticallyRedactsSensitiveContent(readBool(defaults, SettingsKey::automaticallyRedactsSensitiveContent, true)),
      m_intelligenceCredentialState(IntelligenceCredentialState::idle()),
      m_tightness(readTightness(defaults)),
      m_defaultExportFormat(readEnum(defaults, SettingsKey::defaultExportFormat, ExportFormat::pdf)),
      m_imageQuality(readEnum(defaults, SettingsKey::imageQuality, ImageQuality::high)),
      m_includesDocumentWatermark(readBool(defaults, SettingsKey::includesDocumentWatermark, false)),
      m_documentWatermarkText(readText(defaults, SettingsKey::documentWatermarkText)),
      m_brandName(readText(defaults, SettingsKey::brandName)),
      m_accentHex(readAccent(defaults)),
      m_brandFooterNote(readText(defaults, SettingsKey::brandFooterNote)),
      m_pageLayout(readJsonData<PageLayout>(defaults, SettingsKey::pageLayout).value_or(PageLayout::standard())),
      m_retentionPolicy(readJsonData<RetentionPolicy>(defaults, SettingsKey::retentionPolicy)
                            .value_or(RetentionPolicy::keepEverything)),
      m_brandLogoPNG(readLogo(m_brandLogoStorageURL)),
      m_storageRoot(resolveStorageBookmark(defaults)),
      m_hasCompletedOnboarding(readBool(defaults, SettingsKey::hasCompletedOnboarding, false)),
      m_showsMenuBarItem(readBool(defaults, SettingsKey::showsMenuBarItem, true)),
      m_usesGlobalHotKeys(readBool(defaults, SettingsKey::usesGlobalHotKeys, true)),
      m_hotKeyBindings(readBindings(defaults)),
      m_opensEditorAfterCapture(readBool(defaults, SettingsKey::opensEditorAfterCapture, true)),
      m_applicationLanguage(readEnum(defaults, SettingsKey::applicationLanguage, ApplicationLanguage::system))
{
    connect(&m_defaults, &PreferenceStore::writeErrorChanged, this,
            [this] { Q_EMIT preferenceWriteErrorChanged(preferenceWriteError()); });
}

AppSettings& AppSettings::shared()
{
    static AppSettings settings(PreferenceStore::standard());
    return settings;
}

QString AppSettings::brandLogoURL()
{
    return AppStoragePaths::applicationSupportRoot() + QStringLiteral("/Brand/logo.png");
}

const QStringList& AppSettings::storedSettingKeys()
{
    static const QStringList keys{
        SettingsKey::defaultTarget,
        SettingsKey::defaultRegion,
        SettingsKey::defaultMode,
        SettingsKey::mergeKeystrokes,
        SettingsKey::highlightClicks,
        SettingsKey::framesByDefault,
        SettingsKey::framingTightness,
        SettingsKey::intelligenceProvider,
        SettingsKey::intelligenceEndpoint,
        SettingsKey::intelligenceModel,
        SettingsKey::allowsCloudVisualAnalysis,
        SettingsKey::automaticallyRedactsSensitiveContent,
        SettingsKey::defaultExportFormat,
        SettingsKey::imageQuality,
        SettingsKey::includesDocumentWatermark,
        SettingsKey::documentWatermarkText,
        SettingsKey::brandName,
        SettingsKey::brandAccentHex,
        SettingsKey::brandFooterNote,
        SettingsKey::pageLayout,
        SettingsKey::retentionPolicy,
        SettingsKey::storageBookmark,
        SettingsKey::hasCompletedOnboarding,
        SettingsKey::showsMenuBarItem,
        SettingsKey::opensEditorAfterCapture,
        SettingsKey::usesGlobalHotKeys,
        SettingsKey::hotKeyBindings,
        SettingsKey::applicationLanguage,
    };
    return keys;
}

void AppSettings::migrateLegacyDefaults(PreferenceStore& into, const QString& currentDomain, const QString& legacyDomain)
{
    const PreferenceValue::Dictionary current = into.persistentDomain(currentDomain);
    if (current.contains(SettingsKey::didMigrateLegacyDefaults))
        return;
    const PreferenceValue::Dictionary legacy = into.persistentDomain(legacyDomain);
    QStringList keys = storedSettingKeys();
    keys.append(SettingsKey::appleLanguages);
    for (const QString& key : keys) {
        if (current.contains(key))
            continue;
        if (const auto value = legacy.constFind(key); value != legacy.constEnd())
            into.set(key, *value);
    }
    into.set(SettingsKey::didMigrateLegacyDefaults, true);
}

} // namespace qv
