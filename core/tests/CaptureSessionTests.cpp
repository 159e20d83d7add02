#include "AtomicFile.h"
#include "CaptureSession.h"
#include "ModelTestSupport.h"
#include "ProjectLibraryScope.h"
#include "SessionSummary.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::keysOf;
using qv::test::parseJson;
using qv::test::utcDate;

namespace {

const char* const kID = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

// A manifest holding "id" and the given further members (a JSON object's inside, without braces).
QJsonValue manifest(const QString& members = {})
{
    const QString text = QStringLiteral("{\"id\": \"%1\"%2%3}")
                             .arg(QLatin1StringView(kID), members.isEmpty() ? "" : ", ", members);
    return json::parse(text.toUtf8());
}

CaptureSession read(const QString& members = {})
{
    return CaptureSession::fromJson(manifest(members));
}

CaptureStep stepOfKind(ActionKind kind, bool skipped = false)
{
    return {.id = QUuid::createUuid(), .kind = kind, .isSkipped = skipped};
}

} // namespace

TEST(CaptureSession, ManifestWithOnlyIdReadsEveryDefault)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const CaptureSession session = read();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(session.schemaVersion, 1);
    EXPECT_EQ(session.originPlatform, CapturePlatform::unknown);
    EXPECT_EQ(session.id, QUuid::fromString(QLatin1StringView(kID)));
    EXPECT_EQ(session.name, QVLocalized("session.untitled"));
    EXPECT_NE(session.name, "session.untitled");
    EXPECT_GE(session.createdAt, before);
    EXPECT_LE(session.createdAt, after);
    EXPECT_EQ(session.updatedAt, session.createdAt);
    EXPECT_EQ(session.mode, CaptureMode::actionDriven);
    EXPECT_EQ(session.target, CaptureTarget::activeWindow);
    EXPECT_FALSE(session.regionRect);
    EXPECT_EQ(session.sourceLanguage, "zh-Hans");
    EXPECT_FALSE(session.nameIntelligenceSource);
    EXPECT_FALSE(session.recordingFile);
    EXPECT_FALSE(session.recordingDuration);
    EXPECT_TRUE(session.steps.empty());
    EXPECT_TRUE(session.tags.isEmpty());
    EXPECT_FALSE(session.isPinned);
    EXPECT_TRUE(session.isFinished);
}

TEST(CaptureSession, NullCountsAsAbsent)
{
    const CaptureSession session =
        read(R"("schemaVersion": null, "name": null, "mode": null, "steps": null, "tags": null,
                "regionRect": null, "nameIntelligenceSource": null, "isFinished": null)");
    EXPECT_EQ(session.schemaVersion, 1);
    EXPECT_EQ(session.name, QVLocalized("session.untitled"));
    EXPECT_EQ(session.mode, CaptureMode::actionDriven);
    EXPECT_TRUE(session.steps.empty());
    EXPECT_FALSE(session.regionRect);
    EXPECT_FALSE(session.nameIntelligenceSource);
    EXPECT_TRUE(session.isFinished);
}

TEST(CaptureSession, OlderSchemaVersionsReadAsOneAndLaterOnesStay)
{
    const std::pair<const char*, std::int64_t> cases[] = {{"-4", 1}, {"0", 1}, {"1", 1}, {"2", 2}, {"2.0", 2}, {"7", 7}};
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(read(QStringLiteral("\"schemaVersion\": ") + stored).schemaVersion, expected) << stored;
}

TEST(CaptureSession, UnknownPlatformModeTargetAndKindTextsFallBack)
{
    struct Case {
        const char* platform;
        const char* mode;
        const char* target;
        const char* kind;
        CapturePlatform expectedPlatform;
        CaptureMode expectedMode;
        CaptureTarget expectedTarget;
        ActionKind expectedKind;
    };
    // Texts of another build of the format, or spelt with another case, take the defaults.
    const Case cases[] = {
        {"windows", "screenRecording", "region", "scroll", CapturePlatform::windows, CaptureMode::screenRecording,
         CaptureTarget::region, ActionKind::scroll},
        {"macOS", "actionDriven", "fullScreen", "section", CapturePlatform::macOS, CaptureMode::actionDriven,
         CaptureTarget::fullScreen, ActionKind::section},
        {"linux", "ScreenRecording", "window", "swipe", CapturePlatform::unknown, CaptureMode::actionDriven,
         CaptureTarget::activeWindow, ActionKind::manual},
    };
    for (const Case& c : cases) {
        const CaptureSession session = read(
            QStringLiteral(R"("originPlatform": "%1", "mode": "%2", "target": "%3",
                              "steps": [{"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3302", "kind": "%4"}])")
                .arg(c.platform, c.mode, c.target, c.kind));
        EXPECT_EQ(session.originPlatform, c.expectedPlatform) << c.platform;
        EXPECT_EQ(session.mode, c.expectedMode) << c.mode;
        EXPECT_EQ(session.target, c.expectedTarget) << c.target;
        EXPECT_EQ(session.steps.at(0).kind, c.expectedKind) << c.kind;
    }
}

