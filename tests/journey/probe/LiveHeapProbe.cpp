// Preloaded into quillora by the capture soak (a RunningProgram that counts its heap): four times
// a second it writes how many bytes the program's heap holds in use, as glibc counts them (in its
// arenas and in blocks mapped on their own), to the file QV_LIVE_HEAP_FILE names, replacing it
// whole. Unlike resident memory, this leaves out the freed pages the allocator keeps.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void writeLiveBytes(const std::string& path)
{
    const std::string partial = path + ".partial";
    while (true) {
        const struct mallinfo2 info = mallinfo2();
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%zu\n", info.uordblks + info.hblkhd);
        const int file = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file >= 0) {
            const bool written = ::write(file, text, std::size_t(length)) == length;
            ::close(file);
            if (written)
                std::rename(partial.c_str(), path.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

__attribute__((constructor)) void startProbe()
{
    const char* path = std::getenv("QV_LIVE_HEAP_FILE");
    if (path && *path)
        std::thread(writeLiveBytes, std::string(path)).detach();
    // Only the program itself writes the file, not what it starts.
    ::unsetenv("QV_LIVE_HEAP_FILE");
}

} // namespace
