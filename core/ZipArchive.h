#pragma once

#include "Error.h"
#include "FileWork.h"

#include <QString>

#include <cstdint>
#include <memory>

struct zip;

namespace qv {

// A failure of the ZIP reader or writer, described in the library's own words.
class ZipError : public Error {
public:
    explicit ZipError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};

// Writes a new archive of deflated file entries with UTF-8 names, and no folder entries. The
// files are read when the archive is closed, each opened without following a link and taken only
// when it is then a regular file, 16 KiB at a time.
class ZipWriter {
public:
    // Fails when anything exists at the path.
    explicit ZipWriter(const QString& path);
    ~ZipWriter(); // an archive not closed is discarded and nothing is left at the path

    void addFile(const QString& entryPath, const QString& sourcePath);
    // Writes the archive, counting the bytes of the files read in `work`; throws ZipError when any
    // entry cannot be read or the file written, FileWorkStopped when `work` was stopped.
    void close(const FileWork& work = {});

    struct Watch;

private:
    struct Discard {
        void operator()(zip* archive) const;
    };
    std::unique_ptr<Watch> m_watch; // outlives the archive, whose sources look at it
    std::unique_ptr<zip, Discard> m_archive;
};

// Reads an archive that is hostile until proven otherwise: the file is opened without following a
// link, names come from the central directory, and entries are streamed, never held whole.
class ZipReader {
public:
    struct Entry {
        QString path; // as stored, decoded as UTF-8 or, without the UTF-8 flag, guessed
        std::uint64_t size = 0; // the declared uncompressed size
        bool isSymbolicLink = false; // by its Unix file type
    };

    explicit ZipReader(const QString& path);
    // The archive at a path given as the file system's own bytes (a name need not be UTF-8).
    explicit ZipReader(const QByteArray& nativePath);
    ~ZipReader();

    std::uint64_t entryCount() const;
    Entry entry(std::uint64_t index) const;

    // Writes the entry's content to a new file at `target` (never over an existing entry, never
    // through a link), 16 KiB at a time, reading to the end so that the checksum is verified.
    // Returns false, and removes the file, when the content is not exactly `size` bytes long
    // (reading stops as soon as it runs past); throws ZipError when it does not read or verify, and
    // FileWorkStopped (the file removed) when `work` is stopped. The bytes written count in `work`.
    [[nodiscard]] bool extract(std::uint64_t index, const QString& target, std::uint64_t size,
                               const FileWork& work = {}) const;

private:
    zip* m_archive;
};

} // namespace qv
