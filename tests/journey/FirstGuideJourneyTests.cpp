// A new user's first guide, the whole program end to end: the real quillora executable with a home
// of its own on the headless desktop, driven with real input at controls found over the
// accessibility bus, and what it leaves on disk read back as another program would.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "JourneyChecks.h"
#include "PendingEnrichments.h"
#include "ProgramDriver.h"
#include "PDFReadBack.h"
#include "RunningProgram.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "linux/X11WindowSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <csignal>
#include <cstdio>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString program = QStringLiteral("quillora");
const QString exampleName = QStringLiteral("Example: Create a new project");
const QString factoryName = QStringLiteral("gtk3-widget-factory");
// The title a step is renamed to, and the words a redaction must hide in every export.
const QString renamedTitle = QStringLiteral("Open the project form");
const QString hiddenWords = QStringLiteral("New Project");
const QString typed = QStringLiteral("zebra");
const QString password = QStringLiteral("hunter");

// A rectangle of the step picture, as fractions of its size, from where a drag begins to where it ends.
struct CanvasSpan {
    QPointF from;
    QPointF to;
};

class FirstGuideJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = test::desktopUnavailableReason(true);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(folder.isValid());
        home = folder.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Documents")));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Downloads")));
        test::installFolderViewer(home, shownFolders());
        driver.emplace(input, sessionsFolder());
    }

    void TearDown() override
    {
        if (running && HasFailure())
            std::fprintf(stderr, "--- what quillora wrote to its error output:\n%s\n",
                         running->errorOutputTail().toUtf8().constData());
    }

    void start()
    {
        running = std::make_unique<test::RunningProgram>(home, folder.filePath(QStringLiteral("quillora.log")));
        ASSERT_TRUE(running->isRunning());
    }

    // Starts gtk3-widget-factory and a capture of its window from the library, with its window in
    // front.
    void startCaptureOfTheFactory(test::ServiceProcess& factory)
    {
        ASSERT_TRUE(factory.start(factoryName, {}, QProcessEnvironment::systemEnvironment()))
            << factory.failure().toStdString();
        const auto checkBox = [] {
            const std::optional<QRectF> bounds
                = test::accessibleBounds(factoryName, ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton"));
            return bounds ? std::optional(bounds->center()) : std::nullopt;
        };
        ASSERT_TRUE(test::waitUntil([&] { return checkBox().has_value(); }, test::ProgramDriver::shownTimeout));
        ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Gtk3-widget-factory, ")));
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(factoryName, checkBox));
    }

    // Finishes the capture with its hot key: whether its guide is then stored as finished in time.
    bool finishCaptureByHotKey(std::chrono::milliseconds timeout)
    {
        test::ProgramDriver::pressCaptureHotKey();
        return !HasFatalFailure() && test::waitUntil(
                                         [&] {
                                             const std::optional<CaptureSession> guide = storedGuide();
                                             return guide && guide->isFinished;
                                         },
                                         timeout);
    }

    // Waits for a file to appear and stop growing.
    static bool waitForFile(const QString& path, std::chrono::milliseconds timeout = 120s)
    {
        qint64 size = -1;
        return test::waitUntil(
            [&] {
                const qint64 now = QFileInfo(path).size();
                return QFileInfo::exists(path) && now > 0 && std::exchange(size, now) == now;
            },
            timeout);
    }

    // The one guide of the library, as stored.
    std::optional<CaptureSession> storedGuide() const
    {
        const std::vector<CaptureSession> sessions = driver->storedGuides();
        return sessions.size() == 1 ? std::optional(sessions.front()) : std::nullopt;
    }

    // Waits until the stored guide's first step holds these marks, in this order.
    bool firstStepHoldsMarks(const std::vector<AnnotationKind>& kinds)
    {
        return test::waitUntil(
            [&] {
                const std::optional<CaptureSession> guide = storedGuide();
                if (!guide || guide->steps.empty())
                    return false;
                std::vector<AnnotationKind> stored;
                for (const Annotation& mark : guide->steps.front().annotations)
                    stored.push_back(mark.kind);
                return stored == kinds;
            },
            30s);
    }

    // A point of the step picture, as fractions of its size.
    QPointF onCanvas(double x, double y)
    {
        const std::optional<test::AccessibleElement> canvas
            = driver->waitFor(ATSPI_ROLE_FILLER, QStringLiteral("Step picture"));
        if (!canvas)
            return {};
        const QRectF bounds = *canvas->bounds;
        return QPointF(qRound(bounds.left() + bounds.width() * x), qRound(bounds.top() + bounds.height() * y));
    }

    void drawWith(const QString& tool, QPointF from, QPointF to)
    {
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_RADIO_BUTTON, tool));
        ASSERT_TRUE(driver->waitFor(
            ATSPI_ROLE_RADIO_BUTTON,
            [&](const test::AccessibleElement& element) { return element.name == tool && element.checked; }, tool));
        input.drag(from, to);
    }

    // The first step renamed, a box drawn and its picture redacted where `redaction` says; the
    // redaction taken back and made again.
    void editFirstStep(CanvasSpan redaction)
    {
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_TEXT, QStringLiteral("Title")));
        input.tap(XK_a, {XK_Control_L});
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::type(renamedTitle));
        input.tap(XK_Tab);
        ASSERT_TRUE(waitForStep(1, renamedTitle));

        ASSERT_NO_FATAL_FAILURE(drawWith(QStringLiteral("Rectangle"), onCanvas(0.45, 0.75), onCanvas(0.75, 0.85)));
        ASSERT_TRUE(firstStepHoldsMarks({AnnotationKind::rectangle}));
        ASSERT_NO_FATAL_FAILURE(drawWith(QStringLiteral("Redaction"), onCanvas(redaction.from.x(), redaction.from.y()),
                                         onCanvas(redaction.to.x(), redaction.to.y())));
        ASSERT_TRUE(firstStepHoldsMarks({AnnotationKind::rectangle, AnnotationKind::redaction}));

        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Undo")));
        EXPECT_TRUE(firstStepHoldsMarks({AnnotationKind::rectangle})) << "undo takes the redaction back";
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Redo")));
        ASSERT_TRUE(firstStepHoldsMarks({AnnotationKind::rectangle, AnnotationKind::redaction}))
            << "redo makes it again";
        const std::optional<CaptureSession> guide = storedGuide();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->steps.front().title, renamedTitle);
    }

    // The one document of this kind the journey saved in Documents; empty while there is none.
    QString document(const char* extension) const
    {
        const QDir documents(home + QStringLiteral("/Documents"));
        const QStringList found
            = documents.entryList({QStringLiteral("*.") + QString::fromLatin1(extension)}, QDir::Files);
        return found.size() == 1 ? documents.filePath(found.front()) : QString();
    }

    // Waits for the document of this kind to be saved in full.
    bool waitForDocument(const char* extension)
    {
        return test::waitUntil([&] { return !document(extension).isEmpty(); }, 120s)
            && waitForFile(document(extension));
    }

    // How many redactions the guide proposes (the library's one guide, else the one with that id).
    std::size_t proposedRedactions(std::optional<QUuid> guideID = std::nullopt)
    {
        const std::optional<CaptureSession> guide
            = guideID ? std::optional(SessionStore(sessionsFolder()).load(*guideID)) : storedGuide();
        std::size_t count = 0;
        for (const CaptureStep& step : guide ? guide->steps : std::vector<CaptureStep>())
            count += step.pendingPrivacyRedactions().size();
        return count;
    }

    // The redactions the guide proposes (the library's one guide, else the one with that id), each
    // confirmed from the export sheet's review as its author does: until then the sheet exports
    // nothing. The sheet is opened unless it is shown.
    void confirmProposedRedactions(bool sheetShown = false, std::optional<QUuid> guideID = std::nullopt)
    {
        const auto pending = [&] { return proposedRedactions(guideID); };
        if (!sheetShown) {
            ASSERT_NO_FATAL_FAILURE(pressToolbarExport());
        }
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Review")));
        while (const std::size_t left = pending()) {
            ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Confirm and Go to Next")));
            ASSERT_TRUE(test::waitUntil([&] { return pending() < left; }, 30s)) << left << " awaiting review";
        }
    }

    void pressToolbarExport()
    {
        const std::optional<test::AccessibleElement> toolbarExport = driver->waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && !element.description.isEmpty();
            },
            QStringLiteral("the toolbar's Export"));
        ASSERT_TRUE(toolbarExport);
        input.click(test::ProgramDriver::centre(*toolbarExport->bounds));
    }

    // The guide written as each format, through the export sheet and the save dialog.
    void exportDocuments()
    {
        for (const auto& [format, extension] :
             {std::pair{"PDF", "pdf"}, std::pair{"Markdown", "md"}, std::pair{"HTML", "html"}}) {
            SCOPED_TRACE(format);
            ASSERT_NO_FATAL_FAILURE(chooseInExportSheet(QString::fromLatin1(format)));
            ASSERT_NO_FATAL_FAILURE(saveExport(QString::fromLatin1(format), extension));
        }
    }

    // The export sheet opened from the toolbar, the format chosen and the sheet's Export pressed.
    void chooseInExportSheet(const QString& format)
    {
        ASSERT_NO_FATAL_FAILURE(pressToolbarExport());
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_RADIO_BUTTON, format));
        ASSERT_TRUE(driver->waitFor(
            ATSPI_ROLE_RADIO_BUTTON,
            [&](const test::AccessibleElement& element) { return element.name == format && element.checked; }, format));
        // The sheet's own Export, which the sheet's new height may have moved.
        const std::optional<test::AccessibleElement> sheetExport = driver->waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && element.description.isEmpty();
            },
            QStringLiteral("the sheet's Export"));
        ASSERT_TRUE(sheetExport);
        input.click(test::ProgramDriver::centre(*sheetExport->bounds));
    }

    // The save dialog of an export answered with its suggested name, and the export written.
    void saveExport(const QString& format, const char* extension)
    {
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_DIALOG, QStringLiteral("Export as ") + format));
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Save")));
        ASSERT_TRUE(waitForFocusedField());
        input.tap(XK_Return);
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_LABEL, QStringLiteral("Export Complete"), 120s));
        ASSERT_TRUE(waitForDocument(extension));
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Done")));
        ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_LABEL, QStringLiteral("Export Complete")));
    }

    // A file dialog's name field once it has the keyboard: only then do typed keys and Return reach it.
    bool waitForFocusedField()
    {
        return driver
            ->waitFor(
                ATSPI_ROLE_TEXT,
                [](const test::AccessibleElement& element) {
                    return element.name == QStringLiteral("File name:") && element.focused;
                },
                QStringLiteral("the dialog's focused file name field"))
            .has_value();
    }

    // A row of the step list, named by its number and title (its marks follow).
    std::optional<test::AccessibleElement> waitForStep(std::size_t number, const QString& title)
    {
        const QString name = QString::number(number) + QStringLiteral(", ") + title;
        return driver->waitFor(
            ATSPI_ROLE_LIST_ITEM,
            [&](const test::AccessibleElement& element) {
                return element.name == name || element.name.startsWith(name + QStringLiteral(", "));
            },
            name);
    }

    std::optional<test::AccessibleElement> waitForCard()
    {
        return driver->waitFor(
            ATSPI_ROLE_LIST_ITEM,
            [&](const test::AccessibleElement& element) {
                return element.name.startsWith(guideName + QStringLiteral(", "));
            },
            QStringLiteral("the guide's card"));
    }

    // The guide's editor closed, then opened again from its card with the renamed step, and closed.
    void closeAndReopen()
    {
        ASSERT_TRUE(running->closeWindow(guideName));
        ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_FRAME, guideName));
        const std::optional<test::AccessibleElement> card = waitForCard();
        ASSERT_TRUE(card);
        input.doubleClick(test::ProgramDriver::centre(*card->bounds));
        ASSERT_TRUE(waitForStep(1, renamedTitle));
        ASSERT_TRUE(running->closeWindow(guideName));
        ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_FRAME, guideName));
    }

    // Chooses an entry of the guide's menu in the library with the keyboard (menus are not in the
    // accessibility tree while they show): `keys` from the top of the menu, then Return.
    void chooseFromCardMenu(std::initializer_list<unsigned long> keys)
    {
        const std::optional<test::AccessibleElement> card = waitForCard();
        ASSERT_TRUE(card);
        const QPointF pointer = test::ProgramDriver::centre(*card->bounds);
        input.click(pointer, 3);
        // The menu takes the keyboard once it shows: a popup of the program's beside the pointer, on
        // whichever side has room.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                for (const QPointF corner : {QPointF(6, 6), QPointF(-6, 6), QPointF(6, -6), QPointF(-6, -6)}) {
                    const auto hit = X11WindowSystem::shared().windowAt(pointer + corner);
                    if (hit && hit->isPopup && hit->window.processID == running->processID())
                        return true;
                }
                return false;
            },
            20s))
            << "the card's menu never showed";
        for (const unsigned long key : keys)
            input.tap(key);
        input.tap(XK_Return);
    }

    // The guide carried out as a project package, then deleted from the library.
    void exportPackageAndDelete()
    {
        ASSERT_NO_FATAL_FAILURE(chooseFromCardMenu({XK_Down, XK_Down, XK_Down, XK_Down, XK_Down}));
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_DIALOG, QStringLiteral("Export Project")));
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Save")));
        ASSERT_TRUE(waitForFocusedField());
        input.tap(XK_Return);
        ASSERT_TRUE(waitForDocument("quillora"));
        EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(shownFolders()); }, 30s))
            << "the package is shown in its folder";

        // Delete is the menu's last entry.
        ASSERT_NO_FATAL_FAILURE(chooseFromCardMenu({XK_Up}));
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_LABEL, QStringLiteral("No guides yet")));
        EXPECT_TRUE(QDir(sessionsFolder()).isEmpty(QDir::Dirs | QDir::NoDotAndDotDot));
    }

    // The package handed to the program, as a file manager opens it.
    void handOverPackage()
    {
        test::RunningProgram opener(home, folder.filePath(QStringLiteral("opener.log")), {document("quillora")});
        ASSERT_TRUE(opener.endsOnItsOwn(60s)) << "the second start hands the package over and ends";
    }

    // The package chosen with File › Import Project… (Ctrl+Shift+O) in the library window.
    void importPackageFromTheMenu()
    {
        // xdotool types a character the keyboard map lacks (the dash of the guide's name) by remapping a
        // key for a moment, which a busy program may read under the old map: the name typed is plain.
        const QString package = folder.filePath(QStringLiteral("first-guide.quillora"));
        ASSERT_TRUE(QFile::copy(document("quillora"), package));
        input.tap(XK_o, {XK_Control_L, XK_Shift_L});
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_DIALOG, QStringLiteral("Import Project")));
        // The dialog starts in its file name field; keys typed before the window manager has made the
        // dialog active would reach the library window instead.
        ASSERT_TRUE(waitForFocusedField());
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::type(package));
        input.tap(XK_Return);
    }

    // The imported guide is back in the library with its steps and marks, and opens in its editor.
    void checkImported(std::size_t stepCount)
    {
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, guideName));
        ASSERT_TRUE(waitForStep(1, renamedTitle));
        const std::optional<CaptureSession> imported = storedGuide();
        ASSERT_TRUE(imported);
        EXPECT_EQ(imported->steps.size(), stepCount);
        EXPECT_TRUE(firstStepHoldsMarks({AnnotationKind::rectangle, AnnotationKind::redaction}));
        ASSERT_TRUE(running->closeWindow(guideName));
        ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_FRAME, guideName));
        EXPECT_TRUE(waitForCard()) << "the library shows it again";
    }

    // What the exports hold: the titles, no script, a picture of every step; `checkPictures` then
    // reads each format's pictures, in the order of the document.
    void checkExports(const QStringList& titles, const std::function<void(const std::vector<QImage>&)>& checkPictures)
    {
        const QString pdfText = test::PDFReadBack::pageTexts(document("pdf")).join(u'\n');
        for (const QString& title : titles)
            EXPECT_TRUE(pdfText.contains(title)) << title.toStdString();
        const std::vector<QImage> pdfPictures
            = test::pdfPictures(document("pdf"), folder.filePath(QStringLiteral("pdf-pictures")));

        const QByteArray html = test::readAll(document("html"));
        EXPECT_EQ(test::activeContent(html), QStringList()) << "the page runs nothing";
        for (const QString& title : titles)
            EXPECT_TRUE(html.contains(title.toHtmlEscaped().toUtf8())) << title.toStdString();
        const std::vector<QImage> htmlPictures = test::embeddedPictures(html);

        const QString markdown = QString::fromUtf8(test::readAll(document("md")));
        std::vector<QImage> markdownPictureList;
        for (const QString& file : test::markdownPictures(markdown)) {
            const QString path = home + QStringLiteral("/Documents/") + QUrl::fromPercentEncoding(file.toUtf8());
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
            markdownPictureList.emplace_back(path);
        }

        for (const auto& [format, pictures] : {std::pair{"PDF", &pdfPictures}, std::pair{"HTML", &htmlPictures},
                                               std::pair{"Markdown", &std::as_const(markdownPictureList)}}) {
            SCOPED_TRACE(format);
            ASSERT_GE(pictures->size(), std::size_t(titles.size())) << "a picture of every step";
            for (const QImage& picture : *pictures)
                ASSERT_FALSE(picture.isNull());
            checkPictures(*pictures);
        }
    }

    // Whether the guide is still owed the work after its capture (its note is in the guide's folder).
    bool owesWorkAfterCapture(const QUuid& guideID) const
    {
        const std::vector<QUuid> owed = PendingEnrichments(SessionStore(sessionsFolder())).sessionIDs();
        return std::find(owed.begin(), owed.end(), guideID) != owed.end();
    }

    // The program started with its text recognition held back while the file `gate` exists (as on a
    // busy machine) records a key typed into the name field of a form titled `formTitle` and the
    // press on its Save button; the capture is finished with its hot key and the guide's editor
    // opens. `finished` is the finished guide, whose name is `guideName` then.
    void captureATypedKey(const QString& gate, const QString& formTitle, const QString& key,
                          std::optional<CaptureSession>& finished)
    {
        test::writeAll(gate, "held");
        running = test::RunningProgram::withTextRecognitionGate(home, folder.filePath(QStringLiteral("quillora.log")), gate);
        ASSERT_TRUE(running->isRunning());
        ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
        test::FixtureApp form({QStringLiteral("--title"), formTitle, QStringLiteral("--at"), QStringLiteral("80,120")});
        ASSERT_TRUE(form.isReady()) << form.failure().toStdString();
        ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(formTitle));
        const auto centreOf = [&](const QString& name) -> std::optional<QPointF> {
            const std::optional<QRectF> rect = form.rectOf(name);
            return rect ? std::optional(test::ProgramDriver::centre(*rect)) : std::nullopt;
        };
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(formTitle + QStringLiteral(" — Capture Fixture"),
                                                                  [&] { return centreOf(QStringLiteral("nameField")); }));
        const auto stepsMade = [&] {
            const std::optional<CaptureSession> draft = storedGuide();
            return draft ? draft->steps.size() : 0;
        };
        // As a hand does: it arrives, rests a moment and presses.
        const auto clickOn = [&](const QString& name) {
            const std::optional<QPointF> at = centreOf(name);
            ASSERT_TRUE(at) << name.toStdString();
            input.moveTo(*at);
            test::pause(700ms);
            input.click(*at);
        };
        ASSERT_NO_FATAL_FAILURE(clickOn(QStringLiteral("nameField")));
        ASSERT_TRUE(test::waitUntil([&] { return stepsMade() == 1; }, 30s));
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::type(key));
        ASSERT_TRUE(test::waitUntil([&] { return form.textOf(QStringLiteral("nameField")) == key; }, 10s));
        ASSERT_TRUE(test::waitUntil([&] { return stepsMade() == 2; }, 30s)) << "the typing makes a step";
        ASSERT_NO_FATAL_FAILURE(clickOn(QStringLiteral("saveButton")));
        ASSERT_TRUE(test::waitUntil([&] { return stepsMade() == 3; }, 30s));
        ASSERT_TRUE(finishCaptureByHotKey(120s)) << "the capture ends in a finished guide";
        finished = storedGuide();
        ASSERT_TRUE(finished);
        guideName = finished->name;
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, guideName)) << "the editor opens";
        form.quit();
    }

    // That no picture shows the text, as text recognition reads them.
    static void expectNoneShows(const std::vector<QImage>& pictures, const QString& text)
    {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const QString words = test::wordsIn(pictures[i]);
            EXPECT_FALSE(words.contains(text, Qt::CaseInsensitive))
                << "picture " << i + 1 << " shows " << text.toStdString() << ": " << words.toStdString();
        }
    }

    QString shownFolders() const { return folder.filePath(QStringLiteral("shown-folders")); }
    QString sessionsFolder() const { return home + QStringLiteral("/.local/share/Quillora/Sessions"); }

    QTemporaryDir folder{test::isolatedHome() + QStringLiteral("/journey-XXXXXX")};
    QString home;
    QString guideName; // the window title and card name of the journey's guide
    std::unique_ptr<test::RunningProgram> running;
    test::SyntheticInput input;
    std::optional<test::ProgramDriver> driver;
};

