#pragma once

#include "TextEngine.h"

namespace qv {

// Text recognition with Tesseract 5: the LSTM engine, automatic page layout and no word
// dictionaries. One engine serves the whole process and reads one image at a time on a single core;
// it is made at first use with the languages of that moment and kept until releaseMemory().
// Pictures are read at the scale asked for; lines of large text are read again at their own size.
class TesseractTextEngine final : public TextEngine {
public:
    Reading read(const Request& request) const override;
    void releaseMemory() const override;
};

} // namespace qv
