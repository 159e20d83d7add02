#include "ExampleProjectCatalog.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "QVLocalization.h"
#include "QVLocalized.h"

#include <array>

namespace qv::ExampleProjectCatalog {

namespace {

struct ExampleStep {
    ActionKind kind;
    const char* role;
    QPointF actionPoint;
    bool showsClickHighlight;
    const char* target;
    const char* title;
    const char* caption;
};

const std::array kSteps{
    ExampleStep{ActionKind::click, "AXButton", {272, 154}, true, QVKey("exampleProject.step.1.target"),
                QVKey("exampleProject.step.1.title"), QVKey("exampleProject.step.1.caption")},
    ExampleStep{ActionKind::typing, "AXTextField", {720, 430}, false, QVKey("exampleProject.step.2.target"),
                QVKey("exampleProject.step.2.title"), QVKey("exampleProject.step.2.caption")},
    ExampleStep{ActionKind::click, "AXButton", {1190, 790}, true, QVKey("exampleProject.step.3.target"),
                QVKey("exampleProject.step.3.title"), QVKey("exampleProject.step.3.caption")},
};

CaptureSession exampleSession()
{
    const QStringList preferred = QVLocalization::preferredLanguages();
    return {
        .schemaVersion = CaptureSession::currentSchemaVersion,
        .originPlatform = CapturePlatform::macOS,
        .id = projectID(),
        .name = QVLocalized(QStringLiteral("exampleProject.name")),
        .createdAt = QDateTime::currentDateTimeUtc(),
        .updatedAt = QDateTime::currentDateTimeUtc(),
        .mode = CaptureMode::actionDriven,
        .target = CaptureTarget::activeWindow,
        .sourceLanguage = preferred.isEmpty() ? QStringLiteral("en") : preferred.first(),
        .nameIntelligenceSource = IntelligenceSource::local,
        .tags = {QVLocalized(QStringLiteral("exampleProject.tag"))},
        .isPinned = false,
        .isFinished = true,
    };
}

CaptureStep exampleStep(std::size_t index, const QString& screenshotFile)
{
    const ExampleStep& step = kSteps[index];
    return {
        .id = QUuid::createUuid(),
        .kind = step.kind,
        .target = {.label = QVLocalized(QString::fromLatin1(step.target)),
                   .role = QString::fromLatin1(step.role),
                   .appName = QStringLiteral("Quillora")},
        .capturedAt = QDateTime::currentDateTimeUtc().addSecs(qint64(index)),
        .screenshotFile = screenshotFile,
        .displayID = 1,
        .displayFrame = QRectF(0, 0, 1440, 900),
        .scaleFactor = 1,
        .actionPoint = step.actionPoint,
        .title = QVLocalized(QString::fromLatin1(step.title)),
        .caption = QVLocalized(QString::fromLatin1(step.caption)),
        .isFramed = false,
        .framingTightness = 3,
        .showsClickHighlight = step.showsClickHighlight,
        .clickHighlightColorHex = Annotation::defaultColorHex,
        .clickHighlightRadius = 12,
        .clickHighlightLineWidth = 2.25,
    };
}

} // namespace

const QUuid& projectID()
{
    static const QUuid id = QUuid::fromString(u"B7000001-0000-4000-8000-000000000001");
    return id;
}

QString UnreadableExampleError::errorDescription() const
{
    return QVLocalized(QStringLiteral("exampleProject.error.unreadable"));
}

CaptureSession installIfMissing(const SessionStore& store, const std::function<QByteArray(int index)>& screenshot)
{
    // Whatever is already there under the example's id is the author's: it is returned when it
    // reads and never rebuilt or removed when it does not.
    if (FileSystem::entryType(store.directory(projectID())) != FileSystem::EntryType::missing) {
        try {
            return store.load(projectID());
        } catch (const std::exception&) {
            throw UnreadableExampleError();
        }
    }

    CaptureSession session = exampleSession();
    try {
        // The folder did not exist before, so everything in it is this call's to remove.
        store.create(session);
        for (std::size_t index = 0; index < kSteps.size(); ++index) {
            const QByteArray png = screenshot(int(index));
            const QString file = store.writeScreenshot(png, projectID(), int(index) + 1);
            session.steps.push_back(exampleStep(index, file));
        }
        store.save(session);
    } catch (...) {
        try {
            store.deleteSession(projectID());
        } catch (const FileError&) {
            // The error that stopped the installation is the one to report.
        }
        throw;
    }
    return session;
}

} // namespace qv::ExampleProjectCatalog
