// Captures on the real desktop from start to the finished, enriched guide: real input through XTEST
// on the project's Qt fixture and on a GTK program nobody here wrote, the engine run as the
// application runs it (a program of its own, with the library, the cloud service on the loopback
// interface and the record of the running launch), its movie, and a capture that is killed.
#include "DesktopTestSupport.h"
#include "ExportPlan.h"
#include "HeadlessServices.h"
#include "MovieFixture.h"
#include "ScriptedHttpServer.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "TextRecognizer.h"
#include "UuidText.h"
#include "linux/MovieFrameReader.h"
#include "linux/TesseractTextRecognizer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <csignal>
#include <unistd.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr auto answerTimeout = 60s;
// A corner of the screen that no window covers.
const QPointF offTheWindows(1915, 1075);
// Text typed into fields, which must never become a label, a title or a word sent to the cloud.
const QString typedName = QStringLiteral("zebra");
const QString typedPassword = QStringLiteral("hunter");
// A key, which the sensitive-text rules know by its name (typed without Shift), and the part of it no
// picture may show.
const QString typedKey = QStringLiteral("api-key=qx7secretname9931");
const QString keyValue = QStringLiteral("qx7secret");

// The capture engine in a program of its own, driven over its standard input.
class CaptureDriver {
public:
    explicit CaptureDriver(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // It may be killed; what it leaks at exit is not what these tests look at.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QV_CAPTURE_DRIVER), arguments);
        m_process.waitForStarted(10000);
    }

    ~CaptureDriver()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("quit"));
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void send(const QString& command)
    {
        m_process.write((command + u'\n').toUtf8());
        m_process.waitForBytesWritten(5000);
    }

    // The rest of the first unread line that begins with `prefix`; the lines before it are dropped.
    std::optional<QString> waitFor(const QString& prefix, std::chrono::milliseconds timeout = answerTimeout)
    {
        const auto answer = waitForOneOf({prefix}, timeout);
        return answer ? std::optional(answer->second) : std::nullopt;
    }

    // The session of a capture that started, or a failure that tells why it did not.
    std::optional<QString> start(const QString& modeAndTarget)
    {
        send(QStringLiteral("start ") + modeAndTarget);
        const auto answer = waitForOneOf({QStringLiteral("capturing "), QStringLiteral("start failed ")}, answerTimeout);
        if (!answer)
            ADD_FAILURE() << "no answer to the start";
        else if (answer->first != 0)
            ADD_FAILURE() << "the start failed: " << answer->second.toStdString();
        return answer && answer->first == 0 ? std::optional(answer->second) : std::nullopt;
    }

    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    // Which of the prefixes begins the first unread line that begins with one, and the rest of that
    // line; the lines before it are dropped.
    std::optional<std::pair<qsizetype, QString>> waitForOneOf(const QStringList& prefixes,
                                                              std::chrono::milliseconds timeout)
    {
        QDeadlineTimer deadline(timeout);
        for (;;) {
            while (m_process.canReadLine())
                m_lines.append(QString::fromUtf8(m_process.readLine()).trimmed());
            for (qsizetype i = 0; i < m_lines.size(); ++i) {
                for (qsizetype p = 0; p < prefixes.size(); ++p) {
                    if (m_lines[i].startsWith(prefixes[p])) {
                        const QString rest = m_lines[i].mid(prefixes[p].size());
                        m_lines.remove(0, i + 1);
                        return std::pair(p, rest);
                    }
                }
            }
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            // The cloud service of the test answers from this thread's event loop.
            test::pause(20ms);
        }
    }

    QProcess m_process;
    QStringList m_lines;
};

using test::OutsideApplication;

// One action of a table, and the step it must make.
struct Action {
    enum class Kind { click, type, shortcut };
    Kind kind;
    int atspiRole = 0; // of the element clicked
    QString name;      // its accessible name
    ActionKind stepKind = ActionKind::click;
    QString role;  // the step's role
    std::optional<QString> label; // the step's label; none for a key combination
    QString title;
    QPointF at{0.5, 0.5}; // where in the element to press, as fractions of its size
};

Action click(int atspiRole, const char* name, const char* role, const char* label, const char* title)
{
    return {Action::Kind::click, atspiRole, QString::fromUtf8(name), ActionKind::click, QString::fromUtf8(role),
            QString::fromUtf8(label), QString::fromUtf8(title)};
}

