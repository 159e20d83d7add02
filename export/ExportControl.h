#pragma once

#include <exception>
#include <functional>
#include <stop_token>

namespace qv {

// Thrown by a writer that noticed a stop request. It describes nothing to the user: a cancelled
// export shows no message, so it is not a qv::Error.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "export cancelled"; }
};

// How a running export is stopped and watched. The writers look at the stop token at fixed points
// (before starting, before each block, before the final write) and call `progress` on their own
// thread after each block of the guide with the blocks done and the blocks in all.
struct ExportControl {
    std::stop_token stopToken{};
    std::function<void(int completed, int total)> progress{};

    bool isCancelled() const { return stopToken.stop_requested(); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw ExportCancelled();
    }
    void reportProgress(int completed, int total) const
    {
        if (progress)
            progress(completed, total);
    }
};

} // namespace qv