// The journey of a new user's first guide: onboarding, the empty library, a capture started from
// the library's capture sheet on a program nobody here wrote with eight actions (a check box, a
// button, a drop-down choice, a page, a field clicked, a shortcut and typing), the capture hot key to
// finish, the editor with a step naming each control, a step renamed, a box and a redaction with
// undo and redo, the three exports, the editor closed and reopened from the library, the project
// package carried out, the guide deleted and the package imported again through File › Import
// Project…. On disk: the movie plays, the exports hold the titles and no script, the redaction hides
// its picture in every export, and nothing of what was typed is stored anywhere under the home.
TEST_F(FirstGuideJourney, ANewUserCapturesEditsExportsAndCarriesTheirFirstGuide)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QElapsedTimer journey;
    journey.start();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
    EXPECT_TRUE(driver->isShowing(ATSPI_ROLE_LABEL, QStringLiteral("0 guides")));
    EXPECT_TRUE(QDir(sessionsFolder()).isEmpty());
    test::ServiceProcess factory;
    ASSERT_NO_FATAL_FAILURE(startCaptureOfTheFactory(factory));

    struct Action {
        int role = 0; // of the control clicked; 0 for keys
        QString name;
        QString title; // of its step
        QPointF at{0.5, 0.5}; // where in the control to press, as fractions of its size
    };
    const std::vector<Action> actions{
        {ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton"), QStringLiteral("Check “checkbutton”"), {0.1, 0.5}},
        {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton"), QStringLiteral("Check “togglebutton”")},
        {ATSPI_ROLE_COMBO_BOX, QStringLiteral("Left"), QStringLiteral("Expand “Left”")},
        {ATSPI_ROLE_MENU_ITEM, QStringLiteral("Right"), QStringLiteral("Choose “Right”")},
        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 3"), QStringLiteral("Choose “Page 3”")},
        {ATSPI_ROLE_TEXT, QStringLiteral("Color Name"), QStringLiteral("Click “Color Name”")},
        {0, QStringLiteral("ctrl+a"), QStringLiteral("Press Ctrl+A")},
        {0, typed, QStringLiteral("Type in “Color Name”")},
    };
    // The first check box that is on and can be switched off stands first among those of its name.
    const auto boundsOf = [&](const Action& action) -> std::optional<QRectF> {
        if (action.role != ATSPI_ROLE_CHECK_BOX)
            return test::accessibleBounds(factoryName, action.role, action.name);
        std::optional<QRectF> topmost;
        for (const test::AccessibleElement& box : test::showingElements(factoryName, action.role)) {
            if (box.name == action.name && !box.checked && box.bounds && (!topmost || box.bounds->top() < topmost->top()))
                topmost = box.bounds;
        }
        return topmost;
    };
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& action = actions[i];
        SCOPED_TRACE(action.title.toStdString());
        if (action.role == 0 && action.name == typed) {
            input.type(typed);
        } else if (action.role == 0) {
            input.tap(XK_a, {XK_Control_L});
        } else {
            // Found where it stays: pages slide in and lists unfold before they settle.
            std::optional<QRectF> bounds;
            std::optional<QRectF> previous;
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    previous = std::exchange(bounds, boundsOf(action));
                    return bounds && bounds == previous;
                },
                20s));
            const QPointF point(qRound(bounds->left() + bounds->width() * action.at.x()),
                                qRound(bounds->top() + bounds->height() * action.at.y()));
            input.moveTo(point);
            test::pause(700ms); // resting, as a hand does before it presses
            input.click(point);
        }
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const std::optional<CaptureSession> draft = storedGuide();
                return draft && draft->steps.size() == i + 1;
            },
            30s))
            << "the action makes a step";
    }
    ASSERT_TRUE(finishCaptureByHotKey(120s)) << "the capture ends in a finished guide";
    const std::optional<CaptureSession> guide = storedGuide();
    ASSERT_TRUE(guide);
    guideName = guide->name;
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, guideName)) << "the editor opens";
    QStringList titles;
    for (const CaptureStep& step : guide->steps)
        titles.append(step.title);
    ASSERT_EQ(guide->steps.size(), actions.size()) << titles.join(u'|').toStdString();
    for (std::size_t i = 0; i < actions.size(); ++i)
        EXPECT_TRUE(guide->steps[i].title.contains(actions[i].title)) << guide->steps[i].title.toStdString();
    // The editor lists every step, none skipped, by its number and title.
    QStringList rows;
    const bool listed = test::waitUntil(
        [&] {
            rows.clear();
            for (const test::AccessibleElement& element : test::showingElements(program, ATSPI_ROLE_LIST_ITEM))
                rows.append(element.name);
            for (std::size_t i = 0; i < guide->steps.size(); ++i) {
                const QString row = QString::number(i + 1) + QStringLiteral(", ") + guide->steps[i].title;
                if (std::none_of(rows.begin(), rows.end(), [&](const QString& name) { return name.startsWith(row); }))
                    return false;
            }
            return true;
        },
        test::ProgramDriver::shownTimeout);
    EXPECT_TRUE(listed) << rows.join(u'|').toStdString();
    const std::optional<QString> movie = SessionStore(sessionsFolder()).recordingURL(*guide);
    ASSERT_TRUE(movie);
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), *movie, QStringLiteral("-f"),
                  QStringLiteral("null"), QStringLiteral("-")});
    ASSERT_TRUE(decode.waitForFinished(120000));
    EXPECT_EQ(decode.exitCode(), 0) << "the movie plays: " << decode.readAllStandardError().toStdString();
    // Eight actions, each after a rest of its own.
    EXPECT_GE(test::movieSeconds(*movie), 8.0) << "the movie lasts the capture";
    // Done with the recorded program, whose window would otherwise lie over the library's cards.
    factory.stop();

    // The first step's picture shows the check box's name until the redaction covers the whole of it;
    // the second step's shows the toggle button's. Steps of one window show much the same words, so
    // the exports are read picture by picture.
    const QString firstShot = *SessionStore(sessionsFolder()).screenshotURL(guide->id, guide->steps[0]);
    const QString firstWords = test::wordsIn(QImage(firstShot));
    ASSERT_TRUE(firstWords.contains(QStringLiteral("checkbutton")))
        << "the picture shows the words at first: " << firstWords.toStdString();
    ASSERT_NO_FATAL_FAILURE(editFirstStep({{0.98, 0.98}, {0.02, 0.02}}));
    titles[0] = renamedTitle;
    // On a busy machine a step's password fields may not be known before the capture ends: the work
    // after it proposes to cover that step's picture, which its author reviews before exporting.
    EXPECT_TRUE(test::waitUntil([&] { return !owesWorkAfterCapture(guide->id); }, 300s)) << "the work is done";
    if (const std::size_t proposed = proposedRedactions()) {
        RecordProperty("redactions_reviewed", int(proposed));
        ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions());
    }
    ASSERT_NO_FATAL_FAILURE(exportDocuments());
    ASSERT_NO_FATAL_FAILURE(closeAndReopen());
    ASSERT_NO_FATAL_FAILURE(exportPackageAndDelete());
    ASSERT_NO_FATAL_FAILURE(importPackageFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(checkImported(actions.size()));

    const std::optional<qint64> peak = running->peakResidentBytes();
    // Once the program has ended, so that what it wrote last (the background enrichment) is searched too.
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";
    const double seconds = double(journey.elapsed()) / 1000;
    RecordProperty("journey_seconds", QString::number(seconds, 'f', 1).toStdString());
    RecordProperty("peak_resident_mib", QString::number(double(peak.value_or(0)) / (1 << 20), 'f', 1).toStdString());
    std::printf("journey: %.1f s, peak resident memory of quillora: %.1f MiB\n", seconds,
                double(peak.value_or(0)) / (1 << 20));
    EXPECT_EQ(test::filesHoldingTyped(home, typed), QStringList()) << "what was typed is stored nowhere";

    ASSERT_NO_FATAL_FAILURE(checkExports(titles, [](const std::vector<QImage>& pictures) {
        EXPECT_FALSE(test::wordsIn(pictures[0]).contains(QStringLiteral("checkbutton")))
            << "the redaction hides the first picture";
        EXPECT_TRUE(test::wordsIn(pictures[1]).contains(QStringLiteral("togglebutton")))
            << "the second picture reads as before";
    }));
}

