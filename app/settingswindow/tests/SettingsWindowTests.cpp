// The settings window as the user meets it: opening and closing, the sidebar's search, the status
// line with Save and the section reset, and the gallery of every section.
#include "CutTexts.h"
#include "Gallery.h"
#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVDivider.h"
#include "QVFocusMark.h"
#include "QVLabel.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "QVMotion.h"
#include "QVSidebarRow.h"
#include "QVSymbolLabel.h"
#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "settingswindow/SettingsActionBar.h"
#include "settingswindow/SettingsPresenter.h"
#include "settingswindow/SettingsSidebar.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/ShortcutRecorder.h"

#include <QScreen>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;

namespace {

QStringList sidebarRows(const SettingsView& window)
{
    QStringList rows;
    for (const QVSidebarRow* row : window.sidebar()->findChildren<QVSidebarRow*>())
        rows.append(row->objectName().section(QLatin1Char('.'), -1));
    return rows;
}

int dividers(const SettingsView& window)
{
    return int(window.sidebar()->findChildren<QVDivider*>().size());
}

class SettingsWindowTest : public ::testing::Test {
protected:
    test::WindowFixture fixture;
};

TEST_F(SettingsWindowTest, ShowBringsTheSameWindowForwardUntilItIsClosed)
{
    SettingsWindowController controller(fixture.services());
    controller.show();
    QPointer<SettingsView> first = controller.window();
    ASSERT_TRUE(first);
    // Its size where the screen has room, else the screen's (the test screen is 800 by 800): its
    // minimum gives way to a screen narrower than that.
    EXPECT_EQ(first->size(), SettingsView::defaultWindowSize.boundedTo(first->screen()->availableGeometry().size()));
    EXPECT_EQ(first->minimumSize(), QSize(800, SettingsView::minimumWindowSize.height()));
    EXPECT_EQ(first->presenter().selection(), SettingsSection::general);
    first->presenter().select(SettingsSection::storage);
    first->presenter().setSearchText(QStringLiteral("stor"));

    controller.show();
    EXPECT_EQ(controller.window(), first.data());
    EXPECT_EQ(first->presenter().selection(), SettingsSection::storage);

    // The header's close button closes it for good; the next window starts afresh.
    QTest::mouseClick(test::find<QAbstractButton>(*first, QStringLiteral("settings.close")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    controller.show();
    ASSERT_TRUE(controller.window());
    EXPECT_EQ(controller.window()->presenter().selection(), SettingsSection::general);
    EXPECT_EQ(controller.window()->presenter().searchText(), QString());
    EXPECT_EQ(controller.window()->presenter().saveState(), SettingsSaveState::idle);
    EXPECT_TRUE(controller.window()->sidebar()->searchField()->text().isEmpty());
}

TEST_F(SettingsWindowTest, TheSidebarFollowsTheSearch)
{
    SettingsView window(fixture.services());
    auto* search = window.sidebar()->searchField();
    auto* clear = test::find(window, QStringLiteral("settings.search.clear"));
    EXPECT_EQ(sidebarRows(window), (QStringList{"capture", "intelligence", "privacy", "storage", "branding",
                                                "integration", "general"}));
    EXPECT_EQ(dividers(window), 2);
    EXPECT_TRUE(clear->isHidden());

    QTest::keyClicks(search, QStringLiteral("  "));
    EXPECT_EQ(sidebarRows(window).size(), 7) << "spaces find everything";
    EXPECT_EQ(dividers(window), 0) << "but are a search";
    EXPECT_FALSE(clear->isHidden());

    search->clear();
    QTest::keyClicks(search, QStringLiteral("brand"));
    EXPECT_EQ(sidebarRows(window), QStringList{"branding"});
    EXPECT_EQ(window.presenter().selection(), SettingsSection::branding);
    EXPECT_EQ(window.pane()->objectName(), QStringLiteral("settings.pane.branding"));
    EXPECT_EQ(test::find<QVLabel>(window, QStringLiteral("settings.header.title"))->text(), QStringLiteral("Branding & Layout"));

    QTest::keyClicks(search, QStringLiteral("zzz"));
    EXPECT_TRUE(sidebarRows(window).isEmpty());
    EXPECT_NE(window.sidebar()->findChild<QVLabel*>(QStringLiteral("settings.search.noResults")), nullptr);
    EXPECT_EQ(window.pane()->objectName(), QStringLiteral("settings.pane.branding")) << "the last section stays";

    QTest::mouseClick(static_cast<QAbstractButton*>(clear), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(sidebarRows(window).size(), 7);

    // A click on a row selects its section.
    auto* privacy = test::find<QVSidebarRow>(window, QStringLiteral("settings.sidebar.privacy"));
    QTest::mouseClick(privacy, Qt::LeftButton);
    EXPECT_EQ(window.presenter().selection(), SettingsSection::privacy);
}

TEST_F(SettingsWindowTest, SaveAndResetShowTheirOutcomeInTheStatusLine)
{
    SettingsView window(fixture.services());
    window.show();
    SettingsActionBar& bar = *window.actionBar();
    const auto status = [&] { return bar.status()->text(); };
    EXPECT_EQ(status(), QVLocalized(QStringLiteral("settings.actions.autosave.hint")));

    fixture.settings->setShowsMenuBarItem(false);
    EXPECT_EQ(status(), QVLocalized(QStringLiteral("settings.actions.autosaved")));
    // Return is the window's default action.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.presenter().saveState(), SettingsSaveState::saved);
    EXPECT_EQ(bar.status()->symbol(), QStringLiteral("checkmark.circle.fill"));

    for (const auto& [section, canReset] : {std::pair{SettingsSection::privacy, false},
                                            std::pair{SettingsSection::integration, false},
                                            std::pair{SettingsSection::capture, true},
                                            std::pair{SettingsSection::general, true}}) {
        window.presenter().select(section);
        EXPECT_EQ(bar.resetButton()->isEnabled(), canReset) << toString(section).toStdString();
    }

    // The general section's reset, confirmed: its settings go back and the status says so.
    QTest::mouseClick(bar.resetButton(), Qt::LeftButton);
    QMessageBox* confirmation = test::openAlert(window, QStringLiteral("settings.resetConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Reset “General” settings?"));
    // Return keeps the settings: the safe button is the default one.
    EXPECT_EQ(confirmation->defaultButton()->text(), QVLocalized(QStringLiteral("common.cancel")));
    QTest::keyClick(confirmation, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(test::openAlert(window, QStringLiteral("settings.resetConfirmation")));
    EXPECT_FALSE(fixture.settings->showsMenuBarItem());

    QTest::mouseClick(bar.resetButton(), Qt::LeftButton);
    confirmation = test::openAlert(window, QStringLiteral("settings.resetConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    test::press(*confirmation, QVLocalized(QStringLiteral("settings.actions.reset")));
    EXPECT_TRUE(fixture.settings->showsMenuBarItem());
    EXPECT_EQ(status(), QVLocalized(QStringLiteral("settings.actions.reset.done")));
}

TEST_F(SettingsWindowTest, EverySectionInTheGallery)
{
    fixture.settings->setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    fixture.settings->setDefaultTarget(CaptureTarget::region);
    fixture.settings->setDefaultRegion(QRectF(120, 80, 1280.7, 720.2));
    fixture.settings->setRetentionPolicy(RetentionPolicy(RetentionPolicy::Mode::byAge, 90, 50));
    fixture.diagnostics.recordRequestStarted(IntelligenceUsageOperation::connection);
    fixture.diagnostics.record(IntelligenceLogLevel::info, QStringLiteral("connection"),
                               QStringLiteral("Testing gpt-5-mini at api.example.com"));
    fixture.diagnostics.recordRequestCompleted(IntelligenceUsageOperation::connection, true);
    fixture.diagnostics.record(IntelligenceLogLevel::success, QStringLiteral("connection"),
                               QStringLiteral("Connection answered in 212 ms"));
    fixture.diagnostics.record(IntelligenceLogLevel::warning, QStringLiteral("recording"),
                               QStringLiteral("Recording stopped: the disk is almost full"));
    SettingsView window(fixture.services());
    for (const SettingsSection section : allCases<SettingsSection>()) {
        window.presenter().select(section);
        const test::GalleryPictures pictures =
            test::renderToGallery(window, SettingsView::defaultWindowSize, QStringLiteral("settings-") + toString(section));
        EXPECT_FALSE(pictures.light.isNull());
        // The window draws its own rounded corners: the very corner stays clear.
        EXPECT_EQ(pictures.dark.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(pictures.dark.pixelColor(500, 350).alpha(), 255);
    }
}

TEST_F(SettingsWindowTest, TheGeneralSectionInEachLanguage)
{
    fixture.settings->setUsesGlobalHotKeys(true);
    // The later tests run in English, also when a check here fails.
    struct EnglishAfterwards {
        ~EnglishAfterwards()
        {
            test::storeLanguageChoice(QStringLiteral("en"));
            QVLocalization::reload();
        }
    } const englishAfterwards;
    for (const QString& language : {QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("ja")}) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        SettingsView window(fixture.services());
        window.presenter().select(SettingsSection::general);
        test::renderToGallery(window, SettingsView::defaultWindowSize, QStringLiteral("settings-general-") + language);
        // Hot keys are written as the desktop writes them, in every language.
        const QList<ShortcutRecorder*> recorders = window.findChildren<ShortcutRecorder*>();
        EXPECT_EQ(recorders.size(), 4) << language.toStdString();
        if (recorders.size() != 4)
            continue;
        EXPECT_EQ(recorders[0]->keyCap()->text(), QStringLiteral("Alt+Super+5")) << language.toStdString();
        EXPECT_EQ(recorders[3]->keyCap()->text(), QStringLiteral("Alt+Super+Z")) << language.toStdString();
    }
    test::storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
    SettingsView window(fixture.services());
    window.presenter().select(SettingsSection::general);
    window.show();
    const QList<QWidget*> parts = window.findChildren<QWidget*>();
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](QWidget* part) { return part->accessibleName() == "Tray icon"; }))
        << "the desktop's word for the status icon";
}

TEST_F(SettingsWindowTest, EverySectionIsNamedAndReachedFromTheKeyboard)
{
    // More entries than the activity log shows at once: the keyboard scrolls it.
    for (int entry = 0; entry < 12; ++entry)
        fixture.diagnostics.record(IntelligenceLogLevel::info, QStringLiteral("connection"),
                                   QStringLiteral("Testing gpt-5-mini at api.example.com"));
    SettingsWindowController controller(fixture.services());
    controller.show();
    SettingsView& window = *controller.window();
    for (const SettingsSection section : allCases<SettingsSection>()) {
        window.presenter().select(section);
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        EXPECT_TRUE(walk.problems.isEmpty()) << toString(section).toStdString() << "\n" << walk.report().toStdString();
        EXPECT_TRUE(walk.reaches(SettingsSections::title(section))) << toString(section).toStdString();
        // The footer's buttons come after the section's content, as on the screen.
        const std::vector<QWidget*> stops = walk.stopsFrom(window.sidebar()->searchField());
        const auto at = [&](const QWidget* stop) { return std::find(stops.begin(), stops.end(), stop) - stops.begin(); };
        const auto footer = at(window.actionBar()->resetButton());
        for (QWidget* stop : stops) {
            if (!window.actionBar()->isAncestorOf(stop)) {
                EXPECT_LT(at(stop), footer) << toString(section).toStdString() << " " << stop->objectName().toStdString();
            }
        }
        if (section != SettingsSection::intelligence)
            continue;
        auto* log = window.findChild<QScrollArea*>(QStringLiteral("settings.intelligence.log"));
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(test::tabTo(window, log));
        EXPECT_TRUE(walk.reaches(QVLocalized(QStringLiteral("settings.ai.logs"))));
        const QScrollBar& bar = *log->verticalScrollBar();
        test::pressKey(window, Qt::Key_PageDown);
        EXPECT_GT(bar.value(), 0);
        test::pressKey(window, Qt::Key_End);
        EXPECT_EQ(bar.value(), bar.maximum());
        test::pressKey(window, Qt::Key_Home);
        EXPECT_EQ(bar.value(), 0);
    }
}

TEST_F(SettingsWindowTest, EverySectionShowsItsWholeTextsInEveryLanguage)
{
    fixture.settings->setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    fixture.settings->setDefaultTarget(CaptureTarget::region);
    fixture.settings->setUsesGlobalHotKeys(true);
    QVMotion::setEnabled(false);
    for (const QString& language : QVLocalization::languages()) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        SettingsView window(fixture.services());
        window.resize(SettingsView::defaultWindowSize);
        window.show();
        for (const SettingsSection section : allCases<SettingsSection>()) {
            window.presenter().select(section);
            // Wrapping texts settle their heights over a few layout passes.
            for (int pass = 0; pass < 4; ++pass)
                QCoreApplication::processEvents();
            EXPECT_EQ(test::cutTexts(window), QStringList()) << language.toStdString() << " " << toString(section).toStdString();
            test::renderToGallery(window, SettingsView::defaultWindowSize,
                                  QStringLiteral("settings-%1-%2").arg(toString(section), language));
        }
    }
    QVMotion::setEnabled(true);
    test::storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
}

TEST_F(SettingsWindowTest, AKeyLeftInItsFieldIsStoredWhenTheAuthorMovesToAnotherSection)
{
    fixture.settings->setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    SettingsView window(fixture.services());
    window.show();
    window.presenter().select(SettingsSection::intelligence);
    auto* field = test::find<QLineEdit>(window, QStringLiteral("settings.intelligence.apiKey"));
    ASSERT_TRUE(test::waitUntil([&] { return field->isVisible(); }));
    QTest::keyClicks(field, QStringLiteral("sk-typed-0002"));
    // A sidebar row takes no focus: the field is never left before its pane goes.
    QTest::mouseClick(test::find<QVSidebarRow>(window, QStringLiteral("settings.sidebar.privacy")), Qt::LeftButton);
    EXPECT_EQ(window.presenter().selection(), SettingsSection::privacy);
    fixture.settle();
    EXPECT_EQ(fixture.keyring->key, QStringLiteral("sk-typed-0002"));
}

TEST_F(SettingsWindowTest, EscapeClosesAnOpenDropDownAloneAndThenTheWindow)
{
    SettingsWindowController controller(fixture.services());
    controller.show();
    QPointer<SettingsView> window = controller.window();
    ASSERT_TRUE(window);
    window->presenter().select(SettingsSection::capture);
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
    auto* menu = window->findChild<QComboBox*>();
    ASSERT_TRUE(menu);
    menu->setFocus();
    menu->showPopup();
    ASSERT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->presenter().selection(), SettingsSection::capture);

    // With nothing open, Escape closes the window from wherever the focus is in it.
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(SettingsWindowTest, ChoosingASectionFromTheKeyboardKeepsTheRowsAndTheFocus)
{
    SettingsWindowController controller(fixture.services());
    controller.show();
    SettingsView& window = *controller.window();
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        const QString section = key == Qt::Key_Return ? QStringLiteral("privacy") : QStringLiteral("branding");
        SCOPED_TRACE(section.toStdString());
        const QPointer<QVSidebarRow> row = test::find<QVSidebarRow>(window, QStringLiteral("settings.sidebar.") + section);
        ASSERT_TRUE(test::tabTo(window, row));
        test::pressKey(window, key);
        EXPECT_EQ(toString(window.presenter().selection()), section);
        ASSERT_TRUE(row) << "the row was made again";
        EXPECT_TRUE(row->isSelected());
        EXPECT_EQ(QApplication::focusWidget(), row.data());
        EXPECT_TRUE(QVFocusMark::isShown(*row));
        // The next Tab goes on from the row, not back to the search field.
        test::pressKey(window, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), window.sidebar()->searchField());
    }
    int selected = 0;
    for (const QVSidebarRow* row : window.sidebar()->findChildren<QVSidebarRow*>())
        selected += row->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
}

TEST_F(SettingsWindowTest, EscapeInTheSearchFieldClearsItThenClosesTheWindowAsCtrlWDoes)
{
    SettingsWindowController controller(fixture.services());
    for (const QKeyCombination close : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(close).toString().toStdString());
        controller.show();
        QPointer<SettingsView> window = controller.window();
        ASSERT_TRUE(window);
        window->activateWindow();
        ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
        QLineEdit* search = window->sidebar()->searchField();
        ASSERT_EQ(QApplication::focusWidget(), search) << "the window opens in its search field";
        QTest::keyClicks(search, QStringLiteral("brand"));
        test::pressKey(*window, Qt::Key_Escape);
        EXPECT_TRUE(search->text().isEmpty());
        EXPECT_EQ(window->presenter().searchText(), QString());
        EXPECT_EQ(sidebarRows(*window).size(), 7);
        ASSERT_TRUE(window && window->isVisible());
        test::pressKey(*window, close.key(), close.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
    }
}

} // namespace