// Typing into the field the click before focused.
Action typing(const char* role, const char* label, const char* title)
{
    return {Action::Kind::type, 0, {}, ActionKind::typing, QString::fromUtf8(role), QString::fromUtf8(label),
            QString::fromUtf8(title)};
}

// Control-A in the focused control.
Action selectAll(const char* role)
{
    return {Action::Kind::shortcut, 0, {}, ActionKind::shortcut, QString::fromUtf8(role), std::nullopt,
            QStringLiteral("Press Ctrl+A")};
}

class CaptureEndToEndTest : public test::FixtureAppTest {
protected:
    void SetUp() override
    {
        test::FixtureAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        test::storeLanguageChoice(QStringLiteral("en"));
        ASSERT_TRUE(library.isValid() && diagnostics.isValid());
    }

    // The storage check before a start wants an hour of movie to fit; the free space of the shared
    // machine's disk is no input of these tests.
    QStringList driverArguments() const
    {
        return {QStringLiteral("--library"),    library.path(), QStringLiteral("--diagnostics"), diagnostics.path(),
                QStringLiteral("--free-space"), QString::number(100LL << 30)};
    }

    // Points at the place as a hand does and clicks.
    void clickAt(QPointF point)
    {
        input.moveTo(point + QPointF(15, 10));
        test::pause(30ms);
        input.moveTo(point);
        test::pause(700ms); // resting, as a hand does before it presses, long enough to be read
        input.click(point);
    }

    // Waits until the capture has written one more step, then takes the pointer off the controls,
    // so that it rests on none (which would make a hover step).
    bool stepRecorded(CaptureDriver& driver)
    {
        for (;;) {
            const std::optional<QString> count = driver.waitFor(QStringLiteral("steps "));
            if (!count)
                return false;
            if (count->toInt() > steps) {
                steps = count->toInt();
                input.moveTo(offTheWindows);
                return true;
            }
        }
    }

    // Pictures go to the cloud service and the after-capture pass proposes marks.
    QStringList visualCloudArguments(const test::ScriptedHttpServer& cloud) const
    {
        return driverArguments() << QStringLiteral("--cloud") << cloud.url(QStringLiteral("/v1")).toString()
                                 << QStringLiteral("--visual") << QStringLiteral("--redaction");
    }

    // Starts a capture of the fixture, clicks the field as its first step and types the text: the
    // capture's session.
    std::optional<QString> capturingTyped(CaptureDriver& driver, const QString& field, const QString& text)
    {
        if (!driver.waitFor(QStringLiteral("ready")))
            return std::nullopt;
        const std::optional<QString> id = driver.start(QStringLiteral("actionDriven activeWindow"));
        if (!id)
            return std::nullopt;
        clickAt(centreOf(field));
        if (!stepRecorded(driver))
            return std::nullopt;
        input.type(text);
        return id;
    }

    // Starts a capture of the fixture and clicks Save as its first step: the capture's session.
    std::optional<QString> capturingClickOnSave(CaptureDriver& driver)
    {
        if (!driver.waitFor(QStringLiteral("ready")))
            return std::nullopt;
        const std::optional<QString> id = driver.start(QStringLiteral("actionDriven activeWindow"));
        if (!id)
            return std::nullopt;
        clickAt(centreOf("saveButton"));
        if (!stepRecorded(driver))
            return std::nullopt;
        EXPECT_TRUE(app->waitForLine("clicked saveButton"));
        return id;
    }

    // Finishes a capture of one step and waits for the work after it (which ends before the
    // driver does): that step as stored.
    std::optional<CaptureStep> onlyStepFinished(CaptureDriver& driver, const QString& id)
    {
        driver.send(QStringLiteral("finish"));
        EXPECT_EQ(driver.waitFor(QStringLiteral("finished ")), id + QStringLiteral(" 1"));
        EXPECT_EQ(driver.waitFor(QStringLiteral("enriched "), 180s), id);
        const std::optional<CaptureSession> session = storedSession();
        EXPECT_TRUE(session && session->steps.size() == 1u);
        return session && session->steps.size() == 1u ? std::optional(session->steps.front()) : std::nullopt;
    }

