// Changing the settings: every assignment publishes the value and then writes it to its key.
#include "AppSettings.h"

#include "FileSystem.h"
#include "GuiThread.h"
#include "HotKeyValidation.h"
#include "QVLocalized.h"
#include "SessionStore.h"
#include "SettingsKey.h"
#include "SharedBrandPresetError.h"
#include "SharedBrandPresetValidation.h"
#include "UnicodeText.h"

#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace qv {

namespace {

// The stored form of a plain setting: Booleans, integers and texts as they are, enumerations by
// their stored text.
PreferenceValue storedForm(bool value)
{
    return value;
}

PreferenceValue storedForm(int value)
{
    return value;
}

PreferenceValue storedForm(const QString& value)
{
    return value;
}

template <TextEnum E>
PreferenceValue storedForm(E value)
{
    return toString(value);
}

} // namespace

template <class T, class Signal>
void AppSettings::assign(T& field, const T& value, Signal signal, QLatin1StringView key)
{
    publish(field, value, signal);
    m_defaults.set(key, storedForm(field));
}

QString AppSettings::preferenceWriteError() const
{
    const auto& error = m_defaults.writeError();
    return error ? error->errorDescription() : QString();
}

void AppSettings::setDefaultTarget(CaptureTarget value)
{
    assign(m_defaultTarget, value, &AppSettings::defaultTargetChanged, SettingsKey::defaultTarget);
}

void AppSettings::setDefaultRegion(const std::optional<QRectF>& value)
{
    publish(m_defaultRegion, value, &AppSettings::defaultRegionChanged);
    writeRegion();
}

void AppSettings::writeRegion()
{
    const QRectF region = m_defaultRegion.value_or(QRectF()).normalized();
    if (region.width() == 0 || region.height() == 0) {
        m_defaults.remove(SettingsKey::defaultRegion);
        return;
    }
    try {
        m_defaults.set(SettingsKey::defaultRegion,
                       PreferenceValue::Array{region.x(), region.y(), region.width(), region.height()});
    } catch (const json::EncodingError&) {
        // A number that is not finite cannot be stored: the key stays as it was.
    }
}

void AppSettings::setDefaultMode(CaptureMode value)
{
    assign(m_defaultMode, value, &AppSettings::defaultModeChanged, SettingsKey::defaultMode);
}

void AppSettings::setMergeKeystrokes(bool value)
{
    assign(m_mergeKeystrokes, value, &AppSettings::mergeKeystrokesChanged, SettingsKey::mergeKeystrokes);
}

void AppSettings::setHighlightClicks(bool value)
{
    assign(m_highlightClicks, value, &AppSettings::highlightClicksChanged, SettingsKey::highlightClicks);
}

void AppSettings::setFramesByDefault(bool value)
{
    assign(m_framesByDefault, value, &AppSettings::framesByDefaultChanged, SettingsKey::framesByDefault);
}

void AppSettings::setIntelligenceProvider(IntelligenceProvider value)
{
    assign(m_intelligenceProvider, value, &AppSettings::intelligenceProviderChanged, SettingsKey::intelligenceProvider);
}

void AppSettings::setIntelligenceEndpoint(const QString& value)
{
    assign(m_intelligenceEndpoint, value, &AppSettings::intelligenceEndpointChanged, SettingsKey::intelligenceEndpoint);
}

void AppSettings::setIntelligenceModel(const QString& value)
{
    assign(m_intelligenceModel, value, &AppSettings::intelligenceModelChanged, SettingsKey::intelligenceModel);
}

void AppSettings::setAllowsCloudVisualAnalysis(bool value)
{
    assign(m_allowsCloudVisualAnalysis, value, &AppSettings::allowsCloudVisualAnalysisChanged, SettingsKey::allowsCloudVisualAnalysis);
}

void AppSettings::setAutomaticallyRedactsSensitiveContent(bool value)
{
    assign(m_automaticallyRedactsSensitiveContent, value, &AppSettings::automaticallyRedactsSensitiveContentChanged, SettingsKey::automaticallyRedactsSensitiveContent);
}

void AppSettings::setFramingTightness(int value)
{
    assign(m_tightness, std::clamp(value, 1, 5), &AppSettings::framingTightnessChanged, SettingsKey::framingTightness);
}

void AppSettings::setDefaultExportFormat(ExportFormat value)
{
    assign(m_defaultExportFormat, value, &AppSettings::defaultExportFormatChanged, SettingsKey::defaultExportFormat);
}

void AppSettings::setImageQuality(ImageQuality value)
{
    assign(m_imageQuality, value, &AppSettings::imageQualityChanged, SettingsKey::imageQuality);
}

void AppSettings::setIncludesDocumentWatermark(bool value)
{
    assign(m_includesDocumentWatermark, value, &AppSettings::includesDocumentWatermarkChanged, SettingsKey::includesDocumentWatermark);
}

