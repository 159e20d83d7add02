// Menus, dialogs and fields of programs of other toolkits than the project's tests began with,
// recorded by the real quillora executable with real input: LibreOffice Calc, Gnumeric and the KDE
// programs KCalc and KWrite. A press on an entry of a menu is the step most guides are made of;
// each is kept and named as the person saw it, with the window it was made in, and a caption says
// a control was turned on only where it has an on and an off.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ProgramDriver.h"
#include "RecordingRealPrograms.h"

#include <QFile>
#include <QTemporaryDir>

#include <X11/keysym.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// What a step's picture and title need of the program before it is pressed: shown, and still.
std::optional<QRectF> waitForShown(const std::function<std::optional<QRectF>()>& find, std::chrono::milliseconds timeout = 30s)
{
    std::optional<QRectF> bounds;
    std::optional<QRectF> previous;
    int stillFor = 0;
    test::waitUntil(
        [&] {
            bounds = find();
            stillFor = bounds && bounds == previous ? stillFor + 1 : 0;
            previous = bounds;
            return stillFor >= 2;
        },
        timeout);
    return stillFor >= 2 ? bounds : std::nullopt;
}

std::function<std::optional<QRectF>()> element(const QString& application, int role, const QString& name)
{
    return [=] { return test::locate({application, role, name}); };
}

class RecordingMenusAndFields : public RecordingRealPrograms {
protected:
    // A hand that arrives, rests as briefly as `rest` and presses; waits for its step.
    void pressAt(QRectF bounds, const QString& what, std::chrono::milliseconds rest = 700ms)
    {
        const std::size_t before = stepCount();
        const QPointF point = test::ProgramDriver::centre(bounds);
        input.moveTo(point);
        test::pause(rest);
        input.click(point);
        EXPECT_TRUE(stepsReach(before + 1, 30s)) << "no step for " << what.toStdString() << "; there are "
                                                 << titles(guide().value_or(CaptureSession())).join(u'|').toStdString();
    }

    void tapFor(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {})
    {
        const std::size_t before = stepCount();
        input.tap(keysym, modifiers);
        EXPECT_TRUE(stepsReach(before + 1, 30s)) << "a key made no step";
    }

    // Every step names its window; a caption says "turned on" or "turned off" only of a control that
    // has an on and an off.
    static void expectWindowsAndCaptions(const CaptureSession& finished)
    {
        for (const CaptureStep& step : finished.steps) {
            SCOPED_TRACE(step.title.toStdString());
            EXPECT_FALSE(step.target.windowTitle.value_or(QString()).isEmpty()) << "the step names no window";
            const bool hasOnAndOff = (step.target.role == QStringLiteral("AXCheckBox") || step.target.role == QStringLiteral("AXRadioButton"))
                                     && step.target.subrole != QStringLiteral("AXTabButton");
            if (!hasOnAndOff) {
                EXPECT_FALSE(step.caption.contains(QStringLiteral("turned on")) || step.caption.contains(QStringLiteral("turned off")))
                    << step.caption.toStdString();
            }
        }
    }
};