    // Clicks Save as the third step, finishes the capture and waits for the work after it: the
    // stored session of three steps.
    std::optional<CaptureSession> savedAndEnriched(CaptureDriver& driver, const QString& id)
    {
        clickAt(centreOf("saveButton"));
        if (!stepRecorded(driver))
            return std::nullopt;
        EXPECT_TRUE(app->waitForLine("clicked saveButton"));
        driver.send(QStringLiteral("finish"));
        EXPECT_EQ(driver.waitFor(QStringLiteral("finished ")), id + QStringLiteral(" 3"));
        EXPECT_EQ(driver.waitFor(QStringLiteral("enriched "), 180s), id);
        const std::optional<CaptureSession> session = storedSession();
        EXPECT_TRUE(session && session->steps.size() == 3u);
        return session && session->steps.size() == 3u ? session : std::nullopt;
    }

    // The one session of the library.
    std::optional<CaptureSession> storedSession() const
    {
        const std::vector<CaptureSession> sessions = SessionStore(library.path()).loadAll();
        EXPECT_EQ(sessions.size(), 1u);
        return sessions.size() == 1 ? std::optional(sessions.front()) : std::nullopt;
    }

    QTemporaryDir library{test::isolatedHome() + QStringLiteral("/library-XXXXXX")};
    QTemporaryDir diagnostics{test::isolatedHome() + QStringLiteral("/diagnostics-XXXXXX")};
    int steps = 0;
};

// The words a picture shows, read at three times its size: a reading other than the sensitive-text
// pass's.
QString wordsIn(const QImage& picture)
{
    static const TesseractTextRecognizer reader(3);
    QString text;
    for (const RecognizedLine& line : reader.recognize(picture))
        text += line.text + u' ';
    return text;
}

// The words the screenshot shows inside a frame in screen points, by default the control's.
QString textInPicture(const SessionStore& store, const CaptureSession& session, const CaptureStep& step,
                      std::optional<QRectF> screenFrame = std::nullopt)
{
    const std::optional<QString> file = store.screenshotURL(session.id, step);
    const std::optional<QRectF> frame = screenFrame ? std::optional(step.frameInImage(*screenFrame)) : step.elementFrameInImage();
    if (!file || !frame)
        return {};
    return wordsIn(QImage(*file).copy(frame->toAlignedRect()));
}

