#pragma once

#include "TextRecognizer.h"

namespace qv {

// Text recognition with Tesseract 5: the LSTM engine with English, Simplified Chinese and Japanese,
// automatic page layout and no word dictionaries. One engine serves the whole process and reads one
// image at a time on a single core; it is made at first use and kept until releaseMemory().
// Pictures are read enlarged: the engine misses or misreads screen text of 11-13 pixels, the size of
// most controls' text, and reads it as written at twice that. Word boxes are in the given picture's
// pixels.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    static constexpr const char* languages = "eng+chi_sim+jpn";
    static constexpr double defaultScale = 2;
    // A larger picture is enlarged less, so that the engine's copies of it stay within what the work
    // after a capture may hold (a full HD screen at twice its size).
    static constexpr qint64 maximumReadPixels = 3840 * 2160;

    explicit TesseractTextRecognizer(double scale = defaultScale) : m_scale(scale) {}

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    void releaseMemory() const override;

private:
    double scaleFor(QSize size) const;

    double m_scale;
};

} // namespace qv
