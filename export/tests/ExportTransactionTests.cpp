#include "AtomicFile.h"
#include "ExportError.h"
#include "ExportTestSupport.h"
#include "ExportTransaction.h"
#include "WorkFileClaim.h"

#include <QFile>

#include <cerrno>
#include <stop_token>

namespace qv {
namespace {

using test::readAll;
using test::writeAll;

class ExportTransactionTest : public test::ExportTest {
protected:
    QString path(const QString& name) const { return exportPath(name); }

    // Writes an earlier export "guide.md" with its images folder holding the given files.
    void putEarlierMarkdown(const QStringList& pictures, const QByteArray& document = "![a](guide-images/step-01.png)\n")
    {
        writeAll(path("guide.md"), document);
        QDir().mkpath(path("guide-images"));
        for (const QString& picture : pictures)
            writeAll(path("guide-images/" + picture), "old " + picture.toUtf8());
    }

    // A Markdown render step writing the document and, when given, pictures.
    static auto markdownRender(const QByteArray& document, const QStringList& pictures = {})
    {
        return [=](const QString& staged) {
            AtomicFile::write(staged, document);
            const QString images = ExportTransaction::markdownImageDirectory(staged);
            if (!pictures.isEmpty())
                QDir().mkpath(images);
            for (const QString& picture : pictures)
                AtomicFile::write(images + u'/' + picture, "new " + picture.toUtf8());
            return 7;
        };
    }
};

template <class Operation>
std::optional<ExportError> exportErrorOf(Operation operation)
{
    try {
        operation();
    } catch (const ExportError& error) {
        return error;
    }
    return std::nullopt;
}

TEST_F(ExportTransactionTest, WritesANewFileWithItsFoldersAndReplacesAnExistingOne)
{
    const QString nested = path("a/b/guide.html");
    EXPECT_EQ(ExportTransaction::writeFile(nested, {}, [](const QString& temporary) {
                  EXPECT_EQ(QFileInfo(temporary).fileName(), u"guide.html");
                  const QString staging = QFileInfo(QFileInfo(temporary).absolutePath()).fileName();
                  EXPECT_TRUE(staging.startsWith(u".guide.html.")) << staging.toStdString();
                  EXPECT_TRUE(staging.endsWith(u".exporting")) << staging.toStdString();
                  AtomicFile::write(temporary, "first");
                  return 3;
              }),
              3);
    EXPECT_EQ(readAll(nested), "first");

    ExportTransaction::writeFile(nested, {}, [](const QString& temporary) {
        AtomicFile::write(temporary, "second");
        return 0;
    });
    EXPECT_EQ(readAll(nested), "second");
    EXPECT_EQ(exportEntries("a/b"), QStringList{"guide.html"});
}

TEST_F(ExportTransactionTest, RefusesAFolderOrALinkBeforeWritingAnything)
{
    QDir().mkpath(path("folder.html"));
    writeAll(path("target.html"), "kept");
    ASSERT_TRUE(QFile::link(path("target.html"), path("link.html")));
    ASSERT_TRUE(QFile::link(path("nowhere.html"), path("dangling.html")));
    ASSERT_TRUE(QFile::link(path("target.html"), path("link.md")));
    const QStringList before = exportEntries();

    for (const QString name : {"folder.html", "link.html", "dangling.html"}) {
        bool rendered = false;
        const auto error = exportErrorOf([&] {
            ExportTransaction::writeFile(path(name), {}, [&](const QString&) { return rendered = true; });
        });
        EXPECT_EQ(error, ExportError::unsafeDestination(path(name))) << name.toStdString();
        EXPECT_FALSE(rendered);
    }
    const auto markdownError = exportErrorOf([&] {
        ExportTransaction::writeMarkdown(path("link.md"), {}, markdownRender("x"));
    });
    EXPECT_EQ(markdownError, ExportError::unsafeDestination(path("link.md")));
    EXPECT_EQ(exportEntries(), before);
    EXPECT_EQ(readAll(path("target.html")), "kept");
}

TEST_F(ExportTransactionTest, AFailedOrCancelledWriteLeavesTheDestinationAndNoTemporary)
{
    writeAll(path("guide.html"), "previous");
    std::stop_source stop;
    const ExportControl control{.stopToken = stop.get_token()};

    EXPECT_THROW(ExportTransaction::writeFile(path("guide.html"), control,
                                              [](const QString& temporary) -> int {
                                                  AtomicFile::write(temporary, "partial");
                                                  throw FileError("Writing file", temporary, ENOSPC);
                                              }),
                 FileError);
    EXPECT_THROW(ExportTransaction::writeFile(path("guide.html"), control,
                                              [&](const QString& temporary) {
                                                  AtomicFile::write(temporary, "complete");
                                                  stop.request_stop(); // noticed right after rendering
                                                  return 1;
                                              }),
                 ExportCancelled);
    bool rendered = false;
    EXPECT_THROW(ExportTransaction::writeFile(path("new.html"), control, [&](const QString&) { return rendered = true; }),
                 ExportCancelled);
    EXPECT_FALSE(rendered);
    EXPECT_EQ(readAll(path("guide.html")), "previous");
    EXPECT_EQ(exportEntries(), QStringList{"guide.html"});
}

TEST_F(ExportTransactionTest, ARenderStepThatLeavesNoRegularFileCouldNotCreateTheDocument)
{
    const std::function<void(const QString&)> renders[] = {
        [](const QString&) {},
        [](const QString& temporary) { QDir().mkpath(temporary + "/inside"); },
        [this](const QString& temporary) { QFile::link(path("elsewhere"), temporary); },
    };
    for (const auto& render : renders) {
        const auto error = exportErrorOf([&] {
            ExportTransaction::writeFile(path("guide.pdf"), {}, [&](const QString& temporary) {
                render(temporary);
                return 0;
            });
        });
        EXPECT_EQ(error, ExportError::couldNotCreateContext(path("guide.pdf")));
        EXPECT_EQ(exportEntries(), QStringList());
    }
}

TEST_F(ExportTransactionTest, KeepsTheTemporaryNameWithinTheFileSystemLimitForLongNames)
{
    const QString name = QString(120, QChar(0x00E9)) + u".html"; // 245 bytes in UTF-8
    ExportTransaction::writeFile(path(name), {}, [](const QString& temporary) {
        AtomicFile::write(temporary, "long");
        return 0;
    });
    EXPECT_EQ(readAll(path(name)), "long");
}

struct ImagesFolderCase {
    const char* what;
    QStringList pictures;
    std::function<void(const QString& folder)> extra;
    bool accepted;
};

TEST_F(ExportTransactionTest, ReplacesAnImagesFolderOnlyWhenItIsAnEarlierExportOfTheDocument)
{
    const QStringList earlier{"logo.png", "step-01.png", "step-12.png"};
    const ImagesFolderCase cases[] = {
        {"an earlier export", earlier, nullptr, true},
        {"numbers of any script", {"step-\u0661\u0662.png"}, nullptr, true},
        {"a hidden file", earlier, [](const QString& f) { writeAll(f + "/.DS_Store", "x"); }, false},
        {"a subfolder", earlier, [](const QString& f) { QDir().mkpath(f + "/step-02.png"); }, false},
        {"a picture without a number", {"step-.png"}, nullptr, false},
        {"a picture with a letter", {"step-1a.png"}, nullptr, false},
        {"another file", {"notes.txt"}, nullptr, false},
        {"a link", earlier, [](const QString& f) { QFile::link(f + "/logo.png", f + "/step-03.png"); }, false},
        {"a file in its place", {}, [](const QString& f) { QDir(f).removeRecursively(); writeAll(f, "x"); }, false},
        {"a link to a folder of pictures in its place", {},
         [](const QString& f) {
             QDir(f).removeRecursively();
             const QString pictures = test::isolatedHome() + "/pictures";
             QDir().mkpath(pictures);
             writeAll(pictures + "/step-01.png", "mine");
             QFile::link(pictures, f);
         },
         false},
    };
    for (const ImagesFolderCase& sample : cases) {
        QDir(path("")).removeRecursively();
        QDir().mkpath(path(""));
        putEarlierMarkdown(sample.pictures);
        if (sample.extra)
            sample.extra(path("guide-images"));
        const auto error = exportErrorOf([&] {
            ExportTransaction::writeMarkdown(path("guide.md"), {}, markdownRender("new", {"step-01.png"}));
        });
        if (sample.accepted) {
            EXPECT_EQ(error, std::nullopt) << sample.what;
            EXPECT_EQ(readAll(path("guide.md")), "new") << sample.what;
            EXPECT_EQ(exportEntries("guide-images"), QStringList{"step-01.png"}) << sample.what;
        } else {
            EXPECT_EQ(error, ExportError::unsafeDestination(path("guide-images"))) << sample.what;
            EXPECT_EQ(readAll(path("guide.md")), "![a](guide-images/step-01.png)\n") << sample.what;
        }
        EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md"})) << sample.what;
    }
}

TEST_F(ExportTransactionTest, RefusesAnImagesFolderItsDocumentDoesNotLinkInto)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no document", [this] { QFile::remove(path("guide.md")); }},
        {"no link", [this] { writeAll(path("guide.md"), "see guide-images/step-01.png"); }},
        {"not UTF-8", [this] { writeAll(path("guide.md"), "(guide-images/\xff\xfe"); }},
    };
    for (const auto& [what, change] : cases) {
        putEarlierMarkdown({"step-01.png"});
        change();
        const auto error = exportErrorOf([&] {
            ExportTransaction::writeMarkdown(path("guide.md"), {}, markdownRender("new"));
        });
        EXPECT_EQ(error, ExportError::unsafeDestination(path("guide-images"))) << what;
        EXPECT_EQ(readAll(path("guide-images/step-01.png")), "old step-01.png") << what;
    }
}