// The example guide the library offers, edited where its words are known: the redaction must hide
// exactly the words it covers in every export while the other steps' words still read, and the
// project package comes back when a file manager hands it to the running program.
TEST_F(FirstGuideJourney, TheExampleGuideIsRedactedExactlyAndComesBackFromTheFileManager)
{
    guideName = exampleName;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());

    ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Open the Example")));
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, exampleName));
    const std::optional<CaptureSession> opened = storedGuide();
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->steps.size(), 3u);
    for (std::size_t i = 0; i < opened->steps.size(); ++i)
        EXPECT_TRUE(waitForStep(i + 1, opened->steps[i].title));
    const QString redactedShot = *SessionStore(sessionsFolder()).screenshotURL(opened->id, opened->steps[0]);
    ASSERT_TRUE(test::wordsIn(QImage(redactedShot)).contains(hiddenWords)) << "the picture shows the words at first";

    ASSERT_NO_FATAL_FAILURE(editFirstStep({{0.12, 0.15}, {0.88, 0.40}}));
    ASSERT_NO_FATAL_FAILURE(exportDocuments());
    ASSERT_NO_FATAL_FAILURE(closeAndReopen());
    ASSERT_NO_FATAL_FAILURE(exportPackageAndDelete());
    ASSERT_NO_FATAL_FAILURE(handOverPackage());
    ASSERT_NO_FATAL_FAILURE(checkImported(3));
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";

    const QStringList titles{renamedTitle, QStringLiteral("Type a name in \"Project name\""),
                             QStringLiteral("Click \"Create\"")};
    ASSERT_NO_FATAL_FAILURE(checkExports(titles, [](const std::vector<QImage>& pictures) {
        QStringList words;
        for (const QImage& picture : pictures)
            words.append(test::wordsIn(picture));
        EXPECT_FALSE(words.join(u' ').contains(hiddenWords)) << "the redaction hides the words";
        EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("Create"))) << "the other pictures read as before";
    }));
}

