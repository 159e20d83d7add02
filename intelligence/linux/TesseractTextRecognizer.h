#pragma once

#include "TextRecognizer.h"

#include <QStringList>

#include <optional>

namespace qv {

// Text recognition with Tesseract 5 in the media module: the LSTM engine with English, and
// Simplified Chinese and Japanese for users who work in them, automatic page layout and no word
// dictionaries. One engine serves the whole process and reads one image at a time on a single core;
// it is made at first use with the languages of that moment and kept until releaseMemory(). Without
// the module, recognition fails with its loader's account.
// Pictures are read enlarged: the engine misses or misreads screen text of 11-13 pixels, the size of
// most controls' text, and reads it as written at twice that. Larger text it misreads enlarged (a
// 34-pixel "g" read as "9"): lines of it are read again at their own size. Word boxes are in the
// given picture's pixels.
class TesseractTextRecognizer final : public TextRecognizer {
public:
    static constexpr double defaultScale = 2;
    // A larger picture is enlarged less, so that the engine's copies of it stay within what the work
    // after a capture may hold (a full HD screen at twice its size).
    static constexpr qint64 maximumReadPixels = 3840 * 2160;
    // Lines at least this high (pixels of the given picture) are read at their own size.
    static constexpr double largeTextHeight = 22;

    explicit TesseractTextRecognizer(double scale = defaultScale) : m_scale(scale) {}
    // Reads in the given languages (as languagesFor() names them) whoever the user is.
    TesseractTextRecognizer(QString languages, double scale) : m_scale(scale), m_languages(std::move(languages)) {}

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    void releaseMemory() const override;

    // The engine's languages ("eng+chi_sim") for a user who works in `userLanguages` (BCP 47 codes):
    // English always, whose letters and digits every rule reads; Simplified Chinese (for every
    // Chinese variant) and Japanese only for a user of that language. Every language loaded is
    // tried on the whole page: three cost 2.5 times the processor time of English alone, and each
    // of the other two some 50 MB.
    static QString languagesFor(const QStringList& userLanguages);
    // This user's: the program's language, then the system's.
    static QStringList userLanguages();

private:
    double scaleFor(QSize size) const;

    double m_scale;
    std::optional<QString> m_languages;
};

} // namespace qv
