#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// What the journey reads back from disk, with the tools another program would use.
namespace qv::test {

// Makes a stand-in file manager the default for folders in a fresh home: every folder the program
// asks the desktop to show is appended to `record`, one a line, and nothing opens.
void installFolderViewer(const QString& home, const QString& record);

// The pictures an HTML page embeds as data URLs, decoded.
std::vector<QImage> embeddedPictures(const QByteArray& html);
// What in an HTML page could run: script elements, event handler attributes, javascript: URLs.
QStringList activeContent(const QByteArray& html);
// The files a Markdown document's pictures name, as written.
QStringList markdownPictures(const QString& markdown);
// How long a movie plays, as ffprobe reads it (also one still being written in fragments); 0 when
// it cannot be read.
double movieSeconds(const QString& movie);
// The pictures a PDF draws, extracted by pdfimages into `workFolder`.
std::vector<QImage> pdfPictures(const QString& pdf, const QString& workFolder);

// The words text recognition reads in a picture, on one line.
QString wordsIn(const QImage& picture);

// The files under `folder` whose bytes contain `text`, in UTF-8 or UTF-16.
QStringList filesContaining(const QString& folder, const QString& text);
// The ways a program may write what was typed: as typed, and a number of four or more digits also
// grouped in thousands as people write it ("90,817", "90 817", "90.817", "90'817", with a no-break
// or a narrow no-break space).
QStringList writtenForms(const QString& typed);
// The files under `folder` that hold what was typed in any of its written forms; in a JSON file, with
// the places that hold it ("steps[3].target.label").
QStringList filesHoldingTyped(const QString& folder, const QString& typed);

} // namespace qv::test