TEST_F(ExportTransactionTest, SwapsTheMarkdownPairAndDropsTheEarlierPictures)
{
    putEarlierMarkdown({"logo.png", "step-01.png"});
    EXPECT_EQ(ExportTransaction::writeMarkdown(path("guide.md"), {}, markdownRender("with", {"step-01.png", "step-02.png"})),
              7);
    EXPECT_EQ(readAll(path("guide.md")), "with");
    EXPECT_EQ(exportEntries("guide-images"), (QStringList{"step-01.png", "step-02.png"}));
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "new step-01.png");

    // A guide without pictures over one with them: the old folder goes with the old document.
    writeAll(path("guide.md"), "(guide-images/step-01.png)");
    ExportTransaction::writeMarkdown(path("guide.md"), {}, markdownRender("without"));
    EXPECT_EQ(readAll(path("guide.md")), "without");
    EXPECT_EQ(exportEntries(), QStringList{"guide.md"});
}

TEST_F(ExportTransactionTest, AFailedOrCancelledMarkdownExportLeavesThePairAsItWas)
{
    putEarlierMarkdown({"step-01.png"});
    std::stop_source stop;
    const ExportControl control{.stopToken = stop.get_token()};
    EXPECT_THROW(ExportTransaction::writeMarkdown(path("guide.md"), control,
                                                  [](const QString& staged) -> int {
                                                      markdownRender("x", {"step-01.png"})(staged);
                                                      throw FileError("Writing file", staged, EIO);
                                                  }),
                 FileError);
    EXPECT_THROW(ExportTransaction::writeMarkdown(path("guide.md"), control,
                                                  [&](const QString& staged) {
                                                      stop.request_stop();
                                                      return markdownRender("x", {"step-01.png"})(staged);
                                                  }),
                 ExportCancelled);
    EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md"}));
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "old step-01.png");
}