// The pictures a request to the cloud service carries.
std::vector<QImage> picturesIn(const QByteArray& body)
{
    std::vector<QImage> pictures;
    static const QRegularExpression embedded(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
    for (auto match = embedded.globalMatch(QString::fromUtf8(body)); match.hasNext();)
        pictures.push_back(QImage::fromData(QByteArray::fromBase64(match.next().captured(1).toLatin1()), "PNG"));
    return pictures;
}

// The cloud service answers every request of a capture with an empty plan.
void answerWithEmptyPlans(test::ScriptedHttpServer& cloud)
{
    for (int answer = 0; answer < 30; ++answer)
        cloud.enqueueChat(QStringLiteral("{}"));
}

// Pictures were sent to the cloud service, and none shows the text.
void expectNoPictureSentShows(const test::ScriptedHttpServer& cloud, const QString& text)
{
    std::size_t pictures = 0;
    for (const auto& request : cloud.requests()) {
        for (const QImage& picture : picturesIn(request.body)) {
            ++pictures;
            EXPECT_FALSE(wordsIn(picture).contains(text, Qt::CaseInsensitive)) << "picture " << pictures;
        }
    }
    EXPECT_GT(pictures, 0u);
}

// Every step of a finished capture has its picture, a time inside the movie and, once enriched,
// the movie's frame from before its action.
void expectRecordedAndEnriched(const SessionStore& store, const CaptureSession& session)
{
    EXPECT_TRUE(session.isFinished);
    for (const CaptureStep& step : session.steps) {
        SCOPED_TRACE(step.title.toStdString());
        ASSERT_TRUE(step.screenshotFile);
        EXPECT_TRUE(QFile::exists(*store.screenshotURL(session.id, step)));
        ASSERT_TRUE(step.recordingTime);
        EXPECT_GE(*step.recordingTime, 0);
        EXPECT_LE(*step.recordingTime, session.recordingDuration.value_or(0));
        ASSERT_TRUE(step.visualEvidence && step.visualEvidence->before);
        EXPECT_TRUE(QFile::exists(*store.evidenceURL(session.id, step.visualEvidence->before->fileName)));
    }
}

// The movie plays from its start to its end.
void expectMoviePlays(const SessionStore& store, const CaptureSession& session)
{
    const std::optional<QString> movie = store.recordingURL(session);
    ASSERT_TRUE(movie);
    MovieFrameReader reader(*movie);
    EXPECT_NEAR(reader.duration(), session.recordingDuration.value_or(0), 0.2);
    int frames = 0;
    reader.read({0.1, reader.duration() / 2, reader.duration() - 0.1}, std::nullopt,
                [&](const MovieFrameReader::Frame& frame) { frames += frame.image.isNull() ? 0 : 1; });
    EXPECT_EQ(frames, 3);
    if (test::hasProgram(QStringLiteral("ffprobe"))) {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", *movie});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_NEAR(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(), reader.duration(), 0.2);
    }
}

TEST_F(CaptureEndToEndTest, ACaptureOnTheFixtureBecomesAFinishedGuideWithItsMovieAndEvidence)
{
    test::ScriptedHttpServer cloud;
    answerWithEmptyPlans(cloud);
    CaptureDriver driver(driverArguments() << QStringLiteral("--cloud") << cloud.url(QStringLiteral("/v1")).toString()
                                           << QStringLiteral("--redaction"));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("ready")));
    const std::optional<QString> id = driver.start(QStringLiteral("actionDriven activeWindow"));
    ASSERT_TRUE(id);

    // Three controls, a field typed into, a shortcut, and a password field.
    clickAt(centreOf("saveButton"));
    ASSERT_TRUE(stepRecorded(driver));
    EXPECT_TRUE(app->waitForLine("clicked saveButton"));
    // The check box's row is wider than the box and its text: aim at the text.
    const std::optional<QRectF> remember = app->rectOf("rememberCheckBox");
    ASSERT_TRUE(remember);
    clickAt(QPointF(remember->left() + 30, qRound(remember->center().y())));
    ASSERT_TRUE(stepRecorded(driver));
    clickAt(centreOf("openButton"));
    ASSERT_TRUE(stepRecorded(driver));
    clickAt(centreOf("nameField"));
    ASSERT_TRUE(stepRecorded(driver));
    input.type(typedName);
    ASSERT_TRUE(stepRecorded(driver)) << "the typing ends when the keys stop";
    input.tap(XK_a, {XK_Control_L});
    ASSERT_TRUE(stepRecorded(driver));
    clickAt(centreOf("passwordField"));
    ASSERT_TRUE(stepRecorded(driver));
    // No key in a password field reports text, so typing there makes no step.
    input.type(typedPassword);

    driver.send(QStringLiteral("finish"));
    ASSERT_EQ(driver.waitFor(QStringLiteral("finished ")), *id + QStringLiteral(" 7"));
    ASSERT_EQ(driver.waitFor(QStringLiteral("enriched "), 180s), *id);

    const SessionStore store(library.path());
    const std::optional<CaptureSession> session = storedSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(uuidText(session->id), *id);
    EXPECT_TRUE(session->isFinished);
    ASSERT_EQ(session->steps.size(), 7u);

    const struct {
        ActionKind kind;
        const char* role;
        const char* label; // none for a key combination, which names no control
        const char* title;
    } expected[] = {
        {ActionKind::click, "AXButton", "Save Report", "Click “Save Report”"},
        {ActionKind::click, "AXCheckBox", "Remember me", "Check “Remember me”"},
        {ActionKind::click, "AXButton", "Open", "Click “Open”"},
        {ActionKind::click, "AXTextField", "Name:", "Click “Name:”"},
        {ActionKind::typing, "AXTextField", "Name:", "Type in “Name:”"},
        {ActionKind::shortcut, "AXTextField", nullptr, "Press Ctrl+A"},
        {ActionKind::click, "AXTextField", "Password:", "Click “Password:”"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CaptureStep& step = session->steps[i];
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.kind, expected[i].kind);
        EXPECT_EQ(step.target.role, QString::fromUtf8(expected[i].role));
        EXPECT_EQ(step.target.label,
                  expected[i].label ? std::optional(QString::fromUtf8(expected[i].label)) : std::nullopt);
        EXPECT_EQ(step.title, QString::fromUtf8(expected[i].title));
    }
    expectRecordedAndEnriched(store, *session);
    // The pictures show the controls acted on.
    for (const std::size_t i : {0, 1, 2}) {
        const QString label = QString::fromUtf8(expected[i].label);
        EXPECT_TRUE(textInPicture(store, *session, session->steps[i]).contains(label, Qt::CaseInsensitive)) << label.toStdString();
    }
    // The password field is proposed for redaction.
    const auto proposed = [](const CaptureStep& step) {
        return std::any_of(step.annotations.begin(), step.annotations.end(),
                           [](const Annotation& mark) { return mark.requiresPrivacyReview; });
    };
    EXPECT_TRUE(proposed(session->steps[6]));

    expectMoviePlays(store, *session);

    // What the fields hold never left them: not in the guide, not in what the cloud service got.
    ASSERT_FALSE(cloud.requests().empty());
    const QByteArray manifest = test::readAll(store.manifestURL(session->id));
    for (const QString& typed : {typedName, typedPassword}) {
        EXPECT_FALSE(manifest.contains(typed.toUtf8())) << typed.toStdString();
        for (const auto& request : cloud.requests())
            EXPECT_FALSE(request.body.contains(typed.toUtf8())) << typed.toStdString();
    }
}