// A password made to show during the capture, and the program killed as soon as the capture is
// finished, before its work after the capture has run: started again, the guide it left is exported
// in every format through the export sheet, and no picture of them shows the password.
TEST_F(FirstGuideJourney, APasswordShownDuringACaptureKilledBeforeItsWorkAfterwardsShowsInNoExport)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
    const QString formTitle = QStringLiteral("Sign In");
    test::FixtureApp form({QStringLiteral("--title"), formTitle, QStringLiteral("--at"), QStringLiteral("80,120")});
    ASSERT_TRUE(form.isReady()) << form.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(formTitle));
    const auto point = [&](const QString& name, double x) -> std::optional<QPointF> {
        const std::optional<QRectF> rect = form.rectOf(name);
        return rect ? std::optional(QPointF(qRound(rect->left() + x), qRound(rect->center().y()))) : std::nullopt;
    };
    const auto passwordField = [&] { return point(QStringLiteral("passwordField"), 40); };
    ASSERT_NO_FATAL_FAILURE(
        test::ProgramDriver::bringToFront(formTitle + QStringLiteral(" — Capture Fixture"), passwordField));
    // Whether the guide has a step whose title holds these words.
    const auto hasStep = [&](const QString& words) {
        const std::optional<CaptureSession> draft = storedGuide();
        return draft && std::any_of(draft->steps.begin(), draft->steps.end(), [&](const CaptureStep& step) {
                   return step.title.contains(words);
               });
    };
    // As a hand does: it arrives, rests a moment and presses.
    const auto clickAt = [&](const std::optional<QPointF>& at) {
        ASSERT_TRUE(at);
        input.moveTo(*at);
        test::pause(700ms);
        input.click(*at);
    };
    // A first press the capture missed on a loaded desktop is pressed again, as a person would.
    for (int press = 0; press < 3 && !hasStep(QStringLiteral("Password")); ++press) {
        ASSERT_NO_FATAL_FAILURE(clickAt(passwordField()));
        test::waitUntil([&] { return hasStep(QStringLiteral("Password")); }, 15s);
    }
    ASSERT_TRUE(hasStep(QStringLiteral("Password"))) << "the press in the password field makes a step";
    input.type(password);
    ASSERT_TRUE(test::waitUntil([&] { return form.textOf(QStringLiteral("passwordField")) == password; }, 10s));
    // On the box's text, not its box: either turns it on.
    ASSERT_NO_FATAL_FAILURE(clickAt(point(QStringLiteral("showPasswordCheckBox"), 30)));
    ASSERT_TRUE(test::waitUntil([&] { return hasStep(QStringLiteral("Show password")); }, 30s));
    ASSERT_NO_FATAL_FAILURE(clickAt(point(QStringLiteral("saveButton"), 40)));
    ASSERT_TRUE(test::waitUntil([&] { return hasStep(QStringLiteral("Save Report")); }, 30s));

    test::ProgramDriver::pressCaptureHotKey();
    const SessionStore store(sessionsFolder());
    const auto owed = [&](const QUuid& id) { return owesWorkAfterCapture(id); };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<CaptureSession> guide = storedGuide();
            return guide && guide->isFinished && owed(guide->id);
        },
        120s))
        << "the capture ends in a finished guide that is owed its work after the capture";
    ::kill(pid_t(running->processID()), SIGKILL);
    running.reset();
    const std::optional<CaptureSession> left = storedGuide();
    ASSERT_TRUE(left);
    ASSERT_TRUE(owed(left->id)) << "killed before the work after the capture ended";
    const std::optional<QRectF> field = form.rectOf(QStringLiteral("passwordField"));
    ASSERT_TRUE(field);
    form.quit();
    for (const CaptureStep& step : left->steps) {
        SCOPED_TRACE(step.title.toStdString());
        const QRectF fieldInPicture = step.frameInImage(*field).adjusted(1, 1, -1, -1);
        const std::vector<Annotation> proposed = step.pendingPrivacyRedactions();
        EXPECT_TRUE(std::any_of(proposed.begin(), proposed.end(), [&](const Annotation& mark) {
            return mark.frame().contains(fieldInPicture);
        })) << "the field is marked when the step is made";
    }
    const auto save = std::find_if(left->steps.begin(), left->steps.end(), [](const CaptureStep& step) {
        return step.title.contains(QStringLiteral("Save Report"));
    });
    ASSERT_NE(save, left->steps.end());
    const std::optional<QString> shownShot = store.screenshotURL(left->id, *save);
    ASSERT_TRUE(shownShot);
    const QString shown = test::wordsIn(QImage(*shownShot));
    ASSERT_TRUE(shown.contains(password)) << "the picture as taken shows the password: " << shown.toStdString();
    guideName = left->name;
    QStringList titles;
    for (const CaptureStep& step : left->steps)
        titles.append(step.title);

    ASSERT_NO_FATAL_FAILURE(start());
    const std::optional<test::AccessibleElement> card = waitForCard();
    ASSERT_TRUE(card);
    input.doubleClick(test::ProgramDriver::centre(*card->bounds));
    ASSERT_TRUE(waitForStep(1, titles.front()));
    // Done before the review, which would otherwise meet the proposals it may still add.
    EXPECT_TRUE(test::waitUntil([&] { return !owed(left->id); }, 300s)) << "the work is done at the next start";
    ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions());
    ASSERT_NO_FATAL_FAILURE(exportDocuments());
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";
    EXPECT_EQ(test::filesHoldingTyped(home, password), QStringList()) << "what was typed is stored nowhere";

    ASSERT_NO_FATAL_FAILURE(
        checkExports(titles, [](const std::vector<QImage>& pictures) { expectNoneShows(pictures, password); }));
}