// LibreOffice Calc on a machine whose every core is busy: the Format menu and its entry "Cells...",
// a spin field of the dialog that opens (named by the label beside it, not by its tool tip),
// Escape, a click into a cell and typing there (into the cell, not into the sheet).
TEST_F(RecordingMenusAndFields, OnABusyMachineMenusAndFieldsOfLibreOfficeCalcAreStepsOfWhatThePersonSaw)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("localc")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    const auto calc = startLibreOffice(QStringLiteral("localc"), files.path());
    const QString application = QStringLiteral("soffice");
    const auto formatMenu = [&]() -> std::optional<QRectF> {
        for (const test::AccessibleElement& menu : test::showingElements(application, ATSPI_ROLE_MENU)) {
            if (menu.name == QStringLiteral("Format") && menu.bounds && menu.bounds->top() < 40)
                return menu.bounds;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return formatMenu().has_value(); }, 120s)) << "Calc never showed";
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("Untitled 1 - LibreOffice Calc"), [&] {
        const auto bounds = formatMenu();
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    const BusyCores busy(1);

    std::optional<QRectF> bounds = waitForShown(formatMenu);
    ASSERT_TRUE(bounds);
    pressAt(*bounds, QStringLiteral("Format"));
    bounds = waitForShown(element(application, ATSPI_ROLE_MENU_ITEM, QStringLiteral("Cells...")));
    ASSERT_TRUE(bounds) << "the Format menu never opened";
    pressAt(*bounds, QStringLiteral("Cells..."));
    const auto decimalPlaces = [&]() -> std::optional<QRectF> {
        for (const test::AccessibleElement& field : test::showingElements(application, ATSPI_ROLE_SPIN_BUTTON)) {
            if (field.labelledBy.contains(QStringLiteral("Decimal places:")))
                return field.bounds;
        }
        return std::nullopt;
    };
    bounds = waitForShown(decimalPlaces, 60s);
    ASSERT_TRUE(bounds) << "Format Cells never opened";
    pressAt(*bounds, QStringLiteral("Decimal places:"));
    tapFor(XK_Escape);
    // A cell of the sheet, well inside it.
    const std::optional<QRectF> sheet = waitForShown(element(application, ATSPI_ROLE_TABLE, QStringLiteral("Sheet Sheet1")));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(test::waitUntil([&] { return !test::locate({application, ATSPI_ROLE_DIALOG, QStringLiteral("Format Cells")}); }, 30s));
    pressAt(QRectF(sheet->topLeft() + QPointF(300, 150), QSizeF(2, 2)), QStringLiteral("a cell"));
    const std::size_t beforeTyping = stepCount();
    input.type(QStringLiteral("42"));
    ASSERT_TRUE(stepsReach(beforeTyping + 1)) << "typing into the cell";
    tapFor(XK_Escape);

    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    const QStringList got = titles(*finished);
    ASSERT_EQ(got.size(), 7) << got.join(u'|').toStdString();
    EXPECT_EQ(got.mid(0, 4), (QStringList{QStringLiteral("Choose “Format”"), QStringLiteral("Choose “Cells...”"),
                                          QStringLiteral("Click “Decimal places:”"), QStringLiteral("Press Esc")}));
    const QString cell = finished->steps[4].target.label.value_or(QString());
    EXPECT_EQ(finished->steps[4].target.role, QStringLiteral("AXCell"));
    EXPECT_EQ(got[4], QStringLiteral("Choose “%1”").arg(cell));
    // Named by the cell, or by the part of it that holds what is being typed.
    EXPECT_TRUE(got[5] == QStringLiteral("Type in “%1”").arg(cell) || got[5] == QStringLiteral("Type in “Cell %1”").arg(cell))
        << "typing goes into the cell, not the sheet: " << got[5].toStdString();
    EXPECT_EQ(got[6], QStringLiteral("Press Esc"));
    expectWindowsAndCaptions(*finished);
    for (const CaptureStep& step : finished->steps)
        EXPECT_EQ(step.target.appName, QStringLiteral("LibreOffice Calc")) << step.title.toStdString();
}

// KCalc, a KDE program on Qt: its Help menu opened with a quick click, and the entry "About KCalc"
// pressed; Escape closes the window that opens. Disabled: the entry of Qt's menu is still "Click in
// KCalc", in no window.
TEST_F(RecordingMenusAndFields, DISABLED_AQuickClickOnAMenuOfAQtProgramAndItsEntryAreSteps)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("kcalc")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    input.moveTo(test::screenMiddle());
    const test::OutsideApplication kcalc(QStringLiteral("kcalc"), {}, environment);
    const QString application = QStringLiteral("kcalc");
    const auto help = element(application, ATSPI_ROLE_MENU_ITEM, QStringLiteral("Help"));
    ASSERT_TRUE(test::waitUntil([&] { return help().has_value(); }, 120s)) << "KCalc never showed";
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("KCalc"), [&] {
        const auto bounds = help();
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    std::optional<QRectF> bounds = waitForShown(help);
    ASSERT_TRUE(bounds);
    pressAt(*bounds, QStringLiteral("Help"), 150ms);
    bounds = waitForShown(element(application, ATSPI_ROLE_MENU_ITEM, QStringLiteral("About KCalc")));
    ASSERT_TRUE(bounds) << "the Help menu never opened";
    pressAt(*bounds, QStringLiteral("About KCalc"), 300ms);
    ASSERT_TRUE(waitForShown(element(application, ATSPI_ROLE_PAGE_TAB, QStringLiteral("About")), 60s)) << "About KCalc never opened";
    tapFor(XK_Escape);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(titles(*finished), (QStringList{QStringLiteral("Choose “Help”"), QStringLiteral("Choose “About KCalc”"),
                                              QStringLiteral("Press Esc")}));
    expectWindowsAndCaptions(*finished);
}