// However the accessibility library is linked (scripts/test-with-symbolic-atspi.sh links it as Ubuntu
// does), the window thread serves none of its connections, and the controls are still named.
TEST_F(CaptureEndToEndTest, TheWindowThreadServesNoneOfTheAccessibilityLibrarysConnections)
{
    CaptureDriver driver(driverArguments());
    const std::optional<QString> id = capturingClickOnSave(driver);
    ASSERT_TRUE(id);
    driver.send(QStringLiteral("sources"));
    EXPECT_EQ(driver.waitFor(QStringLiteral("window-thread sources ")), QStringLiteral("0"));
    const std::optional<CaptureStep> step = onlyStepFinished(driver, *id);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->target.label, std::optional(QStringLiteral("Save Report")));
}

// Where the accessibility library cannot be kept off the window thread it is not connected: a click
// is a step all the same, named by its application and window.
TEST_F(CaptureEndToEndTest, WithTheAccessibilityLibraryUnconnectedAClickIsStillAStep)
{
    CaptureDriver driver(driverArguments() << QStringLiteral("--unconnected-accessibility"));
    const std::optional<QString> id = capturingClickOnSave(driver);
    ASSERT_TRUE(id);
    const std::optional<CaptureStep> step = onlyStepFinished(driver, *id);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->target.label, std::nullopt);
    EXPECT_EQ(step->target.role, std::nullopt);
    ASSERT_TRUE(step->target.appName);
    EXPECT_TRUE(step->target.windowTitle && !step->target.windowTitle->isEmpty());
    EXPECT_TRUE(step->title.contains(*step->target.appName)) << step->title.toStdString();
    EXPECT_TRUE(step->screenshotFile);
}

TEST_F(CaptureEndToEndTest, EveryPictureOfAFormHidesItsPasswordFieldAlsoOnceItShowsItsText)
{
    test::ScriptedHttpServer cloud;
    answerWithEmptyPlans(cloud);
    CaptureDriver driver(visualCloudArguments(cloud));
    const std::optional<QString> id = capturingTyped(driver, "passwordField", typedPassword);
    ASSERT_TRUE(id);
    // The password is made to show, and the form is saved.
    const std::optional<QRectF> show = app->rectOf("showPasswordCheckBox");
    ASSERT_TRUE(show);
    clickAt(QPointF(show->left() + 30, qRound(show->center().y())));
    ASSERT_TRUE(stepRecorded(driver));
    const std::optional<CaptureSession> session = savedAndEnriched(driver, *id);
    ASSERT_TRUE(session);
    const std::optional<QRectF> field = app->rectOf("passwordField");
    ASSERT_TRUE(field);

    // The last picture as taken shows the password; every picture has the field covered.
    EXPECT_TRUE(textInPicture(SessionStore(library.path()), *session, session->steps[2], *field)
                    .contains(typedPassword, Qt::CaseInsensitive))
        << "the field shows its text";
    for (const CaptureStep& step : session->steps) {
        SCOPED_TRACE(step.title.toStdString());
        const QRectF fieldInPicture = step.frameInImage(*field).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(std::any_of(step.annotations.begin(), step.annotations.end(), [&](const Annotation& mark) {
            return mark.kind == AnnotationKind::redaction && mark.frame().contains(fieldInPicture);
        }));
    }
    expectNoPictureSentShows(cloud, typedPassword);
}