void AppSettings::setDocumentWatermarkText(const QString& value)
{
    assign(m_documentWatermarkText, value, &AppSettings::documentWatermarkTextChanged, SettingsKey::documentWatermarkText);
}

void AppSettings::setBrandName(const QString& value)
{
    assign(m_brandName, value, &AppSettings::brandNameChanged, SettingsKey::brandName);
}

void AppSettings::setBrandAccentHex(const QString& value)
{
    if (!BrandKit::isValidHex(value))
        return;
    assign(m_accentHex, UnicodeText::trimmed(value), &AppSettings::brandAccentHexChanged, SettingsKey::brandAccentHex);
}

void AppSettings::setBrandFooterNote(const QString& value)
{
    assign(m_brandFooterNote, value, &AppSettings::brandFooterNoteChanged, SettingsKey::brandFooterNote);
}

void AppSettings::setPageLayout(const PageLayout& value)
{
    publish(m_pageLayout, value, &AppSettings::pageLayoutChanged);
    writeData(SettingsKey::pageLayout, value.toJson());
}

void AppSettings::setRetentionPolicy(const RetentionPolicy& value)
{
    publish(m_retentionPolicy, value, &AppSettings::retentionPolicyChanged);
    writeData(SettingsKey::retentionPolicy, value.toJson());
}

void AppSettings::writeData(QLatin1StringView key, const QJsonValue& value)
{
    try {
        m_defaults.set(key, PreferenceValue::fromData(json::toCompactJson(value)));
    } catch (const json::EncodingError&) {
        // What cannot be encoded leaves the key as it was; the published value stands.
    }
}

void AppSettings::setHasCompletedOnboarding(bool value)
{
    assign(m_hasCompletedOnboarding, value, &AppSettings::hasCompletedOnboardingChanged, SettingsKey::hasCompletedOnboarding);
}

void AppSettings::setShowsMenuBarItem(bool value)
{
    assign(m_showsMenuBarItem, value, &AppSettings::showsMenuBarItemChanged, SettingsKey::showsMenuBarItem);
}

void AppSettings::setUsesGlobalHotKeys(bool value)
{
    assign(m_usesGlobalHotKeys, value, &AppSettings::usesGlobalHotKeysChanged, SettingsKey::usesGlobalHotKeys);
}

void AppSettings::setOpensEditorAfterCapture(bool value)
{
    assign(m_opensEditorAfterCapture, value, &AppSettings::opensEditorAfterCaptureChanged, SettingsKey::opensEditorAfterCapture);
}

void AppSettings::setApplicationLanguage(ApplicationLanguage value)
{
    publish(m_applicationLanguage, value, &AppSettings::applicationLanguageChanged);
    applyApplicationLanguage();
}

void AppSettings::applyApplicationLanguage()
{
    m_defaults.set(SettingsKey::applicationLanguage, toString(m_applicationLanguage));
    if (const auto code = tableLanguage(m_applicationLanguage))
        m_defaults.set(SettingsKey::appleLanguages, PreferenceValue::Array{*code});
    else
        m_defaults.remove(SettingsKey::appleLanguages);
}

// --- API key

void AppSettings::setCredentialState(const IntelligenceCredentialState& state)
{
    publish(m_intelligenceCredentialState, state, &AppSettings::intelligenceCredentialStateChanged);
}

std::optional<QString> AppSettings::setIntelligenceAPIKey(const QString& key)
{
    const QString trimmed = UnicodeText::trimmed(key);
    if (trimmed.isEmpty())
        return std::nullopt;
    // The key travels in an HTTP header, where a line break would end it and start another.
    if (UnicodeText::containsControlCharacter(trimmed))
        return QVLocalized(QStringLiteral("intelligence.apiKey.controlCharacter"));
    ++m_keyChanges;
    m_keyLoading = KeyLoading::known;
    publish(m_intelligenceAPIKey, trimmed, &AppSettings::intelligenceAPIKeyChanged);
    keyBecameKnown();
    const auto written = [this, changes = m_keyChanges](const std::int32_t& status) {
        if (changes == m_keyChanges) // else a newer change tells its own outcome
            setCredentialState(status == 0 ? IntelligenceCredentialState::saved() : IntelligenceCredentialState::failed(status));
    };
    m_keyChangeStored = onKeyring<std::int32_t>([write = m_credentialAccess.write, trimmed] { return write(trimmed); }, written);
    return std::nullopt;
}

void AppSettings::removeIntelligenceAPIKey()
{
    ++m_keyChanges;
    keyBecameKnown();
    // The key stays in use until the keyring has let it go.
    const auto removed = [this, changes = m_keyChanges](const std::int32_t& status) {
        if (changes != m_keyChanges)
            return;
        if (status != 0)
            return setCredentialState(IntelligenceCredentialState::failed(status));
        publish(m_intelligenceAPIKey, QString(), &AppSettings::intelligenceAPIKeyChanged);
        setCredentialState(IntelligenceCredentialState::idle());
    };
    m_keyChangeStored = onKeyring<std::int32_t>(m_credentialAccess.remove, removed);
}

