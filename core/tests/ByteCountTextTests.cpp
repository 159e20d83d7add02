#include "ByteCountText.h"

#include "QVLocalized.h"

#include <gtest/gtest.h>

namespace qv {

TEST(ByteCountText, UsesDecimalUnitsAndMovesUpWhenTheNumberWouldReadAThousand)
{
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {1'000, "1 KB"},
        {999'499, "999 KB"},
        {999'600, "1 MB"},
        {1'500'000, "1.5 MB"},
        {2'000'000'000, "2 GB"},
        {13'452'000'000, "13.45 GB"},
        {999'999'999'999, "1 TB"},
        {INT64_MAX, "9.22 EB"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(fileSizeText(test.bytes), QString::fromLatin1(test.text)) << test.bytes;
    EXPECT_EQ(fileSizeText(950), QVLocalizedPlural("byteCount.bytes", 950LL));
}

} // namespace qv