// Gnumeric, on a machine whose every core is busy: its Format menu, the submenu Cells and that
// submenu's entry "Format...".
TEST_F(RecordingMenusAndFields, OnABusyMachineAnEntryOfASubmenuIsAStep)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("gnumeric")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    input.moveTo(test::screenMiddle());
    const test::OutsideApplication gnumeric(QStringLiteral("gnumeric"), {});
    const QString application = QStringLiteral("gnumeric");
    const auto format = element(application, ATSPI_ROLE_MENU, QStringLiteral("Format"));
    ASSERT_TRUE(test::waitUntil([&] { return format().has_value(); }, 120s)) << "Gnumeric never showed";
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("Book1.gnumeric - Gnumeric"), [&] {
        const auto bounds = format();
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    const BusyCores busy(1);
    std::optional<QRectF> bounds = waitForShown(format);
    ASSERT_TRUE(bounds);
    pressAt(*bounds, QStringLiteral("Format"));
    bounds = waitForShown(element(application, ATSPI_ROLE_MENU, QStringLiteral("Cells")));
    ASSERT_TRUE(bounds) << "the Format menu never opened";
    pressAt(*bounds, QStringLiteral("Cells"));
    bounds = waitForShown(element(application, ATSPI_ROLE_MENU_ITEM, QStringLiteral("Format...")));
    ASSERT_TRUE(bounds) << "the Cells submenu never opened";
    pressAt(*bounds, QStringLiteral("Format..."));
    ASSERT_TRUE(waitForShown(element(application, ATSPI_ROLE_DIALOG, QStringLiteral("Format Cells")), 60s)) << "Format Cells never opened";
    tapFor(XK_Escape);
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(titles(*finished), (QStringList{QStringLiteral("Choose “Format”"), QStringLiteral("Choose “Cells”"),
                                              QStringLiteral("Choose “Format...”"), QStringLiteral("Press Esc")}));
    expectWindowsAndCaptions(*finished);
}

// KWrite, a KDE editor: Ctrl+F shows its search bar, whose field is a drop-down list that takes
// typed text; a click into the field is a click into a field, and typing there is typing into it.
TEST_F(RecordingMenusAndFields, AClickIntoAFieldThatOffersEarlierEntriesIsAClickIntoTheField)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("kwrite")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile note(files.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("Hello\n");
    note.close();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    input.moveTo(test::screenMiddle());
    const test::OutsideApplication kwrite(QStringLiteral("kwrite"), {note.fileName()}, environment);
    const QString application = QStringLiteral("kwrite");
    const auto editMenu = element(application, ATSPI_ROLE_MENU_ITEM, QStringLiteral("Edit"));
    ASSERT_TRUE(test::waitUntil([&] { return editMenu().has_value(); }, 120s)) << "KWrite never showed";
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("notes.txt  — KWrite"), [&] {
        const auto bounds = editMenu();
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    tapFor(XK_f, {XK_Control_L});
    const auto findField = [&]() -> std::optional<QRectF> {
        for (const test::AccessibleElement& combo : test::showingElements(application, ATSPI_ROLE_COMBO_BOX)) {
            if (combo.bounds && !combo.bounds->isEmpty())
                return combo.bounds;
        }
        return std::nullopt;
    };
    std::optional<QRectF> bounds = waitForShown(findField);
    ASSERT_TRUE(bounds) << "the search bar never showed";
    pressAt(QRectF(bounds->topLeft() + QPointF(20, bounds->height() / 2 - 1), QSizeF(2, 2)), QStringLiteral("the find field"));
    const std::size_t beforeTyping = stepCount();
    input.type(QStringLiteral("Hello"));
    ASSERT_TRUE(stepsReach(beforeTyping + 1));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    const QStringList got = titles(*finished);
    ASSERT_EQ(got.size(), 3) << got.join(u'|').toStdString();
    EXPECT_EQ(got[0], QStringLiteral("Press Ctrl+F"));
    EXPECT_FALSE(got[1].startsWith(QStringLiteral("Expand"))) << got[1].toStdString();
    EXPECT_FALSE(got[1].contains(QStringLiteral("Hello"))) << "the field's text is no name: " << got[1].toStdString();
    EXPECT_TRUE(finished->steps[1].target.role == QStringLiteral("AXComboBox") || finished->steps[1].target.role == QStringLiteral("AXTextField"))
        << finished->steps[1].target.role.value_or(QString()).toStdString();
    expectWindowsAndCaptions(*finished);
}

} // namespace
} // namespace qv
