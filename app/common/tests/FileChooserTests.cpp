#include "HeadlessServices.h"
#include "StubPortal.h"
#include "TestEnvironment.h"
#include "common/FileChooser.h"
#include "common/linux/PortalFileRequest.h"

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// The Qt file dialog on screen, if any.
QFileDialog* shownQtDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

const FileChooserRequest saveRequest{
    .mode = FileChooserRequest::Mode::saveFile,
    .title = QStringLiteral("Export as Markdown"),
    .message = QStringLiteral("The pictures go into a folder beside the file."),
    .filters = {{QStringLiteral("Markdown"), {QStringLiteral("*.md")}}},
    .folder = QStringLiteral("/tmp"),
    .suggestedName = QStringLiteral("Guide.md"),
    .defaultSuffix = QStringLiteral("md"),
};

class FileChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
        appSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
    }
    void TearDown() override
    {
        if (QFileDialog* dialog = shownQtDialog())
            dialog->reject();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    test::PrivateSessionBus bus;
    QDBusConnection appSide{QStringLiteral("none")};
    std::vector<std::optional<QString>> answers;
    FileChooser::Done record = [this](std::optional<QString> path) { answers.push_back(std::move(path)); };
};

TEST_F(FileChooserTest, TheDesktopsChooserAnswersWhereAPortalRuns)
{
    test::StubPortal portal(bus.address());
    ASSERT_TRUE(portal.isRegistered());
    FileChooser chooser(appSide);

    chooser.choose(nullptr, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 1; }, 5s));
    const std::vector<test::StubPortal::FileRequest> requests = portal.fileRequests();
    const test::StubPortal::FileRequest& asked = requests[0];
    EXPECT_EQ(asked.method, "SaveFile");
    EXPECT_EQ(asked.title, saveRequest.title);
    EXPECT_EQ(asked.options.value("current_name").toString(), "Guide.md");
    EXPECT_EQ(asked.options.value("current_folder").toByteArray(), QByteArray("/tmp", 5));
    PortalFileFilters filters;
    qvariant_cast<QDBusArgument>(asked.options.value("filters")) >> filters;
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters[0].name, "Markdown");
    ASSERT_EQ(filters[0].rules.size(), 1);
    EXPECT_EQ(filters[0].rules[0].kind, 0u);
    EXPECT_EQ(filters[0].rules[0].pattern, "*.md");
    EXPECT_EQ(shownQtDialog(), nullptr) << "no second dialog";
    EXPECT_TRUE(answers.empty());

    portal.answer(0, {QStringLiteral("file:///home/me/Documents/My%20Guide.md")});
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }, 5s));
    EXPECT_EQ(answers[0], QStringLiteral("/home/me/Documents/My Guide.md"));

    // Cancelled, and an open dialog with its button's word.
    chooser.choose(nullptr, {.mode = FileChooserRequest::Mode::openFile, .title = "Import", .acceptLabel = "Import"}, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 2; }, 5s));
    EXPECT_EQ(portal.fileRequests()[1].method, "OpenFile");
    EXPECT_EQ(portal.fileRequests()[1].options.value("accept_label").toString(), "Import");
    portal.answer(1);
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }, 5s));
    EXPECT_EQ(answers[1], std::nullopt);

    // A name that is not UTF-8 is not chosen, rather than taken as another name.
    chooser.choose(nullptr, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 3; }, 5s));
    portal.answer(0, {QStringLiteral("file:///tmp/Guide%FF.md")});
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 3; }, 5s));
    EXPECT_EQ(answers[2], std::nullopt);

    // A relative file URI names a file in the folder the chooser opened on, else in the home folder.
    const struct {
        FileChooserRequest request;
        QString uri;
        std::optional<QString> chosen;
    } relative[] = {
        {saveRequest, "file:My%20Guide.md", "/tmp/My Guide.md"},
        {saveRequest, "file:../tmp/./Other.md", "/tmp/Other.md"},
        {{.mode = FileChooserRequest::Mode::openFile, .title = "Import"}, "file:Guides/a.quillora",
         QDir::homePath() + "/Guides/a.quillora"},
        {saveRequest, "file:", std::nullopt},
    };
    for (const auto& item : relative) {
        const std::size_t asked = portal.fileRequests().size();
        const std::size_t answered = answers.size();
        chooser.choose(nullptr, item.request, record);
        ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == asked + 1; }, 5s));
        portal.answer(0, {item.uri});
        ASSERT_TRUE(test::waitUntil([&] { return answers.size() == answered + 1; }, 5s)) << item.uri.toStdString();
        EXPECT_EQ(answers.back(), item.chosen) << item.uri.toStdString();
    }
}

