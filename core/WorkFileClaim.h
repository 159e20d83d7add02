#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <utility>

namespace qv {

// Marks a work file or folder of the program (a temporary, a staging or an extraction folder) as in
// use for as long as the claim lives: an advisory lock on the item itself, which the system drops
// when the process ends, however it ends. That is how disposeOfAbandoned() tells what a killed run
// left behind from work still going on, in this process or another. Where the file system keeps no
// such locks, a claim holds nothing and items there are never taken for abandoned.
class WorkFileClaim {
public:
    WorkFileClaim() = default;
    ~WorkFileClaim();
    WorkFileClaim(WorkFileClaim&& other) noexcept;
    WorkFileClaim& operator=(WorkFileClaim&& other) noexcept;
    WorkFileClaim(const WorkFileClaim&) = delete;
    WorkFileClaim& operator=(const WorkFileClaim&) = delete;

    // Makes a folder at the path `freshPath` gives, with the permissions `mode` (less the process's
    // umask), and claims it. A clean-up may take a folder just made for a leftover before it is
    // claimed; another is then made, at the next path it gives. Throws FileError.
    static std::pair<QString, WorkFileClaim> makeFolder(const std::function<QString()>& freshPath,
                                                        unsigned mode = 0777);
    // Makes a file at the path `freshPath` gives, as makeFolder does, and returns it open for writing:
    // it stays claimed until the caller closes the descriptor. Throws FileError.
    static std::pair<QString, int> makeFile(const std::function<QString()>& freshPath);

    // For each entry directly in `folder` whose name `isOurs` accepts, that is a regular file or a
    // folder and that nobody claims: claims it and hands its path to `dispose` (by default it is
    // removed, a folder with its content). A link is never followed nor removed. Failures are
    // ignored: what cannot be disposed of stays for a later run.
    static void disposeOfAbandoned(const QString& folder, const std::function<bool(QStringView name)>& isOurs,
                                   const std::function<void(const QString& path)>& dispose = {});

private:
    explicit WorkFileClaim(int claimedDescriptor) : m_descriptor(claimedDescriptor) {}
    void release();

    int m_descriptor = -1;
};

} // namespace qv
