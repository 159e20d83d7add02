// The settings window's state without widgets: search, the status line and the section reset.
#include "AppSettings.h"
#include "KeychainStatus.h"
#include "QVLocalization.h"
#include "SettingsTestSupport.h"
#include "settingswindow/SettingsPresenter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr std::array kAll{SettingsSection::capture, SettingsSection::intelligence, SettingsSection::privacy,
                          SettingsSection::storage, SettingsSection::branding, SettingsSection::integration,
                          SettingsSection::general};

class SettingsPresenterTest : public ::testing::Test {
protected:
    test::SettingsFixture fixture;
    AppSettings& settings = *fixture.settings;
    SettingsPresenter presenter{settings};
};

TEST_F(SettingsPresenterTest, SearchFindsTitlesThenSubtitlesAndMovesOnlyAnUnmatchedSelection)
{
    using S = SettingsSection;
    struct Case {
        S selected;
        QString search;
        S expected;
        std::vector<S> listed;
    };
    // English texts. "recordings" is only in the capture section's subtitle; "ge" is in four
    // sections, and the first of them in sidebar order wins even where a later title matches better.
    const Case cases[] = {
        {S::general, "   ", S::general, {kAll.begin(), kAll.end()}},
        {S::general, "PRIV", S::privacy, {S::privacy}},
        {S::general, "recordings", S::capture, {S::capture}},
        {S::capture, "which steps", S::capture, {S::capture}},
        {S::general, "Storage", S::storage, {S::storage}},
        {S::branding, "no such words", S::branding, {}},
        {S::general, "ge", S::general, {S::intelligence, S::storage, S::branding, S::general}},
        {S::capture, "ge", S::intelligence, {S::intelligence, S::storage, S::branding, S::general}},
    };
    for (const Case& c : cases) {
        presenter.setSearchText({});
        presenter.select(c.selected);
        presenter.setSearchText(c.search);
        EXPECT_EQ(presenter.selection(), c.expected) << c.search.toStdString();
        EXPECT_EQ(presenter.listedSections(), c.listed) << c.search.toStdString();
        EXPECT_FALSE(presenter.showsGroupDividers());
    }
    presenter.setSearchText({});
    EXPECT_TRUE(presenter.showsGroupDividers());
    EXPECT_EQ(presenter.listedSections(), (std::vector<S>{kAll.begin(), kAll.end()}));
}

TEST_F(SettingsPresenterTest, SearchComparesTheUserLanguageAndFoldsCase)
{
    for (const SettingsSection section : kAll) {
        const QString title = SettingsSections::title(section);
        EXPECT_NE(title, "settings.tab." + toString(section)) << "the table lacks the title";
        EXPECT_TRUE(SettingsSections::matches(section, " " + title.toUpper() + "\n"));
        EXPECT_FALSE(SettingsSections::matches(section, "settings.tab")) << "keys are never searched";
    }
}

TEST_F(SettingsPresenterTest, StatusFollowsChangesSectionsSavesAndResets)
{
    QSignalSpy states(&presenter, &SettingsPresenter::saveStateChanged);
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::idle);

    settings.setMergeKeystrokes(settings.mergeKeystrokes()); // announced even when unchanged
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::changed);
    presenter.save();
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::saved);
    settings.setBrandName("Acme");
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::changed);
    presenter.select(SettingsSection::storage);
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::idle);

    // A keyring that refused the key makes saving fail, without touching any setting.
    fixture.keyring->writeStatus = KeychainStatus::interactionNotAllowed;
    settings.setIntelligenceAPIKey("sk-refused");
    fixture.settle();
    presenter.save();
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::failed);
    EXPECT_EQ(settings.brandName(), "Acme");
    fixture.keyring->writeStatus = 0;
    settings.setIntelligenceAPIKey("sk-accepted");
    fixture.settle();
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::changed);

    presenter.select(SettingsSection::general);
    settings.setShowsMenuBarItem(false);
    presenter.resetSelection();
    EXPECT_TRUE(settings.showsMenuBarItem());
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::reset);

    using State = SettingsSaveState;
    const std::vector<State> seen = [&] {
        std::vector<State> all;
        for (const QList<QVariant>& call : states)
            all.push_back(call.at(0).value<State>());
        return all;
    }();
    EXPECT_EQ(seen, (std::vector<State>{State::changed, State::saved, State::changed, State::idle, State::changed,
                                        State::failed, State::changed, State::idle, State::changed, State::reset}));
}

TEST_F(SettingsPresenterTest, ResetsTheSelectedSectionOnly)
{
    settings.setDefaultMode(CaptureMode::screenRecording);
    settings.setFramingTightness(5);
    settings.setImageQuality(ImageQuality::standard);
    settings.setBrandName("Acme");
    settings.setUsesGlobalHotKeys(false);
    settings.setAutomaticallyRedactsSensitiveContent(false);

    for (const SettingsSection section : {SettingsSection::privacy, SettingsSection::integration}) {
        presenter.select(section);
        presenter.save();
        EXPECT_FALSE(presenter.canResetSelection());
        presenter.resetSelection();
        EXPECT_EQ(presenter.saveState(), SettingsSaveState::saved) << "no reset, no change of status";
    }
    EXPECT_FALSE(settings.automaticallyRedactsSensitiveContent());

    presenter.select(SettingsSection::capture);
    presenter.resetSelection();
    EXPECT_EQ(settings.defaultMode(), CaptureMode::actionDriven);
    EXPECT_EQ(settings.framingTightness(), 5);
    presenter.select(SettingsSection::intelligence);
    presenter.resetSelection();
    EXPECT_EQ(settings.framingTightness(), 3);
    EXPECT_EQ(settings.imageQuality(), ImageQuality::standard);
    presenter.select(SettingsSection::storage);
    presenter.resetSelection();
    EXPECT_EQ(settings.imageQuality(), ImageQuality::high);
    EXPECT_EQ(settings.brandName(), "Acme");
    EXPECT_FALSE(settings.usesGlobalHotKeys());
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::reset);
}

TEST(SettingsPresenter, ABrandingResetWhoseLogoStaysFails)
{
    test::SettingsFixture fixture(test::kUnremovableLogo);
    AppSettings& settings = *fixture.settings;
    SettingsPresenter presenter(settings);
    const std::optional<QByteArray> logo = settings.brandLogoPNG();
    ASSERT_TRUE(logo.has_value());
    settings.setBrandName("Acme");
    presenter.select(SettingsSection::branding);
    presenter.resetSelection();
    EXPECT_EQ(presenter.saveState(), SettingsSaveState::failed);
    EXPECT_EQ(settings.brandName(), "");
    EXPECT_EQ(settings.brandLogoPNG(), logo);
}

} // namespace