// A key typed into an ordinary field, which no mark covers while the capture runs: no picture the
// cloud service gets, in the live requests or the final one, shows it.
TEST_F(CaptureEndToEndTest, AKeyTypedIntoAnOrdinaryFieldIsReadableInNoPictureTheCloudServiceGets)
{
    test::ScriptedHttpServer cloud;
    answerWithEmptyPlans(cloud);
    CaptureDriver driver(visualCloudArguments(cloud));
    const std::optional<QString> id = capturingTyped(driver, "nameField", typedKey);
    ASSERT_TRUE(id);
    ASSERT_TRUE(stepRecorded(driver)) << "the typing ends when the keys stop";
    const std::optional<CaptureSession> session = savedAndEnriched(driver, *id);
    ASSERT_TRUE(session);
    const std::optional<QRectF> field = app->rectOf("nameField");
    ASSERT_TRUE(field);

    EXPECT_TRUE(textInPicture(SessionStore(library.path()), *session, session->steps[2], *field)
                    .contains(keyValue, Qt::CaseInsensitive))
        << "the last picture as taken shows the key";
    expectNoPictureSentShows(cloud, keyValue);
}

// The program ends (killed) as soon as the capture is finished, before the work after it has run:
// the stored guide already has its marks over the password field, and the pictures every export
// writes (HTML, Markdown and PDF take the same composed pictures) do not show the password that was
// made to show.
TEST_F(CaptureEndToEndTest, AGuideWhoseWorkAfterTheCaptureNeverRanExportsNoPassword)
{
    QString finished;
    {
        CaptureDriver driver(driverArguments() << QStringLiteral("--redaction"));
        ASSERT_TRUE(driver.waitFor(QStringLiteral("ready")));
        ASSERT_TRUE(driver.start(QStringLiteral("actionDriven activeWindow")));
        clickAt(centreOf("passwordField"));
        ASSERT_TRUE(stepRecorded(driver));
        input.type(typedPassword);
        const std::optional<QRectF> show = app->rectOf("showPasswordCheckBox");
        ASSERT_TRUE(show);
        clickAt(QPointF(show->left() + 30, qRound(show->center().y())));
        ASSERT_TRUE(stepRecorded(driver));
        clickAt(centreOf("saveButton"));
        ASSERT_TRUE(stepRecorded(driver));
        driver.send(QStringLiteral("finish"));
        ASSERT_TRUE(driver.waitFor(QStringLiteral("finished ")));
        driver.kill();
    }

    const SessionStore store(library.path());
    const std::optional<CaptureSession> session = storedSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(session->steps.size(), 3u);
    const std::optional<QRectF> field = app->rectOf("passwordField");
    ASSERT_TRUE(field);
    EXPECT_TRUE(textInPicture(store, *session, session->steps[2], *field).contains(typedPassword, Qt::CaseInsensitive))
        << "the last picture as taken shows the password";
    const ExportPlan plan(*session, store, {.quality = ImageQuality::high});
    for (const CaptureStep& step : session->steps) {
        SCOPED_TRACE(step.title.toStdString());
        const QRectF fieldInPicture = step.frameInImage(*field).adjusted(1, 1, -1, -1);
        EXPECT_TRUE(std::any_of(step.annotations.begin(), step.annotations.end(), [&](const Annotation& mark) {
            return mark.kind == AnnotationKind::redaction && mark.requiresPrivacyReview
                && mark.frame().contains(fieldInPicture);
        })) << "marked when the step was made";
        const std::optional<QImage> exported = plan.composedImage(step);
        ASSERT_TRUE(exported);
        EXPECT_FALSE(wordsIn(*exported).contains(typedPassword, Qt::CaseInsensitive));
    }
}

