#pragma once

#include "ExportControl.h"
#include "FileSystem.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Puts exported documents in place atomically, so that a failed, cancelled or killed export never
// leaves half a document. A writer hands over the destination and a render step; the render step
// writes into a hidden staging folder beside the destination (".<name>.<UUID>.exporting", claimed
// while the export runs), and only a complete result replaces what was there. The destination must
// be a regular file or absent: a folder or a link is refused before anything is written. Paths are
// absolute, or relative to the working folder.
//
// Every export first puts right what killed exports left in the destination's folder: staging
// folders nobody claims (a Markdown swap that was under way is finished, or put back) and the
// atomic writer's temporaries. Only those names are touched, and never through a link.
//
// Errors: ExportError::unsafeDestination for a refused destination or images folder,
// ExportError::couldNotCreateContext when the render step left no regular file, ExportCancelled
// when a stop was requested before starting or right after rendering, FileError for the file
// system; the render step's own errors pass through. On every failure the destination is as it
// was and the staging folder is gone.
namespace qv::ExportTransaction {

// The images folder of a Markdown document: its file name without the extension, then "-images",
// beside it.
QString markdownImageDirectory(const QString& document);

// A file or folder name as the Markdown writer puts it into a link target: the ASCII characters a
// bare CommonMark destination or a URL path would misread (controls, space, " # % ( ) < > ? \, and
// & since an entity such as "&amp;" is decoded there) percent-encoded, everything else as it is.
QString markdownLinkName(QStringView name);

namespace detail {
// Renames `from` to `to`: replacing what is there (as rename(2) does) or never; false with errno set
// on failure.
using Mover = std::function<bool(const QString& from, const QString& to, bool replacing)>;
bool move(const QString& from, const QString& to, bool replacing);

void writeFile(const QString& destination, const ExportControl& control,
               const std::function<void(const QString&)>& render);
// The moves of the swap, and of putting right what a killed export left, go through `move`, so that
// tests can make one fail or stop there.
void writeMarkdown(const QString& destination, const ExportControl& control,
                   const std::function<void(const QString&)>& render, const Mover& move = detail::move);
} // namespace detail

// One document file. The render step gets a path in the staging folder, carrying the destination's
// file name, and must create a regular file there; the transaction syncs nothing for it, so it
// writes through AtomicFile or syncs the file itself.
template <class Render>
auto writeFile(const QString& destination, const ExportControl& control, Render&& render)
{
    std::optional<std::invoke_result_t<Render&, const QString&>> result;
    detail::writeFile(destination, control, [&](const QString& temporary) { result.emplace(render(temporary)); });
    return std::move(*result);
}

// A Markdown document with its images folder, swapped in as a pair. The render step gets a document
// path inside a fresh staging folder, carrying the destination's file name; it writes the document
// there and its pictures into markdownImageDirectory() of that path. An existing images folder is
// replaced only when it is evidently an earlier export of this document: its document links into
// it, and it holds nothing but regular files named "logo.png" or "step-<digits>.png". The new
// pictures move in first, each in one rename (a previous picture of the same name waits in the
// staging folder), then the document replaces the previous one in a single rename, and last the
// previous pictures it does not use go: a document is in place at every moment, and so is every
// picture it links to. On failure the previous pictures are put back, and when that fails, the
// staging folder is kept and the error names where they are.
template <class Render>
auto writeMarkdown(const QString& destination, const ExportControl& control, Render&& render)
{
    std::optional<std::invoke_result_t<Render&, const QString&>> result;
    detail::writeMarkdown(destination, control, [&](const QString& staged) { result.emplace(render(staged)); });
    return std::move(*result);
}

} // namespace qv::ExportTransaction
