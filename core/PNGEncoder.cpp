#include "PNGEncoder.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace qv::PNGEncoder {

namespace {

struct Sink {
    QByteArray* bytes;
    bool failed = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->bytes->append(reinterpret_cast<const char*>(data), qsizetype(length));
    } catch (const std::bad_alloc&) {
        sink->failed = true;
    }
    if (sink->failed)
        png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

int channelBytes(PixelLayout layout)
{
    return layout == PixelLayout::rgb ? 3 : 4;
}

// Plain C from here on: libpng reports errors by jumping back to the setjmp below, which must not
// skip a destructor.
bool encodeInto(const Pixels& pixels, Sink& sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, appendBytes, flushNothing);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);

    const PixelLayout layout = pixels.layout;
    const bool hasAlpha = layout == PixelLayout::rgba || layout == PixelLayout::bgra || layout == PixelLayout::argb;
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), 8,
                 hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (layout == PixelLayout::bgrx || layout == PixelLayout::bgra)
        png_set_bgr(png);
    if (layout == PixelLayout::rgbx || layout == PixelLayout::bgrx)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the unused byte of each pixel
    if (layout == PixelLayout::xrgb)
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    if (layout == PixelLayout::argb)
        png_set_swap_alpha(png);
    for (int y = 0; y < pixels.height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels.data + qsizetype(y) * pixels.bytesPerLine));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::optional<QByteArray> encode(const Pixels& pixels)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0
        || pixels.bytesPerLine < qsizetype(pixels.width) * channelBytes(pixels.layout)
        || pixels.width > PNG_USER_WIDTH_MAX || pixels.height > PNG_USER_HEIGHT_MAX)
        return std::nullopt;
    QByteArray bytes;
    Sink sink{&bytes};
    if (!encodeInto(pixels, sink))
        return std::nullopt;
    return bytes;
}

} // namespace qv::PNGEncoder
