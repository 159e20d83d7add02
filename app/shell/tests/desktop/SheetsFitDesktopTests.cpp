// The sheets on a laptop's screen and on a small one, in each language: each opens within the
// screen, its buttons in view and none of its rows squeezed below its text; what does not fit
// scrolls between its head and its buttons, and the keys bring each control into view. Each screen
// is a headless desktop of its own size.
#include "../../../capture/tests/FakeScreen.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVLocalization.h"
#include "QVTheme.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "SystemScheduler.h"
#include "WindowSide.h"
#include "editorwindow/ChangeReviewSheet.h"
#include "editorwindow/DocumentGenerationSheet.h"
#include "editorwindow/ExportSheet.h"
#include "editorwindow/PreviewSheet.h"
#include "editorwindow/tests/EditorWindowTestSupport.h"
#include "shell/CaptureSheet.h"
#include "shell/WindowPreviewModel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

QString screenName()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return QString::number(screen.width()) + u'x' + QString::number(screen.height());
}

// The sheet as the window system shows it: within the screen's free area, its buttons whole, its
// labels as high as their text; then a picture of it for the gallery.
void expectFits(QDialog& sheet, const std::vector<QWidget*>& buttons, const QString& picture)
{
    SCOPED_TRACE(picture.toStdString());
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect shown(sheet.mapToGlobal(QPoint()), sheet.size());
    EXPECT_TRUE(area.contains(shown)) << "the sheet at " << shown.x() << "," << shown.y() << " " << shown.width()
                                      << "×" << shown.height() << " leaves the screen";
    for (const QWidget* button : buttons) {
        const QRect place(button->mapToGlobal(QPoint()), button->size());
        EXPECT_TRUE(button->isVisible() && area.contains(place) && shown.contains(place))
            << button->objectName().toStdString() << " is not in view";
    }
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << label->text().toStdString();
    }
    const QImage seen = test::screenOnceShown(shown, [](const QImage& image) {
        return image.pixelColor(image.width() / 2, image.height() - 8).lightness() > 60;
    });
    test::writeToGallery(seen, picture + QStringLiteral("-on-") + screenName(), QVAppearance::light);
    // Every control reached with the keys, named, and scrolled into view, also the one Tab brings
    // into the body from the buttons below it.
    const test::KeyboardWalk walk = test::walkKeyboard(sheet, {.checkFocusMarks = false});
    EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
    sheet.done(QDialog::Rejected);
}

// The window side, run by the test below in a headless desktop of the screen's size (xcb).
TEST(SheetsFitHost, DISABLED_EachSheetFitsTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVTheme::shared().install();
    test::FakeWindowList desktop;
    for (quint32 id = 1; id <= 3; ++id)
        desktop.list.push_back({.id = id, .processID = qint32(100 + id), .title = QStringLiteral("Window %1").arg(id),
                                .frame = QRectF(40, 60, 1280, 800), .isOnScreen = true});
    WindowPreviewModel previews(
        SystemScheduler::shared(), desktop, [](quint32) -> std::optional<QImage> { return std::nullopt; });
    for (const QString& language : QVLocalization::languages()) {
        SCOPED_TRACE(language.toStdString());
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        QWidget owner;
        owner.resize(QGuiApplication::primaryScreen()->availableGeometry().size() * 0.8);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

        for (const CaptureTarget target : {CaptureTarget::activeWindow, CaptureTarget::region}) {
            CaptureOptions options;
            options.target = target;
            options.region = QRectF(0, 0, 640, 480);
            CaptureSheet::Services services;
            services.listWindows = [&] { return CaptureSheet::capturableWindows(desktop.describedWindows(), 1); };
            services.selectRegion = [](const std::optional<QRectF>&, RegionSelector::Completion) {};
            services.windows = &desktop;
            services.previewModel = &previews;
            CaptureSheet sheet(CaptureMode::actionDriven,
                               {[&] { return options; }, [&](const CaptureOptions& chosen) { options = chosen; }}, {}, {},
                               &owner, services);
            ASSERT_NO_FATAL_FAILURE(expectFits(sheet, {sheet.startButton(), sheet.findChild<QWidget*>(QStringLiteral("cancelButton"))},
                                               QStringLiteral("capture-sheet-%1-%2").arg(toString(target), language)));
        }

        ExportSheet sheet(ExportChoices{.format = ExportFormat::pdf, .quality = ImageQuality::standard,
                                        .layout = PageLayout::standard(), .brandName = QStringLiteral("Acme"),
                                        .includesWatermark = true, .watermarkText = QStringLiteral("Draft"),
                                        .currentStepOnly = false},
                          {.totalCount = 12, .currentStepTitle = QStringLiteral("Click Publish"), .currentStepIsAvailable = true},
                          {}, &owner);
        ASSERT_NO_FATAL_FAILURE(expectFits(sheet, {sheet.exportButton(), sheet.findChild<QWidget*>(QStringLiteral("cancelButton"))},
                                           QStringLiteral("export-sheet-") + language));

        DocumentGenerationSheet generation({}, {}, {}, &owner);
        ASSERT_NO_FATAL_FAILURE(expectFits(generation, {generation.generateButton(), generation.cancelButton()},
                                           QStringLiteral("generation-sheet-") + language));
        // A proposal that renames every step of a guide of twelve: more changes than the sheet shows.
        std::vector<CaptureStep> steps;
        for (int step = 1; step <= 12; ++step)
            steps.push_back(test::clickStep(QStringLiteral("Step %1").arg(step)));
        const CaptureSession original = test::sessionWith(steps);
        CaptureSession proposed = original;
        for (CaptureStep& step : proposed.steps)
            step.title += QStringLiteral(" (clearer)");
        ChangeReviewSheet review(DocumentChangeSet(original, proposed), {}, &owner);
        ASSERT_NO_FATAL_FAILURE(expectFits(review, {review.cancelButton()}, QStringLiteral("change-review-sheet-") + language));
        QTemporaryDir library;
        PreviewSheet preview({.session = CaptureSession{}, .store = SessionStore(library.path()), .options = {},
                              .temporaryFolder = library.path()},
                             {}, &owner);
        ASSERT_NO_FATAL_FAILURE(expectFits(preview, {}, QStringLiteral("preview-sheet-") + language));
    }
    test::storeLanguageChoice(QStringLiteral("en"));
}

// The test side: each screen size is a headless desktop of its own, in which the window side runs.
TEST(SheetsFitDesktop, EachSheetFitsALaptopsScreenAndASmallOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    for (const QString& size : {QStringLiteral("1366x768"), QStringLiteral("800x600")}) {
        SCOPED_TRACE(size.toStdString());
        EXPECT_TRUE(test::runWindowSide(QStringLiteral("SheetsFitHost.*"), size, std::chrono::minutes(4)));
    }
}

} // namespace
} // namespace qv
