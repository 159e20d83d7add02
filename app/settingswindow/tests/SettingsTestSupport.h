#pragma once

#include "AppSettings.h"
#include "IntelligenceCredentialAccess.h"
#include "IntelligenceDiagnostics.h"
#include "PreferenceStore.h"
#include "TestEnvironment.h"
#include "settingswindow/GlobalHotKeyState.h"
#include "settingswindow/SettingsServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qv::test {

// A keyring in memory whose writes and removals answer the status a test sets.
struct FakeKeyring {
    QString key;
    std::int32_t writeStatus = 0;
    std::int32_t removeStatus = 0;
    int writes = 0;

    static IntelligenceCredentialAccess access(const std::shared_ptr<FakeKeyring>& keyring)
    {
        return {.read = [keyring] { return keyring->key; },
                .write =
                    [keyring](const QString& key) {
                        ++keyring->writes;
                        if (keyring->writeStatus == 0)
                            keyring->key = key;
                        return keyring->writeStatus;
                    },
                .remove =
                    [keyring] {
                        if (keyring->removeStatus == 0)
                            keyring->key.clear();
                        return keyring->removeStatus;
                    }};
    }
};

// Settings of their own for one test: a preference file and a logo file in a temporary folder and
// a keyring in memory.
struct SettingsFixture {
    QTemporaryDir folder;
    std::shared_ptr<FakeKeyring> keyring = std::make_shared<FakeKeyring>();
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<AppSettings> settings;

    // The logo file is kept in the fixture's folder unless a test names another one.
    explicit SettingsFixture(std::optional<QString> logoFile = std::nullopt)
        : logoFile(std::move(logoFile))
    {
        reopen();
    }

    QString logoPath() const { return logoFile.value_or(folder.filePath(QStringLiteral("Brand/logo.png"))); }

    // The settings as a new start of the program reads them.
    void reopen()
    {
        settings.reset();
        store = std::make_unique<PreferenceStore>(QStringLiteral("app.quillora.mac"), folder.path());
        settings = std::make_unique<AppSettings>(*store, logoPath(), FakeKeyring::access(keyring));
    }

    // Reads the stored key as the program does once planning uses the cloud, and waits for it.
    void loadKey()
    {
        settings->loadIntelligenceAPIKey();
        settle();
    }

    // Waits until the keyring has answered every read, write and removal asked of it.
    void settle() const
    {
        ASSERT_TRUE(waitUntil([&] { return !settings->isKeyringBusy(); }));
    }

    std::optional<QString> logoFile;
};

// Everything the settings window is handed, made for one test: the fixture's settings, a log of
// its own, storage operations that answer at once with what the test sets, and no dialog at all
// (each test that needs one gives its answer).
struct WindowFixture : SettingsFixture {
    GlobalHotKeyState hotKeys;
    IntelligenceDiagnostics diagnostics{folder.filePath(QStringLiteral("intelligence-log.json"))};
    StorageReport report{};
    SessionStore::PruneResult pruned{};
    std::vector<RetentionCandidate> candidates{};
    std::vector<std::vector<QUuid>> deletions{};
    int wizardShown = 0;

    SettingsServices services()
    {
        SettingsServices made;
        made.settings = settings.get();
        made.hotKeys = &hotKeys;
        made.diagnostics = &diagnostics;
        made.reopenWizard = [this] { ++wizardShown; };
        made.maintenance.report = [this] { return QtFuture::makeReadyFuture(report); };
        made.maintenance.prune = [this] { return QtFuture::makeReadyFuture(pruned); };
        made.maintenance.candidates = [this](const RetentionPolicy&) { return QtFuture::makeReadyFuture(candidates); };
        made.maintenance.deleteProjects = [this](const std::vector<QUuid>& ids) {
            deletions.push_back(ids);
            return QtFuture::makeReadyFuture(int(ids.size()));
        };
        made.dialogs = {};
        return made;
    }
};

// The widget named `name` inside `root`, failing the test when there is none.
template <class W = QWidget>
W* find(const QObject& root, const QString& name)
{
    W* found = root.findChild<W*>(name);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
}

// The alert named `name` that is open over `root`, after the events that open it have run.
inline QMessageBox* openAlert(const QWidget& root, const QString& name)
{
    QCoreApplication::processEvents();
    for (QMessageBox* box : root.window()->findChildren<QMessageBox*>(name)) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

// Presses the alert's button with this title; the alert goes away.
inline void press(QMessageBox& alert, const QString& title)
{
    for (QAbstractButton* button : alert.buttons()) {
        if (button->text() == title) {
            button->click();
            QCoreApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "no button " << title.toStdString() << " in " << alert.objectName().toStdString();
}

// A logo file that no one, not even the superuser, can remove.
inline const QString kUnremovableLogo = QStringLiteral("/proc/version");

} // namespace qv::test
