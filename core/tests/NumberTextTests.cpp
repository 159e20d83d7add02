#include "NumberText.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(NumberText, IgnoresTheUsersRegion)
{
    const qv::test::GermanLocale german;
    ASSERT_TRUE(german.cLibraryIsGerman());
    EXPECT_EQ(qv::numberText(1234567.891, 2), "1234567.89");
    EXPECT_EQ(qv::numberText(-0.5, 1), "-0.5");
    EXPECT_EQ(qv::shortestNumberText(0.1), "0.1");
    EXPECT_EQ(qv::shortestNumberText(1741234567.25), "1741234567.25");
    EXPECT_EQ(qv::integerText(-1234567890123LL), "-1234567890123");
}