// Moves through the real rename, except those the test refuses.
ExportTransaction::detail::Mover failingMoves(std::function<bool(const QString& from, const QString& to)> fails)
{
    return [fails](const QString& from, const QString& to, bool replacing) {
        if (fails(from, to)) {
            errno = EACCES;
            return false;
        }
        return ExportTransaction::detail::move(from, to, replacing);
    };
}

TEST_F(ExportTransactionTest, WhenTheDocumentCannotMoveInThePreviousPairComesBack)
{
    putEarlierMarkdown({"step-01.png"});
    try {
        ExportTransaction::detail::writeMarkdown(
            path("guide.md"), {}, markdownRender("new", {"step-01.png"}),
            failingMoves([this](const QString&, const QString& to) { return to == path("guide.md"); }));
        ADD_FAILURE() << "the swap should fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path("guide.md"));
        EXPECT_EQ(error.errorNumber(), EACCES);
    }
    EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md"}));
    EXPECT_EQ(readAll(path("guide.md")), "![a](guide-images/step-01.png)\n");
    EXPECT_EQ(exportEntries("guide-images"), QStringList{"step-01.png"});
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "old step-01.png");
}

TEST_F(ExportTransactionTest, AFailedRollBackKeepsThePicturesWhereItSaysAndTheNextExportPutsThemBack)
{
    putEarlierMarkdown({"step-01.png"});
    QString backup;
    try {
        ExportTransaction::detail::writeMarkdown(path("guide.md"), {}, markdownRender("new", {"step-01.png"}),
                                                 failingMoves([this](const QString& from, const QString& to) {
                                                     return to == path("guide.md")
                                                         || from.contains(u"/previous-images/");
                                                 }));
        ADD_FAILURE() << "the swap should fail";
    } catch (const FileError& error) {
        backup = error.path();
    }
    ASSERT_TRUE(backup.endsWith(u"/previous-images")) << backup.toStdString();
    EXPECT_EQ(readAll(backup + "/step-01.png"), "old step-01.png");
    EXPECT_EQ(readAll(path("guide.md")), "![a](guide-images/step-01.png)\n") << "the document never left";
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "new step-01.png") << "nor a picture of each name it links to";

    ExportTransaction::writeFile(path("other.html"), {}, [](const QString& temporary) {
        AtomicFile::write(temporary, "other");
        return 0;
    });
    EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md", "other.html"}));
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "old step-01.png");
}

