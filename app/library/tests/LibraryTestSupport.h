#pragma once

#include "FakePermissionSystem.h"
#include "AppSettings.h"
#include "CaptureSession.h"
#include "library/LibraryModel.h"
#include "library/LibraryUIState.h"
#include "PermissionsService.h"
#include "PreferenceStore.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <utility>

namespace qv::test {

// PNG bytes of a picture of one colour.
inline QByteArray pngOf(QSize size, QColor color = QColor(40, 120, 200))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

inline CaptureStep step(QString title, std::optional<QString> screenshot = std::nullopt)
{
    return CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click,
                       .capturedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
                       .screenshotFile = std::move(screenshot), .title = std::move(title)};
}

// A session created `minutesAgo` minutes before a fixed moment, so that the library lists the
// sessions of a test in a known order (newest first).
inline CaptureSession session(QString name, int minutesAgo = 0, QStringList tags = {}, std::vector<CaptureStep> steps = {})
{
    const QDateTime created = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
    return CaptureSession{.id = QUuid::createUuid(), .name = std::move(name), .createdAt = created,
                          .updatedAt = created, .steps = std::move(steps), .tags = std::move(tags)};
}

// A model of the library once its first reading has arrived.
inline std::unique_ptr<LibraryModel> loadedLibrary(const SessionStore& store, FileRevealer reveal = [](const QString&) {})
{
    auto library = std::make_unique<LibraryModel>(store, std::move(reveal));
    // A large library takes a while under the sanitizers on a busy machine.
    EXPECT_TRUE(waitUntil([&] { return library->isLoaded(); }, std::chrono::minutes(2))) << "the library was never read";
    return library;
}

// A first reading of the library held once it has read every manifest (before the upgrade of the
// start), until the test lets it go: what the library shows meanwhile stays as it is.
class HeldReading {
public:
    HeldReading() = default;
    HeldReading(const HeldReading&) = delete;
    HeldReading& operator=(const HeldReading&) = delete;
    ~HeldReading() { release(); } // a test that failed early leaves no reading waiting

    LibraryModel::Preparation preparation()
    {
        // Shared, not `this`: the reading may reach this after a test that failed early is gone.
        return {.cleanUp = {}, .upgrade = [listed = m_listed, released = m_released](const SessionListing&) {
                    *listed = true;
                    released.wait();
                    return false;
                }};
    }
    bool listed() const { return *m_listed; }
    void release()
    {
        if (!std::exchange(m_isReleased, true))
            m_release.set_value();
    }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::shared_ptr<std::atomic<bool>> m_listed = std::make_shared<std::atomic<bool>>(false);
    bool m_isReleased = false;
};

// A library in a folder of its own.
class LibraryFolder {
public:
    LibraryFolder()
        : m_store(m_folder.path() + "/Sessions")
    {
    }

    const SessionStore& store() const { return m_store; }
    QString path() const { return m_folder.path(); }
    // The number of sessions stored, read from the folder.
    std::size_t storedCount() const
    {
        return static_cast<std::size_t>(QDir(m_store.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }

    // Stores the session; with a screenshot file named by its first step when `withPicture`.
    CaptureSession add(CaptureSession session, bool withPicture = false)
    {
        m_store.create(session);
        if (withPicture && !session.steps.empty()) {
            const QString name = m_store.writeScreenshot(pngOf(QSize(320, 200)), session.id, 1);
            session.steps.front().screenshotFile = name;
            m_store.save(session);
        }
        return session;
    }

    // Many sessions at once, their manifests written without the store's syncing (a test's
    // library need not survive a power cut), so that a library of a thousand is made in moments.
    void addMany(const std::vector<CaptureSession>& sessions)
    {
        for (const CaptureSession& session : sessions) {
            // The folder's path made here: the store would look for a folder of another letter case.
            const QString folder = m_store.root() + '/' + uuidText(session.id);
            QDir().mkpath(folder + "/images");
            QFile manifest(folder + "/session.json");
            ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
            manifest.write(SessionStore::encode(session));
        }
    }

private:
    QTemporaryDir m_folder;
    SessionStore m_store;
};

// Everything the library's views observe, on a library folder, preferences and permissions of a
// test's own (all three permissions granted unless the test says otherwise).
class LibraryFixture {
public:
    LibraryFixture()
        : m_defaults("app.quillora.test", m_preferences.path())
        , m_settings(m_defaults)
    {
        for (const PermissionKind kind : allCases<PermissionKind>())
            permissionSystem->setAnswer(kind, PermissionStatus::granted);
        permissions.refresh();
    }

    LibraryFolder folder;
    std::shared_ptr<FakePermissionSystem> permissionSystem = std::make_shared<FakePermissionSystem>();
    PermissionsService permissions{permissionSystem};
    QStringList revealed;

    PreferenceStore& defaults() { return m_defaults; }
    AppSettings& settings() { return m_settings; }

    void setPermission(PermissionKind kind, PermissionStatus status)
    {
        permissionSystem->setAnswer(kind, status);
        permissions.refresh();
    }

    // The model and UI state, made when first asked for (after the test stored its sessions).
    LibraryModel& library()
    {
        if (!m_library)
            m_library = loadedLibrary(folder.store(), [this](const QString& path) { revealed.append(path); });
        return *m_library;
    }
    LibraryUIState& state()
    {
        if (!m_state)
            m_state = std::make_unique<LibraryUIState>(m_settings, m_defaults);
        return *m_state;
    }

private:
    QTemporaryDir m_preferences;
    PreferenceStore m_defaults;
    AppSettings m_settings;
    std::unique_ptr<LibraryModel> m_library;
    std::unique_ptr<LibraryUIState> m_state;
};

} // namespace qv::test