TEST_F(CaptureEndToEndTest, AKilledCaptureLeavesADraftWithAReadableMovieThatTheNextLaunchReports)
{
    QString draft;
    {
        CaptureDriver driver(driverArguments());
        ASSERT_TRUE(driver.waitFor(QStringLiteral("ready")));
        const std::optional<QString> id = driver.start(QStringLiteral("screenRecording fullScreen"));
        ASSERT_TRUE(id);
        draft = *id;
        clickAt(centreOf("saveButton"));
        ASSERT_TRUE(stepRecorded(driver));
        const QString movie = SessionStore(library.path()).recordingURL(QUuid::fromString(draft), QStringLiteral("recording.mov"));
        // Killed once some of the movie is whole on disk.
        ASSERT_TRUE(test::waitUntil([&] { return test::completeBoxes(movie).count("mdat") >= 1; }, 60s));
        driver.kill();
    }

    const std::optional<CaptureSession> session = storedSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(uuidText(session->id), draft);
    EXPECT_FALSE(session->isFinished) << "a draft";
    EXPECT_EQ(session->mode, CaptureMode::screenRecording);
    EXPECT_EQ(session->recordingFile, QStringLiteral("recording.mov"));
    MovieFrameReader reader(*SessionStore(library.path()).recordingURL(*session));
    EXPECT_GT(reader.duration(), 0);
    int frames = 0;
    reader.read({reader.duration() / 2}, std::nullopt, [&](const MovieFrameReader::Frame&) { ++frames; });
    EXPECT_EQ(frames, 1);

    CaptureDriver next(driverArguments());
    EXPECT_EQ(next.waitFor(QStringLiteral("previous ")), QStringLiteral("capturing ") + draft);
    EXPECT_TRUE(next.waitFor(QStringLiteral("ready")));
}

