// Preloaded into quillora by the journeys that hold the start of its movie back, as a machine too
// busy to start the encoder at once does: while the file that QV_MOVIE_START_GATE names exists,
// every codec that opens waits before it opens. It stands in for the codec library's entry point and
// then calls it.
#include "ProbeGate.h"

#include <dlfcn.h>

struct AVCodecContext;
struct AVCodec;
struct AVDictionary;

namespace {

const ProbeGate& gate()
{
    static const ProbeGate gate("QV_MOVIE_START_GATE");
    return gate;
}

// Before the program starts anything.
__attribute__((constructor)) void readGate()
{
    gate();
}

} // namespace

extern "C" int avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options)
{
    gate().waitWhileShut();
    using Open = int (*)(AVCodecContext*, const AVCodec*, AVDictionary**);
    static const auto open = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "avcodec_open2"));
    return open ? open(context, codec, options) : -1;
}