// A key typed into an ordinary field during a capture, and the guide exported as soon as the
// capture ends, while the work after it has not read the pictures yet (its text recognition held
// back, as on a busy machine): the export waits for that work, with its progress shown, and then
// asks for the review of what it proposes. No picture of the PDF, Markdown or HTML export shows the
// key, and no file under the program's home holds it.
TEST_F(FirstGuideJourney, AKeyTypedDuringACaptureShowsInNoExportMadeBeforeTheWorkAfterItEnds)
{
    const QString gate = folder.filePath(QStringLiteral("text-recognition-held"));
    const QString value = QStringLiteral("Q7fT2mXw9LpA3nR8");
    const QString key = QStringLiteral("api_key=") + value;
    std::optional<CaptureSession> guide;
    ASSERT_NO_FATAL_FAILURE(captureATypedKey(gate, QStringLiteral("Key Form"), key, guide));
    ASSERT_TRUE(guide);
    const auto owed = [&] { return owesWorkAfterCapture(guide->id); };
    ASSERT_TRUE(owed()) << "the pictures are not read yet";
    // The password field the pictures show is marked as each step is made: reviewed, the export
    // sheet lets the guide go.
    ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions());

    ASSERT_NO_FATAL_FAILURE(chooseInExportSheet(QStringLiteral("PDF")));
    const QString waiting = QStringLiteral("Checking Pictures for Private Text");
    const std::optional<test::AccessibleElement> next = driver->waitFor(
        ATSPI_ROLE_DIALOG,
        [&](const test::AccessibleElement& element) {
            return element.name == waiting || element.name == QStringLiteral("Export as PDF");
        },
        QStringLiteral("what follows the sheet's Export"));
    ASSERT_TRUE(next);
    if (next->name == waiting) {
        EXPECT_TRUE(driver->isShowing(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Cancel")));
        EXPECT_TRUE(owed()) << "still held back";
        ASSERT_TRUE(QFile::remove(gate));
        // The work ends; the export sheet comes back with what it proposes to hide.
        ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Review"), 300s));
        EXPECT_FALSE(driver->isShowing(ATSPI_ROLE_DIALOG, waiting));
        ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions(true));
        ASSERT_NO_FATAL_FAILURE(exportDocuments());
    } else {
        ADD_FAILURE() << "the export went ahead before the pictures were read";
        for (const auto& [format, extension] :
             {std::pair{"PDF", "pdf"}, std::pair{"Markdown", "md"}, std::pair{"HTML", "html"}}) {
            if (QString::fromLatin1(format) != QStringLiteral("PDF")) {
                ASSERT_NO_FATAL_FAILURE(chooseInExportSheet(QString::fromLatin1(format)));
            }
            ASSERT_NO_FATAL_FAILURE(saveExport(QString::fromLatin1(format), extension));
        }
        ASSERT_TRUE(QFile::remove(gate));
    }
    ASSERT_TRUE(test::waitUntil([&] { return !owed(); }, 300s)) << "the work after the capture ends";
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";

    QStringList titles;
    for (const CaptureStep& step : guide->steps)
        titles.append(step.title);
    ASSERT_NO_FATAL_FAILURE(
        checkExports(titles, [&](const std::vector<QImage>& pictures) { expectNoneShows(pictures, value.left(8)); }));
    EXPECT_EQ(test::filesHoldingTyped(home, key), QStringList()) << "what was typed is stored nowhere";
    EXPECT_EQ(test::filesHoldingTyped(home, value), QStringList()) << "what was typed is stored nowhere";
}

