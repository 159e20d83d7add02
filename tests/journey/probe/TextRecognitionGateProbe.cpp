// Preloaded into quillora by the journeys that hold its text recognition back, as a machine too busy
// to read pictures yet does: while the file that QV_TEXT_RECOGNITION_GATE names exists, every
// recognition waits before it begins. It stands in for the engine's own entry point and then
// calls it.
#include "ProbeGate.h"

#include <tesseract/baseapi.h>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

namespace {

const ProbeGate& gate()
{
    static const ProbeGate gate("QV_TEXT_RECOGNITION_GATE");
    return gate;
}

// Before the program starts anything.
__attribute__((constructor)) void readGate()
{
    gate();
}

// The engine's library keeps its definitions to the module that loaded it, out of the program's
// sight: they are asked of the library itself.
void* engineLibrary()
{
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (std::strstr(info->dlpi_name, "/libtesseract.so") == nullptr)
                return 0;
            *static_cast<std::string*>(found) = info->dlpi_name;
            return 1;
        },
        &path);
    return path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

} // namespace

int tesseract::TessBaseAPI::Recognize(ETEXT_DESC* monitor)
{
    gate().waitWhileShut();
    using Recognize = int (*)(TessBaseAPI*, ETEXT_DESC*);
    static void* const library = engineLibrary();
    static const auto engine = reinterpret_cast<Recognize>(
        library ? ::dlsym(library, "_ZN9tesseract11TessBaseAPI9RecognizeEPNS_10ETEXT_DESCE") : nullptr);
    return engine ? engine(this, monitor) : -1;
}
