#include "RememberingTextRecognizer.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace qv;

namespace {

// Reads one line naming the picture's width, or fails for a width of 13; counts its readings.
class CountingRecognizer : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        ++readings;
        if (image.width() == 13)
            throw TextRecognitionError("unreadable");
        return {{.text = QString::number(image.width()), .words = {}}};
    }
    void releaseMemory() const override { ++releases; }

    mutable std::atomic<int> readings = 0;
    mutable std::atomic<int> releases = 0;
};

QImage picture(int width, QRgb colour)
{
    QImage image(width, 10, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(RememberingTextRecognizer, ReadsEachPictureOnceUntilToldToLetGo)
{
    const auto counting = std::make_shared<CountingRecognizer>();
    const RememberingTextRecognizer remembering(counting);

    EXPECT_EQ(remembering.recognize(picture(40, qRgb(1, 2, 3))).at(0).text, "40");
    EXPECT_EQ(remembering.recognize(picture(40, qRgb(1, 2, 3))).at(0).text, "40") << "the same pixels";
    EXPECT_EQ(counting->readings, 1);
    remembering.recognize(picture(40, qRgb(1, 2, 4))); // one pixel value differs
    EXPECT_EQ(counting->readings, 2);

    EXPECT_THROW(remembering.recognize(picture(13, qRgb(0, 0, 0))), TextRecognitionError);
    EXPECT_THROW(remembering.recognize(picture(13, qRgb(0, 0, 0))), TextRecognitionError) << "failures are not kept";
    EXPECT_EQ(counting->readings, 4);

    remembering.releaseModels();
    EXPECT_EQ(counting->releases, 1);
    remembering.recognize(picture(40, qRgb(1, 2, 3)));
    EXPECT_EQ(counting->readings, 4) << "remembered without the models";

    remembering.releaseMemory();
    EXPECT_EQ(counting->releases, 2);
    remembering.recognize(picture(40, qRgb(1, 2, 3)));
    EXPECT_EQ(counting->readings, 5) << "read again after letting go";
}