void AppSettings::loadIntelligenceAPIKey()
{
    if (m_keyLoading != KeyLoading::notRead)
        return;
    m_keyLoading = KeyLoading::reading;
    onKeyring<QString>(m_credentialAccess.read, [this, changes = m_keyChanges](const QString& key) {
        if (changes != m_keyChanges)
            return; // the key typed or removed since is newer than what the keyring held
        m_keyLoading = KeyLoading::known;
        publish(m_intelligenceAPIKey, key, &AppSettings::intelligenceAPIKeyChanged);
        setCredentialState(key.isEmpty() ? IntelligenceCredentialState::idle() : IntelligenceCredentialState::saved());
        keyBecameKnown();
    });
}

void AppSettings::forgetMissingIntelligenceAPIKey()
{
    if (isIntelligenceAPIKeyKnown() && m_intelligenceAPIKey.isEmpty())
        m_keyLoading = KeyLoading::notRead;
}

void AppSettings::whenIntelligenceAPIKeyKnown(QObject* context, std::function<void()> known)
{
    if (isIntelligenceAPIKeyKnown()) {
        known();
        return;
    }
    m_keyWaiters.emplace_back(context, std::move(known));
    loadIntelligenceAPIKey();
}

void AppSettings::keyBecameKnown()
{
    m_keyLoading = KeyLoading::known;
    // Queued: the change that made it known ends first.
    for (auto& [context, known] : std::exchange(m_keyWaiters, {})) {
        if (context)
            QMetaObject::invokeMethod(context, std::move(known), Qt::QueuedConnection);
    }
}

template <class Result>
std::shared_future<void> AppSettings::onKeyring(std::function<Result()> work, std::function<void(const Result&)> done)
{
    auto result = std::make_shared<QPromise<Result>>();
    QFuture<Result> answer = result->future();
    result->start();
    auto finished = std::make_shared<std::promise<void>>();
    std::shared_future<void> previous = std::exchange(m_keyringQueue, finished->get_future().share());
    ++m_keyringWork;
    // Threads that nobody waits for: a keyring prompt that is never answered holds up neither the
    // windows nor the quit. Each waits for the one before, so the keyring sees changes in order.
    std::thread([work = std::move(work), result, previous, finished] {
        if (previous.valid())
            previous.wait();
        result->addResult(work());
        result->finish();
        finished->set_value();
    }).detach();
    // Settings gone before the keyring answers (a quit while it still asks) hear nothing.
    whenFinished(answer, this, [this, done = std::move(done)](const QFuture<Result>& answered) {
        --m_keyringWork;
        done(answered.result());
    });
    return m_keyringQueue;
}

void AppSettings::waitForKeyChanges(std::chrono::milliseconds limit) const
{
    if (m_keyChangeStored.valid())
        m_keyChangeStored.wait_for(limit);
}

// --- brand

BrandKit AppSettings::brandKit() const
{
    return {.name = m_brandName, .accentHex = m_accentHex, .logoPNG = m_brandLogoPNG, .footerNote = m_brandFooterNote};
}

bool AppSettings::setBrandLogo(const std::optional<QByteArray>& png)
{
    if (m_brandLogoStorageURL) {
        const QString& location = *m_brandLogoStorageURL;
        try {
            if (png) {
                FileSystem::createFolders(QFileInfo(location).absolutePath());
                AtomicFile::write(location, *png);
            } else if (FileSystem::entryType(location) != FileSystem::EntryType::missing) {
                FileSystem::remove(location);
            }
        } catch (const FileError&) {
            m_brandLogoPersistenceFailed = true;
            return false;
        }
    }
    publish(m_brandLogoPNG, png, &AppSettings::brandLogoPNGChanged);
    m_brandLogoPersistenceFailed = false;
    return true;
}

bool AppSettings::applyBrandKit(const BrandKit& kit)
{
    try {
        SharedBrandPresetValidation::validate(SharedBrandPresetValidation::currentSchemaVersion, kit);
    } catch (const SharedBrandPresetError&) {
        return false;
    }
    if (!setBrandLogo(kit.logoPNG))
        return false;
    setBrandName(kit.name);
    setBrandAccentHex(kit.accentHex);
    setBrandFooterNote(kit.footerNote);
    return true;
}

// --- library folder

void AppSettings::setStorageRoot(const std::optional<QString>& folder)
{
    publish(m_storageRoot, folder, &AppSettings::storageRootChanged);
    if (folder)
        m_defaults.set(SettingsKey::storageBookmark, *folder);
    else
        m_defaults.remove(SettingsKey::storageBookmark);
}

