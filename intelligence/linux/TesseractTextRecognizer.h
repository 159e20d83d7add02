#pragma once

#include "TextRecognizer.h"

namespace qv {

// Text recognition with Tesseract 5: the LSTM engine with English, Simplified Chinese and Japanese,
// automatic page layout and no word dictionaries. One engine serves the whole process and reads one
// image at a time on a single core; it is made at first use and kept until releaseMemory().
class TesseractTextRecognizer final : public TextRecognizer {
public:
    static constexpr const char* languages = "eng+chi_sim+jpn";

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    void releaseMemory() const override;
};

} // namespace qv