TEST(CaptureSession, StrictValuesAndWrongTypesFailTheWholeManifest)
{
    const char* const step = R"("id": "3F2504E0-4F89-41D3-9A0C-0305E82C3302")";
    const QString inStep = QStringLiteral("\"steps\": [{%1, %2}]");
    const std::pair<const char*, QString> cases[] = {
        {"unknown name source", R"("nameIntelligenceSource": "robot")"},
        {"unknown scroll direction", inStep.arg(step, R"("scrollDirection": "left")")},
        {"unknown typing intent", inStep.arg(step, R"("typingIntent": "paste")")},
        {"unknown mark kind", inStep.arg(step, R"("annotations": [{"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3303", "kind": "star"}])")},
        {"mode as a number", R"("mode": 1)"},
        {"kind as an object", inStep.arg(step, R"("kind": {"name": "click"})")},
        {"text for a Boolean", R"("isPinned": "yes")"},
        {"fractional schema version", R"("schemaVersion": 2.5)"},
        {"unparseable date", R"("createdAt": "yesterday")"},
        {"tag that is not text", R"("tags": ["work", 3])"},
        {"region of the wrong shape", R"("regionRect": [1, 2, 3, 4])"},
        {"step without id", R"("steps": [{"kind": "click"}])"},
        {"negative display id", inStep.arg(step, R"("displayID": -1)")},
        {"fractional colour", inStep.arg(step, R"("clickHighlightColorHex": 1.5)")},
        {"fractional tightness", inStep.arg(step, R"("framingTightness": 2.5)")},
        {"point of the wrong shape", inStep.arg(step, R"("actionPoint": [1])")},
        {"target with a wrong type", inStep.arg(step, R"("target": {"isEnabled": "true"})")},
        {"intelligence without confidence", inStep.arg(step, R"("intelligence": {"source": "local"})")},
        {"evidence frame without file name", inStep.arg(step, R"("visualEvidence": {"after": {"recordingTime": 1, "source": "recording", "confidence": 1}})")},
        {"unknown outcome source", inStep.arg(step, R"("outcomeEvidence": {"kind": "navigation", "changedPixelRatio": 0, "sources": ["sound"], "confidence": 1})")},
    };
    for (const auto& [what, members] : cases)
        EXPECT_TRUE(failsToDecode([&] { read(members); })) << what;
    EXPECT_TRUE(failsToDecode([] { CaptureSession::fromJson(parseJson(R"({"id": "session-1"})")); }));
    EXPECT_TRUE(failsToDecode([] { CaptureSession::fromJson(parseJson(R"({"name": "no id"})")); }));
    EXPECT_TRUE(failsToDecode([] { CaptureSession::fromJson(parseJson("[]")); }));
}

TEST(CaptureSession, DatesAndDraftState)
{
    const CaptureSession onlyCreated = read(R"("createdAt": "2026-03-09T14:05:07.250Z", "isFinished": false)");
    EXPECT_EQ(onlyCreated.createdAt, utcDate(2026, 3, 9, 14, 5, 7, 250));
    EXPECT_EQ(onlyCreated.updatedAt, onlyCreated.createdAt);
    EXPECT_FALSE(onlyCreated.isFinished);

    const CaptureSession both = read(R"("createdAt": "2026-03-09T14:05:07Z", "updatedAt": "2026-03-10T09:00:00+09:00")");
    EXPECT_EQ(both.updatedAt, utcDate(2026, 3, 10, 0, 0, 0));
}

