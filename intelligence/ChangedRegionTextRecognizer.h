#pragma once

#include "TextRecognizer.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qv {

// Text recognition that reads again only what changed: it keeps the last picture it read and its
// lines, and for a picture of the same size reads only the rectangles around the pixels that differ,
// each grown out to plain rows above and below and to a wide plain gap each side (judged across the
// rectangle only, where no text is, so that no line is cut) and over the words of a line read before
// that run into it, merged where they meet, keeping the lines read before wherever nothing changed
// (what is read in the rows of a line read before joins it as one line: the rest of a line cut so,
// a label beside a value typed anew). One step's screenshot and the next share most of their text,
// which is then read once; a change is read apart from the panels beside it, which the engine would
// read as part of its line, several times over, and apart from what keeps moving elsewhere on a busy
// screen (a spinner, a progress bar). A shade over the picture (a dialog's backdrop darkening the
// window behind it) changes no text: the picture is compared and read with the shade taken off.
// Where the rectangles cover most of the picture, the whole picture is read. Any thread, one
// recognition at a time.
class ChangedRegionTextRecognizer final : public TextRecognizer {
public:
    // Rectangles covering more than this share of the picture together: the whole picture is read.
    static constexpr double mostOfThePicture = 0.6;
    // Columns plain this wide across a rectangle part what is read there from what is beside it:
    // wider than the gaps between words and between a label and its field.
    static constexpr int plainGap = 32;

    explicit ChangedRegionTextRecognizer(std::shared_ptr<const TextRecognizer> reader);

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    // Also forgets the last picture.
    void releaseMemory() const override;

    // The rectangles of `now` to read again after `before` (both 8-bit grey, of one size), apart from
    // each other, given the lines read in `before`: none when nothing changed; nullopt when the
    // whole picture should be read.
    static std::optional<std::vector<QRect>> changedRegions(const QImage& before, const QImage& now,
                                                            const std::vector<RecognizedLine>& lines);

    // `now` with what a shade over it changed put back as it was in `before` (both 8-bit grey, of one
    // size): each tile whose changed pixels are all the pixels before, shaded by the one rule most
    // changed tiles follow. Where most of what changed is no shade, or something is drawn anew over
    // the shade itself, `now` as it is.
    static QImage shadeTakenOff(const QImage& before, const QImage& now);

private:
    std::shared_ptr<const TextRecognizer> m_reader;
    mutable std::mutex m_mutex;
    // Guarded by the mutex; shared with a reading under way, which compares with them outside it.
    mutable QImage m_lastPicture; // grey
    mutable std::shared_ptr<const std::vector<RecognizedLine>> m_lastLines;
};

} // namespace qv
