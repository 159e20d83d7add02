#include "KeyboardWalk.h"


#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(KeyboardWalkTest, TellsInternalNamesFromWords)
{
    const struct {
        const char* text;
        bool internal;
    } cases[] = {
        {"checkmark.circle.fill", true}, // a symbol's name
        {"onboarding.back", true},       // a text key shown as itself
        {"report.pdf", false},           // a file name
        {"Open Guide", false},
        {"v1.2", false},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(test::looksLikeInternalName(QString::fromLatin1(sample.text)), sample.internal) << sample.text;
}

} // namespace
} // namespace qv