TEST(CaptureSession, OptionalKeysAreLeftOutOnWriting)
{
    const CaptureSession session{.id = QUuid::createUuid(),
                                 .name = "Guide",
                                 .createdAt = utcDate(2026, 1, 1, 0, 0, 0),
                                 .updatedAt = utcDate(2026, 1, 1, 0, 0, 1),
                                 .sourceLanguage = "en",
                                 .steps = {CaptureStep{.id = QUuid::createUuid(), .capturedAt = utcDate(2026, 1, 1, 0, 0, 0)}}};
    const QJsonValue encoded = session.toJson();
    EXPECT_EQ(keysOf(encoded),
              QStringList({"createdAt", "id", "isFinished", "isPinned", "mode", "name", "originPlatform",
                           "schemaVersion", "sourceLanguage", "steps", "tags", "target", "updatedAt"}));
    EXPECT_EQ(keysOf(encoded["steps"][0]),
              QStringList({"annotations", "caption", "capturedAt", "clickHighlightColorHex", "clickHighlightLineWidth",
                           "clickHighlightRadius", "displayFrame", "displayID", "framingTightness", "id",
                           "isFramed", "isOutcomeUnchangedConfirmed", "isSkipped", "kind", "scaleFactor",
                           "showsClickHighlight", "target", "title"}));
    EXPECT_EQ(encoded["steps"][0]["clickHighlightColorHex"].toInteger(), 15478803);
    EXPECT_EQ(encoded["steps"][0]["target"].toObject(), QJsonObject({{"ancestryLabels", QJsonArray()}}));
    EXPECT_EQ(encoded["id"].toString(), uuidText(session.id));

    // Read back, the absent fields stay absent.
    const CaptureSession reread = CaptureSession::fromJson(json::parse(json::toPrettyJson(encoded)));
    EXPECT_FALSE(reread.regionRect || reread.nameIntelligenceSource || reread.recordingFile || reread.recordingDuration);
    EXPECT_EQ(reread.steps, session.steps);
}

TEST(CaptureSession, EveryFieldRoundTrips)
{
    CaptureSession session{.schemaVersion = 2,
                           .originPlatform = CapturePlatform::windows,
                           .id = QUuid::createUuid(),
                           .name = QString::fromUtf8("Guide «Ärger» 指南"),
                           .createdAt = utcDate(2026, 3, 9, 14, 5, 7, 250),
                           .updatedAt = utcDate(2026, 3, 9, 15, 0, 0, 1),
                           .mode = CaptureMode::screenRecording,
                           .target = CaptureTarget::region,
                           .regionRect = QRectF(-10.5, 20, 640, 480),
                           .sourceLanguage = "ja",
                           .nameIntelligenceSource = IntelligenceSource::author,
                           .recordingFile = "recording.mov",
                           .recordingDuration = 93.25,
                           .steps = {qv::test::fullyFilledStep(),
                                     CaptureStep::textBlock(ActionKind::section, "Setup", "", QUuid::createUuid())},
                           .tags = {"Work", "b"},
                           .isPinned = true,
                           .isFinished = false};
    session.steps[1].capturedAt = utcDate(2026, 3, 9, 14, 6, 0); // the factory takes the present time

    const QByteArray bytes = json::toPrettyJson(session.toJson());
    // Flags are named as the file names its other flags.
    EXPECT_TRUE(session.toJson()["steps"][0]["isSecureFieldSearchUnfinished"].toBool());
    const CaptureSession reread = CaptureSession::fromJson(json::parse(bytes));
    EXPECT_EQ(reread.schemaVersion, session.schemaVersion);
    EXPECT_EQ(reread.originPlatform, session.originPlatform);
    EXPECT_EQ(reread.id, session.id);
    EXPECT_EQ(reread.name, session.name);
    EXPECT_EQ(reread.createdAt, session.createdAt);
    EXPECT_EQ(reread.updatedAt, session.updatedAt);
    EXPECT_EQ(reread.mode, session.mode);
    EXPECT_EQ(reread.target, session.target);
    EXPECT_EQ(reread.regionRect, session.regionRect);
    EXPECT_EQ(reread.sourceLanguage, session.sourceLanguage);
    EXPECT_EQ(reread.nameIntelligenceSource, session.nameIntelligenceSource);
    EXPECT_EQ(reread.recordingFile, session.recordingFile);
    EXPECT_EQ(reread.recordingDuration, session.recordingDuration);
    EXPECT_EQ(reread.steps, session.steps);
    EXPECT_EQ(reread.tags, session.tags);
    EXPECT_EQ(reread.isPinned, session.isPinned);
    EXPECT_EQ(reread.isFinished, session.isFinished);
    EXPECT_EQ(json::toPrettyJson(reread.toJson()), bytes);
}

TEST(CaptureSession, NonFiniteNumbersAndBadDatesAreNeverWritten)
{
    const QString path = QDir(qv::test::isolatedHome()).filePath("nonfinite-session.json");
    const QByteArray old = "{\"previous\": true}\n";
    qv::test::writeAll(path, old);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<const char*, std::function<void(CaptureSession&)>> spoilers[] = {
        {"duration", [&](CaptureSession& s) { s.recordingDuration = nan; }},
        {"region", [&](CaptureSession& s) { s.regionRect = QRectF(0, 0, infinity, 1); }},
        {"scroll amount", [&](CaptureSession& s) { s.steps[0].scrollAmount = -infinity; }},
        {"ring radius", [&](CaptureSession& s) { s.steps[0].clickHighlightRadius = nan; }},
        {"mark", [&](CaptureSession& s) { s.steps[0].annotations[0].lineWidth = nan; }},
        {"evidence", [&](CaptureSession& s) { s.steps[0].visualEvidence->after->recordingTime = nan; }},
        {"outcome", [&](CaptureSession& s) { s.steps[0].outcomeEvidence->confidence = infinity; }},
        {"capture date", [&](CaptureSession& s) { s.steps[0].capturedAt = QDateTime(); }},
    };
    for (const auto& [what, spoil] : spoilers) {
        CaptureSession session{.id = QUuid::createUuid(),
                               .createdAt = utcDate(2026, 1, 1, 0, 0, 0),
                               .updatedAt = utcDate(2026, 1, 1, 0, 0, 0),
                               .steps = {qv::test::fullyFilledStep()}};
        spoil(session);
        EXPECT_THROW(AtomicFile::write(path, json::toPrettyJson(session.toJson())), json::EncodingError) << what;
        EXPECT_EQ(qv::test::readAll(path), old) << what;
    }
}