// A password made to show, then a press back in its field, and the form stopped (as a busy machine
// holds a program) as that press comes, for longer than the capture waits to hear of its password
// fields: that step's fields are not known when it is made. It is stored so, searched again once
// the form answers, and the password is hidden in every picture of every export.
TEST_F(FirstGuideJourney, APasswordShownWhileTheFormDoesNotAnswerInTimeShowsInNoExport)
{
    // Three letters: a longer text after the label "Password:" reads as a secret the text rules find
    // in any picture, whether or not the field is known.
    const QString shownPassword = QStringLiteral("kwz");
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
    const QString formTitle = QStringLiteral("Stalled Form");
    test::FixtureApp form({QStringLiteral("--title"), formTitle, QStringLiteral("--at"), QStringLiteral("80,120")});
    ASSERT_TRUE(form.isReady()) << form.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(formTitle));
    const auto point = [&](const QString& name, double x) -> std::optional<QPointF> {
        const std::optional<QRectF> rect = form.rectOf(name);
        return rect ? std::optional(QPointF(qRound(rect->left() + x), qRound(rect->center().y()))) : std::nullopt;
    };
    const auto passwordField = [&] { return point(QStringLiteral("passwordField"), 40); };
    ASSERT_NO_FATAL_FAILURE(
        test::ProgramDriver::bringToFront(formTitle + QStringLiteral(" — Capture Fixture"), passwordField));
    const auto stepsMade = [&] {
        const std::optional<CaptureSession> draft = storedGuide();
        return draft ? draft->steps.size() : 0;
    };
    const auto clickAt = [&](const std::optional<QPointF>& at) {
        ASSERT_TRUE(at);
        input.moveTo(*at);
        test::pause(700ms);
        input.click(*at);
    };
    ASSERT_NO_FATAL_FAILURE(clickAt(passwordField()));
    ASSERT_TRUE(test::waitUntil([&] { return stepsMade() >= 1; }, 30s));
    input.type(shownPassword);
    ASSERT_TRUE(test::waitUntil([&] { return form.textOf(QStringLiteral("passwordField")) == shownPassword; }, 10s));
    ASSERT_NO_FATAL_FAILURE(clickAt(point(QStringLiteral("showPasswordCheckBox"), 30)));
    const auto hasStep = [&](const QString& words) {
        const std::optional<CaptureSession> draft = storedGuide();
        return draft && std::ranges::any_of(draft->steps, [&](const CaptureStep& step) { return step.title.contains(words); });
    };
    ASSERT_TRUE(test::waitUntil([&] { return hasStep(QStringLiteral("Show password")); }, 30s));
    const std::optional<QRectF> field = form.rectOf(QStringLiteral("passwordField"));
    ASSERT_TRUE(field);
    const std::size_t shown = stepsMade();

    // The step after it, back in the field that shows the password now, clear of its text so that
    // the press's mark leaves it readable: the form stops answering as it is pressed.
    const std::optional<QPointF> back = point(QStringLiteral("passwordField"), 200);
    ASSERT_TRUE(back);
    input.moveTo(*back);
    test::pause(700ms);
    input.press(1);
    ASSERT_EQ(::kill(pid_t(form.pid()), SIGSTOP), 0);
    test::pause(150ms);
    input.release(1);
    const bool madeWhileStopped = test::waitUntil([&] { return stepsMade() == shown + 1; }, 30s);
    const std::optional<CaptureSession> whileStopped = storedGuide();
    ASSERT_EQ(::kill(pid_t(form.pid()), SIGCONT), 0);
    ASSERT_TRUE(madeWhileStopped) << "the click makes its step while the form does not answer";
    ASSERT_TRUE(whileStopped && whileStopped->steps.size() == shown + 1);
    EXPECT_TRUE(whileStopped->steps[shown].isSecureFieldSearchUnfinished) << "its fields are not known, and not none";
    const auto fieldMarked = [&](const CaptureStep& step) {
        const QRectF fieldInPicture = step.frameInImage(*field).adjusted(1, 1, -1, -1);
        return std::ranges::any_of(step.annotations, [&](const Annotation& mark) {
            return mark.kind == AnnotationKind::redaction && mark.frame().contains(fieldInPicture);
        });
    };
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const std::optional<CaptureSession> draft = storedGuide();
            return draft && draft->steps.size() == shown + 1 && !draft->steps[shown].isSecureFieldSearchUnfinished
                && fieldMarked(draft->steps[shown]);
        },
        60s))
        << "searched again once the form answers, and the field marked";

    ASSERT_TRUE(finishCaptureByHotKey(120s)) << "the capture ends in a finished guide";
    const std::optional<CaptureSession> guide = storedGuide();
    ASSERT_TRUE(guide);
    guideName = guide->name;
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, guideName)) << "the editor opens";
    const std::optional<QString> shownShot = SessionStore(sessionsFolder()).screenshotURL(guide->id, guide->steps[shown]);
    ASSERT_TRUE(shownShot);
    ASSERT_TRUE(test::wordsIn(QImage(*shownShot)).contains(shownPassword)) << "the picture as taken shows the password";
    form.quit();
    EXPECT_TRUE(test::waitUntil([&] { return !owesWorkAfterCapture(guide->id); }, 300s))
        << "the work after the capture ends";
    ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions());
    ASSERT_NO_FATAL_FAILURE(exportDocuments());
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";

    QStringList titles;
    for (const CaptureStep& step : storedGuide().value_or(*guide).steps)
        titles.append(step.title);
    ASSERT_NO_FATAL_FAILURE(
        checkExports(titles, [&](const std::vector<QImage>& pictures) { expectNoneShows(pictures, shownPassword); }));
}

