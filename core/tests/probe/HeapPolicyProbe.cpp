// Does picture work under the program's heap settings, in a process of its own built without the
// sanitizers (whose allocator ignores the settings), and prints what the settings promise:
//   faultsPerPicture <n>   pages faulted in for a picture-sized buffer used again, per picture
//   keptMB <n>             resident memory the heap still held after big work, once handed back
#include "ProcessMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t picture = 1920 * 1080 * 4;
constexpr int threads = 4;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// Decodes a picture, as far as the heap can tell: a buffer of a picture's size, every page written.
void* decoded()
{
    void* buffer = std::malloc(picture);
    std::memset(buffer, 0x5a, picture);
    // Not a block the compiler may leave out.
    asm volatile("" : : "g"(buffer) : "memory");
    return buffer;
}

template <class Work>
void onThreads(Work work)
{
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        running.emplace_back(work);
    for (std::thread& thread : running)
        thread.join();
}

} // namespace

int main()
{
    qv::ProcessMemory::configureForPictures();
    const double atStart = residentMB();

    // One picture after another on each thread, as an export or the library's cards go.
    constexpr int rounds = 20;
    onThreads([] { std::free(decoded()); });
    const long before = minorFaults();
    onThreads([] {
        for (int i = 0; i < rounds; ++i)
            std::free(decoded());
    });
    std::printf("faultsPerPicture %ld\n", (minorFaults() - before) / (threads * rounds));

    // Many pictures held at once, with small blocks kept between them that pin the heap's pages.
    const double rested = atStart;
    std::vector<void*> small;
    onThreads([&small] {
        static std::mutex keep;
        std::vector<void*> held;
        for (int i = 0; i < 24; ++i) {
            held.push_back(decoded());
            const std::lock_guard lock(keep);
            small.push_back(std::malloc(200));
        }
        for (void* buffer : held)
            std::free(buffer);
    });
    qv::ProcessMemory::returnFreeMemory();
    std::printf("keptMB %.0f\n", residentMB() - rested);
    for (void* block : small)
        std::free(block);
    return 0;
}