QString AppSettings::effectiveStorageRoot() const
{
    return m_storageRoot ? *m_storageRoot : SessionStore::defaultRoot();
}

// --- hot keys

KeyBinding AppSettings::binding(HotKeyAction action) const
{
    const auto own = m_hotKeyBindings.find(action);
    return own != m_hotKeyBindings.end() ? own->second : defaultBinding(action);
}

HotKeyBindings AppSettings::effectiveHotKeyBindings() const
{
    return completedWithDefaults(m_hotKeyBindings);
}

std::optional<HotKeyRejection> AppSettings::setBinding(const KeyBinding& binding, HotKeyAction action)
{
    if (auto rejection = HotKeyValidation::rejection(binding, action, effectiveHotKeyBindings()))
        return rejection;
    HotKeyBindings bindings = m_hotKeyBindings;
    bindings[action] = binding;
    publish(m_hotKeyBindings, bindings, &AppSettings::hotKeyBindingsChanged);
    writeBindings();
    return std::nullopt;
}

void AppSettings::resetBinding(HotKeyAction action)
{
    HotKeyBindings bindings = m_hotKeyBindings;
    bindings.erase(action);
    publish(m_hotKeyBindings, bindings, &AppSettings::hotKeyBindingsChanged);
    writeBindings();
}

void AppSettings::resetAllBindings()
{
    publish(m_hotKeyBindings, HotKeyBindings(), &AppSettings::hotKeyBindingsChanged);
    writeBindings();
}

void AppSettings::writeBindings()
{
    if (m_hotKeyBindings.empty()) {
        m_defaults.remove(SettingsKey::hotKeyBindings);
        return;
    }
    QJsonObject object;
    for (const auto& [action, binding] : m_hotKeyBindings)
        object.insert(toString(action), binding.toJson());
    writeData(SettingsKey::hotKeyBindings, object);
}

// --- resets

void AppSettings::resetCaptureDefaults()
{
    setDefaultTarget(CaptureTarget::activeWindow);
    setDefaultRegion(std::nullopt);
    setDefaultMode(CaptureMode::actionDriven);
    setMergeKeystrokes(true);
    setHighlightClicks(true);
}

void AppSettings::resetIntelligenceDefaults()
{
    setFramesByDefault(true);
    setFramingTightness(3);
    setIntelligenceProvider(IntelligenceProvider::local);
    setIntelligenceEndpoint(QString::fromLatin1(defaultIntelligenceEndpoint));
    setIntelligenceModel(QString::fromLatin1(defaultIntelligenceModel));
    setAllowsCloudVisualAnalysis(false);
}

void AppSettings::resetStorageDefaults()
{
    setImageQuality(ImageQuality::high);
    setRetentionPolicy(RetentionPolicy::keepEverything);
    setStorageRoot(std::nullopt);
}

bool AppSettings::resetBrandingDefaults()
{
    setDefaultExportFormat(ExportFormat::pdf);
    setIncludesDocumentWatermark(false);
    setDocumentWatermarkText({});
    setBrandName({});
    setBrandAccentHex({});
    setBrandFooterNote({});
    setPageLayout(PageLayout::standard());
    return setBrandLogo(std::nullopt);
}

void AppSettings::resetGeneralDefaults()
{
    setShowsMenuBarItem(true);
    setOpensEditorAfterCapture(true);
    setUsesGlobalHotKeys(true);
    resetAllBindings();
    setApplicationLanguage(ApplicationLanguage::system);
}

void AppSettings::resetToDefaults()
{
    m_defaults.remove(storedSettingKeys());
    resetCaptureDefaults();
    resetIntelligenceDefaults();
    setAutomaticallyRedactsSensitiveContent(true);
    resetStorageDefaults();
    resetBrandingDefaults(); // a logo file that stays is reported by save()
    resetGeneralDefaults();
    setHasCompletedOnboarding(true); // the first-run wizard is not shown again
}

bool AppSettings::save()
{
    const bool synchronized = m_defaults.synchronize();
    bool logoOnDisk = true;
    if (m_brandLogoStorageURL) {
        if (m_brandLogoPNG) {
            try {
                // Read no further than the logo it should equal.
                logoOnDisk = FileSystem::readFile(*m_brandLogoStorageURL, m_brandLogoPNG->size()) == *m_brandLogoPNG;
            } catch (const FileError&) {
                logoOnDisk = false;
            }
        } else {
            logoOnDisk = FileSystem::entryType(*m_brandLogoStorageURL) == FileSystem::EntryType::missing;
        }
    }
    return m_intelligenceCredentialState.kind() != IntelligenceCredentialState::Kind::failed && synchronized
        && logoOnDisk && !m_brandLogoPersistenceFailed;
}

} // namespace qv