// A guide duplicated from the library while the work after its capture still reads its pictures
// (held back, as on a busy machine): the copy owes that work too, and ends with the same marks as
// the guide it was copied from; its PDF shows no picture of the key typed during the capture.
TEST_F(FirstGuideJourney, AGuideDuplicatedBeforeTheWorkAfterItsCaptureEndsWithTheSameMarks)
{
    const QString gate = folder.filePath(QStringLiteral("text-recognition-held"));
    const QString value = QStringLiteral("W4kP9sLr2XvQ8mTz");
    std::optional<CaptureSession> original;
    ASSERT_NO_FATAL_FAILURE(captureATypedKey(gate, QStringLiteral("Copy Form"), QStringLiteral("api_key=") + value, original));
    ASSERT_TRUE(original);
    const SessionStore store(sessionsFolder());
    const auto owes = [&](const QUuid& id) { return owesWorkAfterCapture(id); };
    ASSERT_TRUE(owes(original->id)) << "the pictures are not read yet";

    // While its work runs, the menu's entries that would change the guide are disabled and the keys
    // pass over them: Duplicate is the second they reach.
    ASSERT_TRUE(running->closeWindow(guideName));
    ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_FRAME, guideName));
    ASSERT_NO_FATAL_FAILURE(chooseFromCardMenu({XK_Down, XK_Down}));
    std::optional<CaptureSession> copy;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const CaptureSession& stored : driver->storedGuides()) {
                if (stored.id != original->id)
                    copy = stored;
            }
            return copy.has_value();
        },
        60s))
        << "the copy is in the library";
    EXPECT_TRUE(owes(original->id)) << "still held back";
    EXPECT_TRUE(owes(copy->id)) << "the copy owes the work too";

    ASSERT_TRUE(QFile::remove(gate));
    ASSERT_TRUE(test::waitUntil([&] { return !owes(original->id) && !owes(copy->id); }, 300s))
        << "the work ends for both";
    const auto marks = [&](const QUuid& id) {
        std::vector<std::vector<QRectF>> frames;
        for (const CaptureStep& step : store.load(id).steps) {
            std::vector<QRectF> redactions;
            for (const Annotation& mark : step.annotations) {
                if (mark.kind == AnnotationKind::redaction)
                    redactions.push_back(mark.frame());
            }
            frames.push_back(std::move(redactions));
        }
        return frames;
    };
    const auto originalMarks = marks(original->id);
    ASSERT_TRUE(std::ranges::any_of(originalMarks, [](const auto& step) { return !step.empty(); }))
        << "the key is proposed for redaction";
    EXPECT_EQ(marks(copy->id), originalMarks) << "the copy ends with the original's marks";

    // The copy's PDF, its proposals confirmed.
    guideName = copy->name;
    const std::optional<test::AccessibleElement> card = waitForCard();
    ASSERT_TRUE(card);
    input.doubleClick(test::ProgramDriver::centre(*card->bounds));
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, guideName));
    ASSERT_NO_FATAL_FAILURE(confirmProposedRedactions(false, copy->id));
    ASSERT_NO_FATAL_FAILURE(chooseInExportSheet(QStringLiteral("PDF")));
    ASSERT_NO_FATAL_FAILURE(saveExport(QStringLiteral("PDF"), "pdf"));
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";
    const std::vector<QImage> pictures = test::pdfPictures(document("pdf"), folder.filePath(QStringLiteral("pdf-pictures")));
    ASSERT_GE(pictures.size(), copy->steps.size());
    expectNoneShows(pictures, value.left(8));
}