TEST_F(FileChooserTest, ThePortalsAnswerGetsTheDefaultSuffixAndASecondQuestionIsAnswered)
{
    test::StubPortal portal(bus.address());
    ASSERT_TRUE(portal.isRegistered());
    FileChooser chooser(appSide);
    QWidget window;
    const QString folder = QDir::tempPath() + QStringLiteral("/quillora-chooser-") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto answerWith = [&](const QString& path) {
        portal.answer(0, {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    };

    // Typed without a suffix: the default one is added; with one, the name stays.
    chooser.choose(&window, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 1; }, 5s));
    // A second question while the chooser is open is answered as cancelled, not dropped.
    chooser.choose(&window, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }, 5s));
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(portal.fileRequests().size(), 1u);
    answerWith(folder + QStringLiteral("/Guide"));
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 2; }, 5s));
    EXPECT_EQ(answers[1], folder + QStringLiteral("/Guide.md"));

    chooser.choose(&window, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 2; }, 5s));
    answerWith(folder + QStringLiteral("/Guide.txt"));
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 3; }, 5s));
    EXPECT_EQ(answers[2], folder + QStringLiteral("/Guide.txt"));

    // The suffixed name is taken: the chooser opens again on it, so that the user is asked there.
    QFile taken(folder + QStringLiteral("/Guide.md"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    chooser.choose(&window, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 3; }, 5s));
    answerWith(folder + QStringLiteral("/Guide"));
    ASSERT_TRUE(test::waitUntil([&] { return portal.fileRequests().size() == 4; }, 5s));
    EXPECT_EQ(answers.size(), 3u);
    const test::StubPortal::FileRequest again = portal.fileRequests()[3];
    EXPECT_EQ(again.options.value("current_name").toString(), "Guide.md");
    EXPECT_EQ(again.options.value("current_folder").toByteArray(), QFile::encodeName(folder) + '\0');
    answerWith(folder + QStringLiteral("/Guide.md"));
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 4; }, 5s));
    EXPECT_EQ(answers[3], folder + QStringLiteral("/Guide.md"));
    QDir(folder).removeRecursively();
}

TEST_F(FileChooserTest, QtsDialogAsksWhereNoPortalAnswersOrItCannotChooseFolders)
{
    FileChooser chooser(appSide);
    chooser.choose(nullptr, saveRequest, record);
    ASSERT_TRUE(test::waitUntil([] { return shownQtDialog() != nullptr; }, 10s)) << "Qt's dialog once no portal answers";
    QFileDialog* dialog = shownQtDialog();
    EXPECT_EQ(dialog->windowTitle(), saveRequest.title);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Markdown (*.md)"});
    ASSERT_NE(dialog->findChild<QLabel*>("fileChooserMessage"), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("fileChooserMessage")->text(), saveRequest.message);
    dialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return answers.size() == 1; }, 5s));
    EXPECT_EQ(answers[0], std::nullopt);

    // A portal too old to choose folders leaves them to Qt's dialog, which opens in the user's
    // Documents folder when the request names none.
    const QString documents = test::isolatedHome() + QStringLiteral("/Dokumente");
    ASSERT_TRUE(QDir().mkpath(documents));
    test::writeAll(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
                   "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    test::StubPortal portal(bus.address());
    portal.setFileChooserVersion(2);
    ASSERT_TRUE(portal.isRegistered());
    FileChooser withPortal(appSide);
    withPortal.choose(nullptr, {.mode = FileChooserRequest::Mode::chooseFolder, .title = "Library folder"}, record);
    ASSERT_TRUE(test::waitUntil([] { return shownQtDialog() != nullptr; }, 5s));
    EXPECT_EQ(shownQtDialog()->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(shownQtDialog()->directory().absolutePath(), documents);
    EXPECT_TRUE(portal.fileRequests().empty());

    // Without a session bus at all, Qt's dialog at once.
    shownQtDialog()->reject();
    FileChooser withoutBus(QDBusConnection(QStringLiteral("none")));
    withoutBus.choose(nullptr, saveRequest, record);
    EXPECT_NE(shownQtDialog(), nullptr);
}

} // namespace
} // namespace qv