TEST_F(ExportTransactionTest, ARollBackCutShortByAKillIsFinishedByTheNextExport)
{
    putEarlierMarkdown({"step-01.png", "step-02.png"});
    const QString snapshot = test::isolatedHome() + "/killed";
    QDir(snapshot).removeRecursively();
    // The document cannot move in; the process is killed as the roll back begins, while the new
    // pictures stand in the images folder and the previous ones wait in the staging folder.
    EXPECT_THROW(ExportTransaction::detail::writeMarkdown(
                     path("guide.md"), {}, markdownRender("new", {"step-01.png"}),
                     [&](const QString& from, const QString& to, bool replacing) {
                         if (to == path("guide.md")) {
                             errno = EACCES;
                             return false;
                         }
                         const bool moved = ExportTransaction::detail::move(from, to, replacing);
                         if (to.endsWith(u"/withdrawn-document"))
                             FileSystem::copy(path(""), snapshot);
                         return moved;
                     }),
                 FileError);
    QDir(path("")).removeRecursively();
    FileSystem::copy(snapshot, path(""));
    ASSERT_EQ(readAll(path("guide-images/step-01.png")), "new step-01.png");

    ExportTransaction::writeFile(path("other.html"), {}, [](const QString& temporary) {
        AtomicFile::write(temporary, "other");
        return 0;
    });
    EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md", "other.html"}));
    EXPECT_EQ(readAll(path("guide.md")), "![a](guide-images/step-01.png)\n");
    EXPECT_EQ(exportEntries("guide-images"), (QStringList{"step-01.png", "step-02.png"}));
    EXPECT_EQ(readAll(path("guide-images/step-01.png")), "old step-01.png");
}

// A Markdown document linking to each picture, or a text without links when there are none.
QByteArray documentLinking(const QByteArray& text, const QStringList& pictures)
{
    QByteArray document = text;
    for (const QString& picture : pictures)
        document += "\n![" + text + "](guide-images/" + picture.toUtf8() + ")";
    return document;
}

