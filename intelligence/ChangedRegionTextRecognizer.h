#pragma once

#include "TextRecognizer.h"

#include <QImage>

#include <memory>
#include <mutex>
#include <vector>

namespace qv {

// Text recognition that reads again only what changed: it keeps the last picture it read and its
// lines, and for a picture of the same size reads only the bands of rows whose pixels differ (grown
// to the plain rows around them, where no text is, so that no line is cut), each across the columns
// that changed out to a wide plain gap and over every line read before that it touches, keeping the
// lines read before wherever nothing changed. One step's screenshot and the next share most of their
// text, which is then read once; and a band does not take in the panels beside the change, which
// the engine would read as part of its line, several times over. Where the changes are too many or
// reach no plain rows, the whole picture is read. Any thread, one recognition at a time.
class ChangedRegionTextRecognizer final : public TextRecognizer {
public:
    // Bands taller than this share of the picture together: the whole picture is read.
    static constexpr double mostOfThePicture = 0.6;
    // How far a band grows to reach plain rows before the whole picture is read.
    static constexpr int maximumGrowth = 48;
    // Columns plain this wide across a band part what is read there from what is beside it: wider
    // than the gaps between words and between a label and its field.
    static constexpr int plainGap = 32;

    explicit ChangedRegionTextRecognizer(std::shared_ptr<const TextRecognizer> reader);

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    // Also forgets the last picture.
    void releaseMemory() const override;

    struct Band {
        int top = 0;
        int bottom = 0; // exclusive

        bool operator==(const Band&) const = default;
    };
    // The bands of `now` to read again after `before` (both 8-bit grey, of one size): none when
    // nothing changed; nullopt when the whole picture should be read.
    static std::optional<std::vector<Band>> changedBands(const QImage& before, const QImage& now);

    struct Columns {
        int left = 0;
        int right = 0; // exclusive

        bool operator==(const Columns&) const = default;
    };
    // The columns of a band to read again: those that changed, grown out to plain gaps in both
    // pictures and over the whole of every line read before (`lines`, of `before`) that they touch.
    static Columns changedColumns(const QImage& before, const QImage& now, Band band,
                                  const std::vector<RecognizedLine>& lines);

private:
    std::shared_ptr<const TextRecognizer> m_reader;
    mutable std::mutex m_mutex;
    mutable QImage m_lastPicture; // grey; guarded by the mutex
    mutable std::vector<RecognizedLine> m_lastLines;
};

} // namespace qv
