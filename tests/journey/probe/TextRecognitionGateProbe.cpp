// Preloaded into quillora by the journeys that hold its text recognition back, as a machine too busy
// to read pictures yet does: while the file that QV_TEXT_RECOGNITION_GATE names exists, every
// recognition waits before it begins. It stands in for the engine's own entry point and then
// calls it.
#include <tesseract/baseapi.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string& gate()
{
    static std::string path;
    return path;
}

__attribute__((constructor)) void readGate()
{
    if (const char* path = std::getenv("QV_TEXT_RECOGNITION_GATE"))
        gate() = path;
    // Only the program itself waits, not what it starts.
    ::unsetenv("QV_TEXT_RECOGNITION_GATE");
}

} // namespace

int tesseract::TessBaseAPI::Recognize(ETEXT_DESC* monitor)
{
    while (!gate().empty() && ::access(gate().c_str(), F_OK) == 0)
        ::usleep(50000);
    using Recognize = int (*)(TessBaseAPI*, ETEXT_DESC*);
    static const auto engine =
        reinterpret_cast<Recognize>(::dlsym(RTLD_NEXT, "_ZN9tesseract11TessBaseAPI9RecognizeEPNS_10ETEXT_DESCE"));
    return engine ? engine(this, monitor) : -1;
}