TEST_F(ExportTransactionTest, ADocumentIsInPlaceWithItsPicturesAtEveryMomentAndTheNextExportPutsAKilledSwapRight)
{
    const struct {
        const char* what;
        QStringList earlier; // none: no images folder
        QStringList pictures;
    } cases[] = {
        {"pictures over pictures", {"step-01.png", "step-02.png"}, {"step-01.png", "step-03.png"}},
        {"no pictures over pictures", {"step-01.png"}, {}},
        {"pictures where there were none", {}, {"step-01.png"}},
    };
    const QString snapshot = test::isolatedHome() + "/killed";
    for (const auto& test : cases) {
        // Every move of one export, each one a moment where the process may be killed.
        int moves = 0;
        const auto counting = [&](const QString& from, const QString& to, bool replacing) {
            ++moves;
            return ExportTransaction::detail::move(from, to, replacing);
        };
        const QByteArray earlierDocument = documentLinking("old", test.earlier);
        const QByteArray newDocument = documentLinking("new", test.pictures);
        putEarlierMarkdown(test.earlier, earlierDocument);
        if (test.earlier.isEmpty())
            QDir(path("guide-images")).removeRecursively();
        ExportTransaction::detail::writeMarkdown(path("guide.md"), {}, markdownRender(newDocument, test.pictures),
                                                 counting);
        ASSERT_GE(moves, 2) << test.what;

        // A kill before each move, and one after the last, while the staging folder is removed.
        for (int killedAt = 0; killedAt <= moves; ++killedAt) {
            SCOPED_TRACE(std::string(test.what) + ", killed before move " + std::to_string(killedAt));
            QDir(path("")).removeRecursively();
            QDir().mkpath(path(""));
            putEarlierMarkdown(test.earlier, earlierDocument);
            if (test.earlier.isEmpty())
                QDir(path("guide-images")).removeRecursively();
            // What a kill leaves is the folder as it stands when the move would have begun.
            QDir(snapshot).removeRecursively();
            int move = 0;
            ExportTransaction::detail::writeMarkdown(
                path("guide.md"), {}, markdownRender(newDocument, test.pictures),
                [&](const QString& from, const QString& to, bool replacing) {
                    if (move == killedAt)
                        FileSystem::copy(path(""), snapshot);
                    const bool moved = ExportTransaction::detail::move(from, to, replacing);
                    if (++move == killedAt && killedAt == moves)
                        FileSystem::copy(path(""), snapshot);
                    return moved;
                });
            QDir(path("")).removeRecursively();
            FileSystem::copy(snapshot, path(""));
            const QByteArray document = readAll(path("guide.md"));
            ASSERT_TRUE(document == earlierDocument || document == newDocument) << "a document is always in place";
            for (const QString& picture : document == earlierDocument ? test.earlier : test.pictures)
                EXPECT_TRUE(QFileInfo::exists(path("guide-images/" + picture))) << "its picture " << picture.toStdString();

            // The next export into the folder, of another document, finds the swap left behind.
            ExportTransaction::writeMarkdown(path("other.md"), {}, markdownRender("other"));
            // The first moves gather the new pair in the staging folder (its pictures, then its
            // document); from then on the swap is under way, and the next export finishes it.
            const bool finished = killedAt >= (test.pictures.isEmpty() ? 1 : 2);
            const QStringList pictures = finished ? test.pictures : test.earlier;
            QStringList expected{"guide.md", "other.md"};
            if (!pictures.isEmpty())
                expected.prepend("guide-images");
            EXPECT_EQ(exportEntries(), expected);
            if (!pictures.isEmpty()) {
                EXPECT_EQ(exportEntries("guide-images"), pictures);
                EXPECT_EQ(readAll(path("guide-images/step-01.png")),
                          (finished ? "new " : "old ") + QByteArray("step-01.png"));
            }
            EXPECT_EQ(readAll(path("guide.md")), finished ? newDocument : earlierDocument);
            // Nothing the kill left stands in the way of the document's next export.
            EXPECT_NO_THROW(ExportTransaction::writeMarkdown(path("guide.md"), {}, markdownRender("again")));
        }
        QDir(path("")).removeRecursively();
        QDir().mkpath(path(""));
    }
}

