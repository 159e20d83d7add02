#include "ExampleProjectCatalog.h"
#include "LibraryTestSupport.h"
#include "QVLocalization.h"

#include <QFileInfo>

using namespace qv;
using namespace qv::test;

namespace {

class ExampleProjectTest : public LibraryTest {
protected:
    // Records the indices asked for and returns distinct bytes for each.
    std::function<QByteArray(int)> screenshots()
    {
        return [this](int index) -> QByteArray {
            m_calls.push_back(index);
            return QByteArray("png-") + QByteArray::number(index);
        };
    }

    QString exampleFolder() const { return folderOf(ExampleProjectCatalog::projectID()); }

    std::vector<int> m_calls;
};

TEST_F(ExampleProjectTest, InstallsTheThreeStepExampleOnceFromTheSuppliedScreenshots)
{
    const CaptureSession example = ExampleProjectCatalog::installIfMissing(store, screenshots());
    EXPECT_EQ(m_calls, (std::vector{0, 1, 2}));
    EXPECT_EQ(uuidText(example.id), "B7000001-0000-4000-8000-000000000001");
    EXPECT_EQ(example.name, "Example: Create a new project");
    EXPECT_EQ(example.tags, QStringList{"Example"});
    EXPECT_EQ(example.nameIntelligenceSource, IntelligenceSource::local);
    EXPECT_EQ(example.originPlatform, CapturePlatform::macOS);
    EXPECT_EQ(example.sourceLanguage, QVLocalization::preferredLanguages().value(0, "en"));
    EXPECT_TRUE(example.isFinished);
    EXPECT_FALSE(example.regionRect || example.recordingFile || example.recordingDuration);

    struct Expected {
        ActionKind kind;
        const char* role;
        QPointF point;
        bool highlight;
        const char* label;
    };
    const Expected expected[] = {{ActionKind::click, "AXButton", {272, 154}, true, "New Project"},
                                 {ActionKind::typing, "AXTextField", {720, 430}, false, "Project name"},
                                 {ActionKind::click, "AXButton", {1190, 790}, true, "Create"}};
    ASSERT_EQ(example.steps.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CaptureStep& step = example.steps[i];
        EXPECT_EQ(step.kind, expected[i].kind);
        EXPECT_EQ(step.target.role, expected[i].role);
        EXPECT_EQ(step.target.label, expected[i].label);
        EXPECT_EQ(step.target.appName, "Quillora");
        EXPECT_EQ(step.actionPoint, expected[i].point);
        EXPECT_EQ(step.showsClickHighlight, expected[i].highlight);
        EXPECT_EQ(step.hasVisibleClickHighlight(), expected[i].highlight);
        EXPECT_EQ(step.clickHighlightCenterInImage(), expected[i].point) << "scale 1 at the origin";
        EXPECT_EQ(step.clickHighlightColorHex, 0xEC3013u);
        EXPECT_EQ(step.clickHighlightRadius, 12);
        EXPECT_EQ(step.clickHighlightLineWidth, 2.25);
        EXPECT_EQ(step.displayID, 1u);
        EXPECT_EQ(step.displayFrame, QRectF(0, 0, 1440, 900));
        EXPECT_FALSE(step.isFramed);
        EXPECT_FALSE(step.title.isEmpty() || step.title.startsWith(u"exampleProject."));
        EXPECT_FALSE(step.caption.isEmpty() || step.caption.startsWith(u"exampleProject."));
        const QString file = QStringLiteral("step-000%1.png").arg(i + 1);
        EXPECT_EQ(step.screenshotFile, file);
        EXPECT_EQ(readAll(store.imagesDirectory(example.id) + u'/' + file), QByteArray("png-" + QByteArray::number(int(i))));
        if (i > 0) {
            const qint64 gap = example.steps[i - 1].capturedAt.msecsTo(step.capturedAt);
            EXPECT_GE(gap, 1000);
            EXPECT_LT(gap, 2000);
        }
    }

    // Stored as built; the second call returns it (with the author's edits) and draws nothing.
    CaptureSession stored = store.load(example.id);
    EXPECT_EQ(stored.steps, example.steps);
    stored.name = "My example";
    store.save(stored);
    EXPECT_EQ(ExampleProjectCatalog::installIfMissing(store, screenshots()).name, "My example");
    EXPECT_EQ(m_calls.size(), 3u);

    // Deleted by the user: the next call builds a new one.
    store.deleteSession(example.id);
    const CaptureSession again = ExampleProjectCatalog::installIfMissing(store, screenshots());
    EXPECT_NE(again.steps[0].id, example.steps[0].id);
}

TEST_F(ExampleProjectTest, AFailingScreenshotLeavesNoExampleFolder)
{
    struct Refused : std::exception {};
    EXPECT_THROW(ExampleProjectCatalog::installIfMissing(store,
                                                         [](int index) -> QByteArray {
                                                             if (index == 1)
                                                                 throw Refused();
                                                             return "png";
                                                         }),
                 Refused);
    EXPECT_FALSE(QFileInfo::exists(exampleFolder()));
}

TEST_F(ExampleProjectTest, AnExampleFolderThatDoesNotReadIsNeverRebuiltOrRemoved)
{
    // A manifest with a mark a newer version knows, plus the author's own files.
    QJsonObject manifest = librarySession(1, utcDate(2026, 3, 9, 14, 5, 7), utcDate(2026, 3, 9, 14, 5, 7))
                               .toJson().toObject();
    manifest.insert("id", uuidText(ExampleProjectCatalog::projectID()));
    manifest.insert("steps", QJsonArray{QJsonObject{{"id", uuidText(uuidNumber(5))},
                                                    {"annotations", QJsonArray{QJsonObject{{"kind", "sparkle"}}}}}});
    const QByteArray bytes = json::toPrettyJson(manifest);
    const QString name = uuidText(ExampleProjectCatalog::projectID());
    put(name + QStringLiteral("/session.json"), bytes);
    put(name + QStringLiteral("/images/step-0001.png"), "edited");
    put(name + QStringLiteral("/evidence/a-after.png"), "evidence");

    EXPECT_THROW(ExampleProjectCatalog::installIfMissing(store, screenshots()),
                 ExampleProjectCatalog::UnreadableExampleError);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(readAll(file(name + QStringLiteral("/session.json"))), bytes);
    EXPECT_EQ(readAll(file(name + QStringLiteral("/images/step-0001.png"))), "edited");
    EXPECT_EQ(readAll(file(name + QStringLiteral("/evidence/a-after.png"))), "evidence");
    EXPECT_FALSE(ExampleProjectCatalog::UnreadableExampleError().errorDescription().startsWith(u"exampleProject."));
}

TEST_F(ExampleProjectTest, TextsFollowTheLanguageInUse)
{
    storeLanguageChoice("ja");
    QVLocalization::reload();
    const CaptureSession example = ExampleProjectCatalog::installIfMissing(store, screenshots());
    storeLanguageChoice("en");
    QVLocalization::reload();
    EXPECT_EQ(example.sourceLanguage, "ja");
    EXPECT_EQ(example.tags, QStringList{QString::fromUtf8("サンプル")});
    EXPECT_EQ(example.steps[2].target.label, QString::fromUtf8("作成"));
}

} // namespace