TEST_F(CaptureEndToEndTest, StepsOnAProgramNobodyHereWroteNameTheControlsAsAUserWould)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("gtk3-widget-factory")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    app->quit();
    OutsideApplication factory(QStringLiteral("gtk3-widget-factory"), {});
    const QString program = QStringLiteral("gtk3-widget-factory");
    ASSERT_TRUE(test::waitUntil(
        [&] { return test::accessibleBounds(program, ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")).has_value(); }, 60s));

    // Its three pages, through the switcher in its title bar. Its drop-down lists are left out: on
    // this desktop the list of one is sometimes no longer in the accessibility tree of the capture
    // while its window still shows, so the item chosen cannot be named.
    Action box = click(ATSPI_ROLE_CHECK_BOX, "checkbutton", "AXCheckBox", "checkbutton", "Check “checkbutton”");
    box.at = {0.1, 0.5}; // the box, not the space beside its text
    const std::vector<Action> actions{
        box,
        click(ATSPI_ROLE_RADIO_BUTTON, "radiobutton", "AXRadioButton", "radiobutton", "Choose “radiobutton”"),
        click(ATSPI_ROLE_TOGGLE_BUTTON, "togglebutton", "AXCheckBox", "togglebutton", "Check “togglebutton”"),
        click(ATSPI_ROLE_TABLE_CELL, "Otto", "AXCell", "Otto", "Choose “Otto”"),
        click(ATSPI_ROLE_PAGE_TAB, "page 2", "AXRadioButton", "page 2", "Open “page 2”"),
        click(ATSPI_ROLE_RADIO_BUTTON, "Page 2", "AXRadioButton", "Page 2", "Choose “Page 2”"),
        click(ATSPI_ROLE_PUSH_BUTTON, "New", "AXButton", "New", "Click “New”"),
        click(ATSPI_ROLE_PUSH_BUTTON, "Save", "AXButton", "Save", "Click “Save”"),
        click(ATSPI_ROLE_PUSH_BUTTON, "Add item", "AXButton", "Add item", "Click “Add item”"),
        click(ATSPI_ROLE_PUSH_BUTTON, "Refresh", "AXButton", "Refresh", "Click “Refresh”"),
        click(ATSPI_ROLE_RADIO_BUTTON, "Page 3", "AXRadioButton", "Page 3", "Choose “Page 3”"),
        click(ATSPI_ROLE_TABLE_CELL, "Charlemagne", "AXCell", "Charlemagne", "Choose “Charlemagne”"),
        click(ATSPI_ROLE_TEXT, "Color Name", "AXTextField", "Color Name", "Click “Color Name”"),
        typing("AXTextField", "Color Name", "Type in “Color Name”"),
        selectAll("AXTextField"),
        click(ATSPI_ROLE_PAGE_TAB, "Page 4", "AXRadioButton", "Page 4", "Open “Page 4”"),
        click(ATSPI_ROLE_RADIO_BUTTON, "Page 1", "AXRadioButton", "Page 1", "Choose “Page 1”"),
    };

    test::ScriptedHttpServer cloud;
    for (int answer = 0; answer < 40; ++answer)
        cloud.enqueueChat(QStringLiteral("{}"));
    CaptureDriver driver(driverArguments() << QStringLiteral("--cloud") << cloud.url(QStringLiteral("/v1")).toString());
    ASSERT_TRUE(driver.waitFor(QStringLiteral("ready")));
    ASSERT_TRUE(driver.start(QStringLiteral("actionDriven activeWindow")));
    std::vector<QString> problems(actions.size());
    std::vector<int> stepOfAction(actions.size(), -1);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& action = actions[i];
        if (action.kind == Action::Kind::type) {
            input.type(typedName);
        } else if (action.kind == Action::Kind::shortcut) {
            input.tap(XK_a, {XK_Control_L});
        } else {
            // Found where it stays: pages slide in and lists unfold before they settle.
            std::optional<QRectF> bounds;
            std::optional<QRectF> previous;
            const bool found = test::waitUntil(
                [&] {
                    previous = std::exchange(bounds, test::accessibleBounds(program, action.atspiRole, action.name));
                    return bounds && bounds == previous;
                },
                20s);
            if (!found) {
                problems[i] = QStringLiteral("not found on the accessibility bus");
                continue;
            }
            clickAt(QPointF(qRound(bounds->left() + bounds->width() * action.at.x()),
                            qRound(bounds->top() + bounds->height() * action.at.y())));
        }
        if (stepRecorded(driver))
            stepOfAction[i] = steps - 1;
        else
            problems[i] = QStringLiteral("no step");
    }
    driver.send(QStringLiteral("finish"));
    ASSERT_TRUE(driver.waitFor(QStringLiteral("enriched "), 180s));
    const std::optional<CaptureSession> session = storedSession();
    ASSERT_TRUE(session);

    int right = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& action = actions[i];
        if (stepOfAction[i] >= 0 && std::size_t(stepOfAction[i]) < session->steps.size()) {
            const CaptureStep& step = session->steps[std::size_t(stepOfAction[i])];
            if (step.kind == action.stepKind && step.target.role == action.role && step.target.label == action.label
                && step.title == action.title)
                ++right;
            else
                problems[i] = QStringLiteral("described as ") + toString(step.kind) + u' '
                              + step.target.role.value_or(QStringLiteral("-")) + QStringLiteral(" “")
                              + step.target.label.value_or(QStringLiteral("-")) + QStringLiteral("” ") + step.title;
        }
        EXPECT_TRUE(problems[i].isEmpty()) << action.title.toStdString() << ": " << problems[i].toStdString();
    }
    RecordProperty("described_correctly", right);
    RecordProperty("actions", int(actions.size()));
    std::printf("described correctly: %d of %zu\n", right, actions.size());

    const SessionStore store(library.path());
    expectRecordedAndEnriched(store, *session);
    expectMoviePlays(store, *session);
    // The pictures show the controls acted on.
    for (std::size_t i = 0; i < 3; ++i) {
        if (stepOfAction[i] < 0 || std::size_t(stepOfAction[i]) >= session->steps.size())
            continue;
        EXPECT_TRUE(textInPicture(store, *session, session->steps[std::size_t(stepOfAction[i])])
                        .contains(*actions[i].label, Qt::CaseInsensitive))
            << actions[i].label->toStdString();
    }

    // What was typed into the field never left it.
    ASSERT_FALSE(cloud.requests().empty());
    for (const auto& request : cloud.requests())
        EXPECT_FALSE(request.body.contains(typedName.toUtf8()));
}

} // namespace
} // namespace qv