TEST_F(ExportTransactionTest, AKillWhileAFinishedSwapIsClearedAwayLeavesNothingForGood)
{
    // New pictures over earlier ones: the staging folder keeps the earlier ones until the end.
    const QByteArray newDocument = documentLinking("new", {"step-01.png"});
    putEarlierMarkdown({"step-01.png"}, documentLinking("old", {"step-01.png"}));
    const QString snapshot = test::isolatedHome() + "/cleared";
    QDir(snapshot).removeRecursively();
    // The folder as the export's last move leaves it, just before its staging folder is removed.
    ExportTransaction::detail::writeMarkdown(path("guide.md"), {}, markdownRender(newDocument, {"step-01.png"}),
                                             [&](const QString& from, const QString& to, bool replacing) {
                                                 const bool moved = ExportTransaction::detail::move(from, to, replacing);
                                                 QDir(snapshot).removeRecursively();
                                                 FileSystem::copy(path(""), snapshot);
                                                 return moved;
                                             });
    const QStringList left = QDir(snapshot).entryList({"*.exporting"}, QDir::Dirs | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    const QString staging = left.front();
    const QStringList inside = FileSystem::entryNames(snapshot + u'/' + staging).value_or(QStringList());
    ASSERT_FALSE(inside.isEmpty());

    // The removal, in whatever order the folder lists, is killed once it has taken one entry.
    for (const QString& taken : inside) {
        SCOPED_TRACE("killed after removing " + taken.toStdString());
        QDir(path("")).removeRecursively();
        FileSystem::copy(snapshot, path(""));
        FileSystem::remove(path(staging + u'/' + taken));
        ExportTransaction::writeMarkdown(path("other.md"), {}, markdownRender("other"));
        EXPECT_EQ(exportEntries(), (QStringList{"guide-images", "guide.md", "other.md"}));
        EXPECT_EQ(readAll(path("guide.md")), newDocument);
        EXPECT_EQ(readAll(path("guide-images/step-01.png")), "new step-01.png");
    }
}

TEST_F(ExportTransactionTest, TheNextExportRemovesOnlyWhatKilledExportsLeftAndNeverThroughALink)
{
    const QString uuid = "0F2E4C6A-1B3D-4E5F-8A9B-0C1D2E3F4A5B";
    // Leftovers: a staging folder cut short while rendering, an older temporary file, a killed write.
    QDir().mkpath(path(".guide.md." + uuid + ".exporting/guide-images"));
    writeAll(path(".guide.md." + uuid + ".exporting/guide.md"), "half");
    writeAll(path(".guide.html." + uuid + ".exporting"), "half");
    writeAll(path(".notes.txt.0123456789abcdef0123456789abcdef.qvtmp"), "half");
    // Alike, but not the program's: they stay.
    const QStringList others{".guide.md.not-a-uuid.exporting", "guide.exporting", ".notes.qvtmp",
                             ".guide.md." + uuid.toLower() + ".exporting",
                             "notes.txt.0123456789abcdef0123456789abcdef.qvtmp"};
    for (const QString& name : others)
        writeAll(path(name), "mine");
    // A link of such a name, to a folder of the user's: the link stays, and what it leads to.
    const QString mine = test::isolatedHome() + "/mine";
    QDir().mkpath(mine);
    writeAll(mine + "/keep.txt", "mine");
    ASSERT_TRUE(QFile::link(mine, path(".linked.md." + uuid + ".exporting")));
    // A staging folder another export is working in.
    const QString busy = ".busy.md.1A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D.exporting";
    const auto busyFolder = WorkFileClaim::makeFolder([&] { return path(busy); });

    ExportTransaction::writeFile(path("guide.html"), {}, [](const QString& temporary) {
        AtomicFile::write(temporary, "whole");
        return 0;
    });
    QStringList expected = others;
    expected << ".linked.md." + uuid + ".exporting" << busy << "guide.html";
    expected.sort();
    EXPECT_EQ(exportEntries(), expected);
    EXPECT_EQ(readAll(mine + "/keep.txt"), "mine");
}

TEST(ExportTransactionNames, MarkdownLinkNamesEncodeWhatABareDestinationCannotHold)
{
    EXPECT_EQ(ExportTransaction::markdownLinkName(u"Guide-images"), u"Guide-images");
    EXPECT_EQ(ExportTransaction::markdownLinkName(u"My Guide (v2)-images"), u"My%20Guide%20%28v2%29-images");
    EXPECT_EQ(ExportTransaction::markdownLinkName(u"a<b>c\\d#e?f%g\"h\ti"), u"a%3Cb%3Ec%5Cd%23e%3Ff%25g%22h%09i");
    EXPECT_EQ(ExportTransaction::markdownLinkName(u"指南 ü-images"), u"指南%20ü-images");
    // CommonMark decodes entities in link targets: "R&amp;D" would point at "R&D".
    EXPECT_EQ(ExportTransaction::markdownLinkName(u"R&amp;D-images"), u"R%26amp;D-images");
    EXPECT_EQ(ExportTransaction::markdownImageDirectory(u"/x/My Guide.v2.md"_qs), u"/x/My Guide.v2-images");
}

} // namespace
} // namespace qv
