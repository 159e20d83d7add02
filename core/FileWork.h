#pragma once

#include "Error.h"

#include <cstdint>
#include <functional>
#include <stop_token>

namespace qv {

// Long file work (a package unpacked or written, a recording copied), watched and stopped from
// elsewhere: the work counts the bytes it has done against those it has in all and looks at the
// stop token between chunks. Used on one thread at a time; a default one is never stopped and tells
// nobody.
//
// The store's package export and import and its copy of a recording follow the file work current
// on their thread (a Scope sets it), so that the library's file work can watch and stop them.
class FileWork {
public:
    // Makes `work` the current file work of this thread while it lives.
    class Scope {
    public:
        explicit Scope(const FileWork& work);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const FileWork* m_previous;
    };

    // The file work current on this thread, or one that is never stopped and tells nobody.
    static const FileWork& current();

    FileWork() = default;
    // `progress` gets the share done (0 to 1), on the working thread, after each chunk.
    FileWork(std::stop_token stop, std::function<void(double done)> progress)
        : m_stop(std::move(stop))
        , m_progress(std::move(progress))
    {
    }

    void setTotal(std::uint64_t bytes) const { m_total = bytes; }
    void advance(std::uint64_t bytes) const;

    bool isStopped() const { return m_stop.stop_requested(); }
    // Throws FileWorkStopped once the work has been asked to stop.
    void throwIfStopped() const;

private:
    std::stop_token m_stop;
    std::function<void(double)> m_progress;
    mutable std::uint64_t m_total = 0;
    mutable std::uint64_t m_done = 0;
};

// File work that stopped because it was asked to; what it had made is gone by the time this arrives.
class FileWorkStopped : public Error {
public:
    QString errorDescription() const override;
};

} // namespace qv
