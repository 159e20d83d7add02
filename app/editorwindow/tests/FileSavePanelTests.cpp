#include "QVLocalized.h"
#include "editorwindow/ExportFlow.h"
#include "editorwindow/FileSavePanel.h"

#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FileSavePanel, OffersTheNameAndGivesTheFormatsExtension)
{
    QWidget window;
    QTemporaryDir folder;
    std::vector<std::optional<QString>> answers;
    const SavePanelRequest request{.suggestedName = QStringLiteral("Publish a note.md"),
                                   .format = ExportFormat::markdown,
                                   .title = QVLocalized("export.panel.title", QStringLiteral("Markdown")),
                                   .message = QVLocalized("export.panel.imageFolder")};
    QFileDialog* dialog = FileChooser::qtDialog(&window, FileSavePanel::chooserRequest(request),
                                                [&](std::optional<QString> path) { answers.push_back(path); });
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Markdown (*.md)")});
    ASSERT_NE(dialog->findChild<QLabel*>(QStringLiteral("fileChooserMessage")), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("fileChooserMessage"))->text(), request.message);

    dialog->open();
    dialog->setDirectory(folder.path());
    dialog->selectFile(QStringLiteral("guide")); // typed without the extension
    static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], folder.filePath(QStringLiteral("guide.md")));

    QFileDialog* cancelled = FileChooser::qtDialog(&window, FileSavePanel::chooserRequest(request),
                                                   [&](std::optional<QString> path) { answers.push_back(path); });
    cancelled->open();
    cancelled->reject();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::nullopt);
}

} // namespace
} // namespace qv
