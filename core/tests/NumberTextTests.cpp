#include "NumberText.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

TEST(NumberText, IgnoresTheUsersRegion)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(qv::numberText(1234567.891, 2), "1234567.89");
    EXPECT_EQ(qv::numberText(-0.5, 1), "-0.5");
    EXPECT_EQ(qv::shortestNumberText(0.1), "0.1");
    EXPECT_EQ(qv::shortestNumberText(1741234567.25), "1741234567.25");
    EXPECT_EQ(qv::integerText(-1234567890123LL), "-1234567890123");
    std::setlocale(LC_ALL, previous.c_str());
    QLocale::setDefault(QLocale::c());
}