TEST(CaptureSession, TagsIgnoreCaseAndAreTrimmedOnlyWhenAdded)
{
    CaptureSession session;
    session.addTag(u"  Work \n");
    EXPECT_EQ(session.tags, QStringList{"Work"});
    session.addTag(u"work");
    session.addTag(u" \t\u3000");
    EXPECT_EQ(session.tags, QStringList{"Work"});
    EXPECT_TRUE(session.hasTag(u"WORK"));
    EXPECT_FALSE(session.hasTag(u" Work")); // the argument is not trimmed
    session.removeTag(u" work ");
    EXPECT_EQ(session.tags, QStringList{"Work"});
    session.removeTag(u"wOrK");
    EXPECT_TRUE(session.tags.isEmpty());

    // Full case folding, and every spelling of a tag goes at once.
    session.tags = {"a", "B", "A", QString::fromUtf8("Straße")};
    EXPECT_TRUE(session.hasTag(u"STRASSE"));
    session.removeTag(u"a");
    EXPECT_EQ(session.tags, QStringList({"B", QString::fromUtf8("Straße")}));
}

TEST(CaptureSession, LibraryScopes)
{
    const SessionSummary session = SessionSummary::of({.mode = CaptureMode::screenRecording, .tags = {"work"}});
    EXPECT_TRUE(ProjectLibraryScope::tag("Work").includes(session));
    EXPECT_FALSE(ProjectLibraryScope::tag("home").includes(session));
    EXPECT_TRUE(ProjectLibraryScope::captureMode(CaptureMode::screenRecording).includes(session));
    EXPECT_FALSE(ProjectLibraryScope::captureMode(CaptureMode::actionDriven).includes(session));
    EXPECT_TRUE(ProjectLibraryScope::all().includes(session));

    EXPECT_NE(ProjectLibraryScope::tag("Work"), ProjectLibraryScope::tag("work"));
    EXPECT_EQ(ProjectLibraryScope::tag("work"), ProjectLibraryScope::tag("work"));
    EXPECT_NE(ProjectLibraryScope::captureMode(CaptureMode::actionDriven),
              ProjectLibraryScope::captureMode(CaptureMode::screenRecording));
    EXPECT_EQ(ProjectLibraryScope::all(), ProjectLibraryScope::all());
}

TEST(CaptureSession, ExportableStepsAndCaptureCount)
{
    const CaptureSession session{.steps = {stepOfKind(ActionKind::click), stepOfKind(ActionKind::click, true),
                                           stepOfKind(ActionKind::note), stepOfKind(ActionKind::section),
                                           stepOfKind(ActionKind::note, true)}};
    EXPECT_EQ(session.captureCount(), 1);
    const std::vector<CaptureStep> exportable = session.exportableSteps();
    ASSERT_EQ(exportable.size(), 3u);
    EXPECT_EQ(exportable[0].id, session.steps[0].id);
    EXPECT_EQ(exportable[1].id, session.steps[2].id);
    EXPECT_EQ(exportable[2].id, session.steps[3].id);
}

TEST(CaptureSession, DefaultNameUsesLocalTimeWithAsciiDigitsInAnyLocale)
{
    const qv::test::PinnedTimeZone tokyo("Asia/Tokyo");
    const qv::test::GermanLocale german; // the C library's locale too; restores both at the end
    EXPECT_EQ(CaptureSession::defaultName(utcDate(2026, 3, 9, 0, 5, 7)), "Quillora 2026-03-09 09.05.07");
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt)); // Arabic-Indic digits
    EXPECT_EQ(CaptureSession::defaultName(utcDate(2026, 3, 9, 0, 5, 7)), "Quillora 2026-03-09 09.05.07");
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran)); // another calendar and digits
    EXPECT_EQ(CaptureSession::defaultName(utcDate(2026, 3, 9, 5, 5, 7)), "Quillora 2026-03-09 14.05.07");
}
