#pragma once

#include "ApplicationLanguage.h"
#include "BrandKit.h"
#include "CaptureMode.h"
#include "CaptureTarget.h"
#include "ExportFormat.h"
#include "HotKeyAction.h"
#include "HotKeyRejection.h"
#include "ImageQuality.h"
#include "IntelligenceCredentialAccess.h"
#include "IntelligenceCredentialState.h"
#include "IntelligenceProvider.h"
#include "KeyBinding.h"
#include "PageLayout.h"
#include "PreferenceStore.h"
#include "RetentionPolicy.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// Every preference of the application in one observable object on a preference store. Each setting
// is a property whose change signal fires on every assignment, also when the value is unchanged,
// and the value is then written to its key at once. Two settings are checked on the way in: the
// framing tightness is clamped to 1...5 and an accent that is no colour is ignored. The API key lives
// in the keyring (never in the store), the brand logo in a file.
//
// The API key is not read when the object is made: a locked keyring may ask for its password first,
// and people who plan locally never need the key. loadIntelligenceAPIKey() reads it in the background,
// whenIntelligenceAPIKeyKnown() too and then calls back.
//
// Values are read from the store once, when the object is made; a missing or unusable value (of
// another kind, an unknown case name, undecodable data) reads as the default and stays in the
// store untouched until the setting is next assigned.
//
// A store that cannot be written keeps the values in memory and retries at the next write;
// preferenceWriteError() then describes the failure and save() answers false.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(CaptureTarget defaultTarget READ defaultTarget WRITE setDefaultTarget NOTIFY defaultTargetChanged)
    Q_PROPERTY(std::optional<QRectF> defaultRegion READ defaultRegion WRITE setDefaultRegion NOTIFY defaultRegionChanged)
    Q_PROPERTY(CaptureMode defaultMode READ defaultMode WRITE setDefaultMode NOTIFY defaultModeChanged)
    Q_PROPERTY(bool mergeKeystrokes READ mergeKeystrokes WRITE setMergeKeystrokes NOTIFY mergeKeystrokesChanged)
    Q_PROPERTY(bool highlightClicks READ highlightClicks WRITE setHighlightClicks NOTIFY highlightClicksChanged)
    Q_PROPERTY(bool framesByDefault READ framesByDefault WRITE setFramesByDefault NOTIFY framesByDefaultChanged)
    Q_PROPERTY(IntelligenceProvider intelligenceProvider READ intelligenceProvider WRITE setIntelligenceProvider
                   NOTIFY intelligenceProviderChanged)
    Q_PROPERTY(QString intelligenceEndpoint READ intelligenceEndpoint WRITE setIntelligenceEndpoint
                   NOTIFY intelligenceEndpointChanged)
    Q_PROPERTY(QString intelligenceModel READ intelligenceModel WRITE setIntelligenceModel NOTIFY intelligenceModelChanged)
    Q_PROPERTY(bool allowsCloudVisualAnalysis READ allowsCloudVisualAnalysis WRITE setAllowsCloudVisualAnalysis
                   NOTIFY allowsCloudVisualAnalysisChanged)
    Q_PROPERTY(bool automaticallyRedactsSensitiveContent READ automaticallyRedactsSensitiveContent
                   WRITE setAutomaticallyRedactsSensitiveContent NOTIFY automaticallyRedactsSensitiveContentChanged)
    // Not STORED: the key is never part of any dump or copy of the settings.
    Q_PROPERTY(QString intelligenceAPIKey READ intelligenceAPIKey NOTIFY intelligenceAPIKeyChanged STORED false)
    Q_PROPERTY(IntelligenceCredentialState intelligenceCredentialState READ intelligenceCredentialState
                   NOTIFY intelligenceCredentialStateChanged)
    Q_PROPERTY(int framingTightness READ framingTightness WRITE setFramingTightness NOTIFY framingTightnessChanged)
    Q_PROPERTY(ExportFormat defaultExportFormat READ defaultExportFormat WRITE setDefaultExportFormat
                   NOTIFY defaultExportFormatChanged)
    Q_PROPERTY(ImageQuality imageQuality READ imageQuality WRITE setImageQuality NOTIFY imageQualityChanged)
    Q_PROPERTY(bool includesDocumentWatermark READ includesDocumentWatermark WRITE setIncludesDocumentWatermark
                   NOTIFY includesDocumentWatermarkChanged)
    Q_PROPERTY(QString documentWatermarkText READ documentWatermarkText WRITE setDocumentWatermarkText
                   NOTIFY documentWatermarkTextChanged)
    Q_PROPERTY(QString brandName READ brandName WRITE setBrandName NOTIFY brandNameChanged)
    Q_PROPERTY(QString brandAccentHex READ brandAccentHex WRITE setBrandAccentHex NOTIFY brandAccentHexChanged)
    Q_PROPERTY(QString brandFooterNote READ brandFooterNote WRITE setBrandFooterNote NOTIFY brandFooterNoteChanged)
    Q_PROPERTY(PageLayout pageLayout READ pageLayout WRITE setPageLayout NOTIFY pageLayoutChanged)
    Q_PROPERTY(RetentionPolicy retentionPolicy READ retentionPolicy WRITE setRetentionPolicy NOTIFY retentionPolicyChanged)
    Q_PROPERTY(std::optional<QByteArray> brandLogoPNG READ brandLogoPNG NOTIFY brandLogoPNGChanged)
    Q_PROPERTY(std::optional<QString> storageRoot READ storageRoot NOTIFY storageRootChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding
                   NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(bool showsMenuBarItem READ showsMenuBarItem WRITE setShowsMenuBarItem NOTIFY showsMenuBarItemChanged)
    Q_PROPERTY(bool usesGlobalHotKeys READ usesGlobalHotKeys WRITE setUsesGlobalHotKeys NOTIFY usesGlobalHotKeysChanged)
    Q_PROPERTY(HotKeyBindings hotKeyBindings READ hotKeyBindings NOTIFY hotKeyBindingsChanged)
    Q_PROPERTY(bool opensEditorAfterCapture READ opensEditorAfterCapture WRITE setOpensEditorAfterCapture
                   NOTIFY opensEditorAfterCaptureChanged)
    Q_PROPERTY(ApplicationLanguage applicationLanguage READ applicationLanguage WRITE setApplicationLanguage
                   NOTIFY applicationLanguageChanged)
    Q_PROPERTY(QString preferenceWriteError READ preferenceWriteError NOTIFY preferenceWriteErrorChanged)

public:
    static constexpr const char* legacyDomain = "com.vantrell.mac";
    static constexpr const char* defaultIntelligenceEndpoint = "https://api.openai.com/v1";
    static constexpr const char* defaultIntelligenceModel = "gpt-5-mini";
    // A logo file larger than this is not read at start (the logo then counts as missing).
    static constexpr qsizetype maximumLogoFileBytes = 64 * 1024 * 1024;

    // On the standard store: copies the former product's settings once, keeps the logo in
    // brandLogoURL() and the API key in the keyring. On any other store: no copy, the logo in
    // memory only, and a credential access that touches nothing.
    explicit AppSettings(PreferenceStore& defaults, QObject* parent = nullptr);
    // Reads every setting from the store and the logo from `brandLogoStorageURL` (none: the logo is
    // held in memory only); the API key is read through `credentialAccess` when it is first needed
    // (loadIntelligenceAPIKey).
    AppSettings(PreferenceStore& defaults, std::optional<QString> brandLogoStorageURL,
                IntelligenceCredentialAccess credentialAccess, QObject* parent = nullptr);

    // The application's settings on PreferenceStore::standard(), made at first use.
    static AppSettings& shared();
    // "Brand/logo.png" in the application's data folder.
    static QString brandLogoURL();
    // The 28 keys the settings own, in their order.
    static const QStringList& storedSettingKeys();
    // Copies, once per user, every owned key and "AppleLanguages" that the current domain lacks
    // from the legacy domain; then sets the flag "quillora.didMigrateLegacyDefaults".
    static void migrateLegacyDefaults(PreferenceStore& into, const QString& currentDomain, const QString& legacyDomain);

    CaptureTarget defaultTarget() const { return m_defaultTarget; }
    std::optional<QRectF> defaultRegion() const { return m_defaultRegion; }
    CaptureMode defaultMode() const { return m_defaultMode; }
    bool mergeKeystrokes() const { return m_mergeKeystrokes; }
    bool highlightClicks() const { return m_highlightClicks; }
    bool framesByDefault() const { return m_framesByDefault; }
    IntelligenceProvider intelligenceProvider() const { return m_intelligenceProvider; }
    QString intelligenceEndpoint() const { return m_intelligenceEndpoint; }
    QString intelligenceModel() const { return m_intelligenceModel; }
    bool allowsCloudVisualAnalysis() const { return m_allowsCloudVisualAnalysis; }
    bool automaticallyRedactsSensitiveContent() const { return m_automaticallyRedactsSensitiveContent; }
    // Empty until the key was loaded, typed or removed.
    QString intelligenceAPIKey() const { return m_intelligenceAPIKey; }
    IntelligenceCredentialState intelligenceCredentialState() const { return m_intelligenceCredentialState; }
    int framingTightness() const { return m_tightness; }
    ExportFormat defaultExportFormat() const { return m_defaultExportFormat; }
    ImageQuality imageQuality() const { return m_imageQuality; }
    bool includesDocumentWatermark() const { return m_includesDocumentWatermark; }
    QString documentWatermarkText() const { return m_documentWatermarkText; }
    QString brandName() const { return m_brandName; }
    QString brandAccentHex() const { return m_accentHex; }
    QString brandFooterNote() const { return m_brandFooterNote; }
    PageLayout pageLayout() const { return m_pageLayout; }
    RetentionPolicy retentionPolicy() const { return m_retentionPolicy; }
    std::optional<QByteArray> brandLogoPNG() const { return m_brandLogoPNG; }
    // The library folder the user chose (a path); none for the default library.
    std::optional<QString> storageRoot() const { return m_storageRoot; }
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    bool showsMenuBarItem() const { return m_showsMenuBarItem; }
    bool usesGlobalHotKeys() const { return m_usesGlobalHotKeys; }
    // The customised bindings only.
    HotKeyBindings hotKeyBindings() const { return m_hotKeyBindings; }
    bool opensEditorAfterCapture() const { return m_opensEditorAfterCapture; }
    ApplicationLanguage applicationLanguage() const { return m_applicationLanguage; }
    // Why the preference file could not be written; empty while everything is on disk.
    QString preferenceWriteError() const;

    void setDefaultTarget(CaptureTarget value);
    // Published as given; stored as [x, y, width, height] (normalised), the key removed for none or
    // a rectangle without area.
    void setDefaultRegion(const std::optional<QRectF>& value);
    void setDefaultMode(CaptureMode value);
    void setMergeKeystrokes(bool value);
    void setHighlightClicks(bool value);
    void setFramesByDefault(bool value);
    void setIntelligenceProvider(IntelligenceProvider value);
    void setIntelligenceEndpoint(const QString& value);
    void setIntelligenceModel(const QString& value);
    void setAllowsCloudVisualAnalysis(bool value);
    void setAutomaticallyRedactsSensitiveContent(bool value);
    void setFramingTightness(int value); // clamped to 1...5
    void setDefaultExportFormat(ExportFormat value);
    void setImageQuality(ImageQuality value);
    void setIncludesDocumentWatermark(bool value);
    void setDocumentWatermarkText(const QString& value);
    void setBrandName(const QString& value);
    // Ignored unless BrandKit::isValidHex; stored trimmed.
    void setBrandAccentHex(const QString& value);
    void setBrandFooterNote(const QString& value);
    void setPageLayout(const PageLayout& value);
    void setRetentionPolicy(const RetentionPolicy& value);
    void setHasCompletedOnboarding(bool value);
    void setShowsMenuBarItem(bool value);
    void setUsesGlobalHotKeys(bool value);
    void setOpensEditorAfterCapture(bool value);
    // Also sets "AppleLanguages" (removed for the system's choice); the texts change at the next start.
    void setApplicationLanguage(ApplicationLanguage value);

    // Trims the key; blank input changes nothing. The key is published at once and shown even when
    // the keyring refused it; the keyring is written on a thread of its own and the state follows.
    // A key holding a control character (a line break, NUL...) is refused and changes nothing: the
    // result is the text that says why.
    std::optional<QString> setIntelligenceAPIKey(const QString& key);
    // Deletes the key from the keyring on a thread of its own; once it is gone the key is empty.
    void removeIntelligenceAPIKey();
    // Reads the stored key on a thread of its own and then publishes it and its state (saved or
    // idle), unless a key was typed or removed meanwhile. Does nothing once the key is known or
    // while a read is under way.
    void loadIntelligenceAPIKey();
    // When the key is known to be missing, makes it unread again, so that the next
    // whenIntelligenceAPIKeyKnown() asks the keyring once more: a password prompt closed unanswered
    // gives no key, yet the keyring may hold one. A key that is there stays.
    void forgetMissingIntelligenceAPIKey();
    // The key was read, typed or removed: intelligenceAPIKey() is what the keyring holds.
    bool isIntelligenceAPIKeyKnown() const { return m_keyLoading == KeyLoading::known; }
    // Calls `known` at once when the key is known; otherwise reads it as loadIntelligenceAPIKey()
    // does and calls `known` on a later turn, once it is known (read, typed or removed), unless
    // `context` is gone by then.
    void whenIntelligenceAPIKeyKnown(QObject* context, std::function<void()> known);
    // A read, write or removal of the key has not answered yet.
    bool isKeyringBusy() const { return m_keyringWork > 0; }
    // Waits at most `limit` for the keyring to take the last key typed or removed: a quit just
    // after typing a key must not lose it.
    void waitForKeyChanges(std::chrono::milliseconds limit) const;

    BrandKit brandKit() const;
    // Writes (or with none removes) the logo file and then publishes the logo; false on a file
    // error, which leaves the logo as it was and makes save() answer false until a logo operation
    // succeeds. The bytes are not checked.
    bool setBrandLogo(const std::optional<QByteArray>& png);
    // Takes over a whole kit after checking it as a brand preset; false when it is refused or its
    // logo cannot be stored, and then name, accent and footer are unchanged.
    bool applyBrandKit(const BrandKit& kit);

    // Chooses the library folder (stored as its path under "storageBookmark"), or with none goes
    // back to the default library.
    void setStorageRoot(const std::optional<QString>& folder);
    QString effectiveStorageRoot() const;

    KeyBinding binding(HotKeyAction action) const;
    HotKeyBindings effectiveHotKeyBindings() const;
    // Stores the binding as the action's customisation unless validation refuses it.
    std::optional<HotKeyRejection> setBinding(const KeyBinding& binding, HotKeyAction action);
    void resetBinding(HotKeyAction action);
    void resetAllBindings();

    void resetCaptureDefaults();
    void resetIntelligenceDefaults();
    void resetStorageDefaults();
    bool resetBrandingDefaults(); // the result of removing the logo
    void resetGeneralDefaults();
    // Every setting back to its default, then onboarding marked complete; the API key stays.
    void resetToDefaults();

    // Writes the store again if a write failed and checks the logo file; true when everything is
    // on disk and the API key was not refused.
    bool save();

Q_SIGNALS:
    void defaultTargetChanged(CaptureTarget value);
    void defaultRegionChanged(const std::optional<QRectF>& value);
    void defaultModeChanged(CaptureMode value);
    void mergeKeystrokesChanged(bool value);
    void highlightClicksChanged(bool value);
    void framesByDefaultChanged(bool value);
    void intelligenceProviderChanged(IntelligenceProvider value);
    void intelligenceEndpointChanged(const QString& value);
    void intelligenceModelChanged(const QString& value);
    void allowsCloudVisualAnalysisChanged(bool value);
    void automaticallyRedactsSensitiveContentChanged(bool value);
    void intelligenceAPIKeyChanged(const QString& value);
    void intelligenceCredentialStateChanged(const IntelligenceCredentialState& value);
    void framingTightnessChanged(int value);
    void defaultExportFormatChanged(ExportFormat value);
    void imageQualityChanged(ImageQuality value);
    void includesDocumentWatermarkChanged(bool value);
    void documentWatermarkTextChanged(const QString& value);
    void brandNameChanged(const QString& value);
    void brandAccentHexChanged(const QString& value);
    void brandFooterNoteChanged(const QString& value);
    void pageLayoutChanged(const PageLayout& value);
    void retentionPolicyChanged(const RetentionPolicy& value);
    void brandLogoPNGChanged(const std::optional<QByteArray>& value);
    void storageRootChanged(const std::optional<QString>& value);
    void hasCompletedOnboardingChanged(bool value);
    void showsMenuBarItemChanged(bool value);
    void usesGlobalHotKeysChanged(bool value);
    void hotKeyBindingsChanged(const HotKeyBindings& value);
    void opensEditorAfterCaptureChanged(bool value);
    void applicationLanguageChanged(ApplicationLanguage value);
    void preferenceWriteErrorChanged(const QString& description);

private:
    struct Environment;
    AppSettings(PreferenceStore& defaults, Environment environment, QObject* parent);
    static Environment environmentFor(PreferenceStore& defaults);

    // Gives the field its value and announces it; the caller writes the store afterwards.
    template <class T, class Signal>
    void publish(T& field, const T& value, Signal signal)
    {
        field = value;
        Q_EMIT(this->*signal)(field);
    }
    // publish(), then writes the value in its plain stored form under `key`.
    template <class T, class Signal>
    void assign(T& field, const T& value, Signal signal, QLatin1StringView key);
    void setCredentialState(const IntelligenceCredentialState& state);
    // The key is known from now on: those waiting for it hear so on a later turn.
    void keyBecameKnown();
    // Runs `work` after the keyring work asked for before it, on a thread of its own, and then
    // `done` with its result on this object's thread. The result is the end of `work`.
    template <class Result>
    std::shared_future<void> onKeyring(std::function<Result()> work, std::function<void(const Result&)> done);
    void writeRegion();
    void writeData(QLatin1StringView key, const QJsonValue& value);
    void writeBindings();
    void applyApplicationLanguage();

    PreferenceStore& m_defaults;
    IntelligenceCredentialAccess m_credentialAccess;
    enum class KeyLoading { notRead, reading, known };
    KeyLoading m_keyLoading = KeyLoading::notRead;
    quint64 m_keyChanges = 0; // keys typed or removed: an answer to an earlier request is stale
    std::shared_future<void> m_keyringQueue; // the end of the last keyring work asked for
    std::shared_future<void> m_keyChangeStored; // the end of the last write or removal
    int m_keyringWork = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_keyWaiters;
    std::optional<QString> m_brandLogoStorageURL;
    bool m_brandLogoPersistenceFailed = false;

    CaptureTarget m_defaultTarget;
    std::optional<QRectF> m_defaultRegion;
    CaptureMode m_defaultMode;
    bool m_mergeKeystrokes;
    bool m_highlightClicks;
    bool m_framesByDefault;
    IntelligenceProvider m_intelligenceProvider;
    QString m_intelligenceEndpoint;
    QString m_intelligenceModel;
    bool m_allowsCloudVisualAnalysis;
    bool m_automaticallyRedactsSensitiveContent;
    QString m_intelligenceAPIKey;
    IntelligenceCredentialState m_intelligenceCredentialState;
    int m_tightness;
    ExportFormat m_defaultExportFormat;
    ImageQuality m_imageQuality;
    bool m_includesDocumentWatermark;
    QString m_documentWatermarkText;
    QString m_brandName;
    QString m_accentHex;
    QString m_brandFooterNote;
    PageLayout m_pageLayout;
    RetentionPolicy m_retentionPolicy;
    std::optional<QByteArray> m_brandLogoPNG;
    std::optional<QString> m_storageRoot;
    bool m_hasCompletedOnboarding;
    bool m_showsMenuBarItem;
    bool m_usesGlobalHotKeys;
    HotKeyBindings m_hotKeyBindings;
    bool m_opensEditorAfterCapture;
    ApplicationLanguage m_applicationLanguage;
};

} // namespace qv