// The preview's PDF is kept in a private folder of the temporary folder while it shows; a program
// killed then leaves it behind, and its next start removes it (and nothing else there).
TEST_F(FirstGuideJourney, APreviewLeftByAKilledRunIsGoneAfterTheNextStart)
{
    guideName = exampleName;
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
    ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Open the Example")));
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_FRAME, exampleName));
    ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Preview")));
    const QDir temporary(home + QStringLiteral("/.cache/tmp"));
    const auto previews = [&] {
        return temporary.entryList({QStringLiteral("Quillora-Preview-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const QStringList shown = previews();
            return shown.size() == 1
                && !QDir(temporary.filePath(shown.front())).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty();
        },
        120s))
        << "the preview's PDF is written";
    const QString left = previews().front();
    // Not the program's: a folder of the same start of name.
    ASSERT_TRUE(temporary.mkdir(QStringLiteral("Quillora-Preview-notes")));
    ::kill(pid_t(running->processID()), SIGKILL);
    running.reset();
    ASSERT_TRUE(temporary.exists(left)) << "a killed run leaves it";

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(waitForCard()) << "the library shows";
    EXPECT_TRUE(test::waitUntil([&] { return !temporary.exists(left); }, 60s)) << "the next start removes it";
    EXPECT_TRUE(temporary.exists(QStringLiteral("Quillora-Preview-notes")));
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order";
}

// A soak of the same program, not run in CI (scripts/capture-soak.sh runs it in Release): a capture
// of a program nobody here wrote, clicked through for QV_SOAK_MINUTES (30 by default), keeps the
// memory of quillora flat apart from what the growing guide holds.
TEST_F(FirstGuideJourney, DISABLED_ALongCaptureKeepsTheProgramsMemoryFlat)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the heap is counted in a build without sanitizers: run scripts/capture-soak.sh";
#endif
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const int minutes
        = qEnvironmentVariableIsSet("QV_SOAK_MINUTES") ? qEnvironmentVariableIntValue("QV_SOAK_MINUTES") : 30;
    running = std::make_unique<test::RunningProgram>(home, folder.filePath(QStringLiteral("quillora.log")),
                                                     QStringList(), test::RunningProgram::HeapProbe::on);
    ASSERT_TRUE(running->isRunning());
    ASSERT_NO_FATAL_FAILURE(driver->finishOnboarding());
    test::ServiceProcess factory;
    ASSERT_NO_FATAL_FAILURE(startCaptureOfTheFactory(factory));

    const std::vector<std::pair<int, QString>> controls{{ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")},
                                                        {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton")},
                                                        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("radiobutton")},
                                                        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 2")},
                                                        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 1")}};
    QElapsedTimer clock;
    clock.start();
    struct Sample {
        double minute = 0; // since the start
        std::size_t clicks = 0;
        std::size_t steps = 0; // in the guide on disk
        qint64 resident = 0; // bytes
        qint64 liveHeap = 0; // bytes
    };
    std::vector<Sample> samples;
    std::size_t clicks = 0;
    const auto sample = [&] {
        const std::optional<qint64> resident = running->residentBytes();
        const std::optional<qint64> liveHeap = running->liveHeapBytes();
        ASSERT_TRUE(resident && liveHeap) << "quillora ended during the capture, or its heap is not counted";
        const std::optional<CaptureSession> draft = storedGuide();
        samples.push_back(
            {double(clock.elapsed()) / 60000, clicks, draft ? draft->steps.size() : 0, *resident, *liveHeap});
    };
    ASSERT_NO_FATAL_FAILURE(sample());
    for (std::size_t action = 0; clock.elapsed() < qint64(minutes) * 60000; ++action) {
        // Taken before a click, two seconds after the last one, once that step's work is done.
        if (double(clock.elapsed()) / 60000 >= samples.back().minute + 0.5) {
            ASSERT_NO_FATAL_FAILURE(sample());
        }
        const auto& [role, name] = controls[action % controls.size()];
        if (const std::optional<QRectF> bounds = test::accessibleBounds(factoryName, role, name)) {
            input.click(test::ProgramDriver::centre(*bounds));
            ++clicks;
        }
        test::pause(2s);
    }
    ASSERT_NO_FATAL_FAILURE(sample());
    EXPECT_TRUE(finishCaptureByHotKey(600s)) << "the capture ends in a finished guide";
    for (const Sample& each : samples)
        std::printf("soak: %6.1f min  %5zu steps  resident %7.1f MiB  live heap %6.1f MiB\n", each.minute,
                    each.steps, double(each.resident) / (1 << 20), double(each.liveHeap) / (1 << 20));
    // Flat apart from the guide: from the first tenth of the time on, memory grows by a bounded
    // amount for each step made. A step adds about 3 KiB of live heap (its record in the guide,
    // 1.6 KiB, and its texts), so the live heap may grow by 6 KiB a step. Resident memory also
    // keeps the freed pages of the copies each step makes of the whole guide to plan and write it,
    // about 20 KiB more a step measured (they grow with the guide), and the movie encoder's buffers,
    // which the kernel fills in 2-MiB pages as they come into use: it may grow by 48 KiB a step.
    // A kept picture, or a kept copy of the guide, exceeds both.
    const auto settled = std::find_if(samples.begin(), samples.end(),
                                      [&](const Sample& each) { return each.minute >= minutes / 10.0; });
    ASSERT_NE(settled, samples.end());
    const Sample& last = samples.back();
    ASSERT_GT(last.steps, settled->steps);
    ASSERT_GE(2 * (last.steps - settled->steps), last.clicks - settled->clicks) << "most clicks make a step";
    const double steps = double(last.steps - settled->steps);
    const double liveHeapPerStep = double(last.liveHeap - settled->liveHeap) / steps;
    const double residentPerStep = double(last.resident - settled->resident) / steps;
    std::printf("soak: per step made after %.1f min: live heap %.1f KiB, resident %.1f KiB\n", settled->minute,
                liveHeapPerStep / 1024, residentPerStep / 1024);
    EXPECT_LT(liveHeapPerStep, 6 * 1024.0) << "the heap grew by more than the guide holds";
    EXPECT_LT(residentPerStep, 48 * 1024.0) << "resident memory grew by more than the guide and its writes need";
    EXPECT_TRUE(running->endInOrder(120s));
}

} // namespace
} // namespace qv
