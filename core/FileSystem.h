#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qv {

// The few file-system operations the library needs, on path texts, with failures reported as
// FileError (operation, path, errno). Nothing here follows a symbolic link found inside a folder;
// only the path given is resolved as the system resolves it.
namespace FileSystem {

enum class EntryType { missing, regularFile, directory, symbolicLink, other };

// What the path names itself, without following a final link.
EntryType entryType(const QString& path);

// Whether anything exists at the path, following links (a dangling link does not exist).
bool exists(const QString& path);

// The names in a folder in the order the system lists them, hidden ones included; nothing when
// the folder cannot be listed (the system's error number then goes to `errorNumber` when given).
std::optional<QStringList> entryNames(const QString& folder, int* errorNumber = nullptr);

// The space one entry takes: its allocated size when the file system reports one, else its
// logical size; 0 when its attributes cannot be read. A link is measured as the link.
std::int64_t entrySize(const QString& path);

// The sum of entrySize over every regular file below the folder, skipping hidden entries (names
// beginning with ".") and never entering hidden folders or links; 0 when it cannot be walked.
std::int64_t folderSize(const QString& folder);

// When the entry's content last changed, following links; nothing when it cannot be read.
std::optional<QDateTime> modificationDate(const QString& path);

// What tells one version of a file from another without reading it: the same file (device and
// inode), its size and when its content and its attributes last changed. A file replaced by a
// rename gets a new stamp even when its size and times are the same.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

// The stamp of the entry, following links; nothing when it cannot be read.
std::optional<Stamp> stamp(const QString& path);

// Sets when the entry's content last changed (nanoseconds since 1970), without following a final
// link; false when that fails.
bool setModified(const QString& path, std::int64_t nanoseconds);

// Creates the folder and its missing parents; an existing folder is no error.
void createFolders(const QString& path);

// Removes the entry, a folder with everything in it; a link is removed, never followed.
// Throws when nothing is there or the removal fails.
void remove(const QString& path);

// Copies the entry, a folder with its content; links inside are copied as links.
void copy(const QString& from, const QString& to);

// Renames without ever replacing what is at `to`, even an empty folder that appeared there; false
// with errno set on failure (EEXIST when the name is taken).
bool renameNoReplace(const QString& from, const QString& to);

// How a read treats a symbolic link at the path itself.
enum class FinalLink { follow, refuse };

// A descriptor open for reading on the regular file at the path, for the caller to close. Opening
// never waits and never takes a terminal: a pipe, socket or device at the path fails with EINVAL, a
// folder with EISDIR, and a final link with ELOOP unless followed (FileError).
int openRegularFile(const QString& path, FinalLink finalLink = FinalLink::follow);
// The same for a path given as the file system's own bytes, exact also for a name that is not UTF-8.
int openRegularFile(const QByteArray& nativePath, FinalLink finalLink = FinalLink::follow);

// Reads a whole regular file of at most `limit` bytes; a larger one fails with EFBIG, read no
// further than the limit. It is opened as openRegularFile() does.
QByteArray readFile(const QString& path, qsizetype limit, FinalLink finalLink = FinalLink::follow);

// Writes every byte to the open descriptor, going on after interrupted and partial writes. Returns
// 0, or the system's error number of the write that failed.
int writeAll(int descriptor, const char* data, std::size_t size);

// As readFile(), with the final link refused, but a larger file gives its first `limit` + 1 bytes,
// so that a caller learns the file is larger than it accepts without reading it whole.
QByteArray readFileUpTo(const QString& path, qsizetype limit);

} // namespace FileSystem

} // namespace qv
