#include "library/SessionDateFormatter.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SessionDateFormatter, ArrangesMonthDayAndTimeAsTheLocaleDoesInTheDevicesZone)
{
    const test::PinnedTimeZone zone("Asia/Tokyo");
    // 2026-03-09 01:25 UTC is 10:25 in Tokyo.
    const QDateTime moment(QDate(2026, 3, 9), QTime(1, 25), Qt::UTC);
    const std::pair<const char*, const char*> cases[] = {
        {"zh_Hans_CN", "03/09 10:25"},
        {"de_DE", "09.03., 10:25"},
        {"ja_JP", "03/09 10:25"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(SessionDateFormatter(QString::fromLatin1(locale)).format(moment), QString::fromUtf8(expected)) << locale;
    EXPECT_EQ(SessionDateFormatter("en_US").format(QDateTime()), "");
}

} // namespace
} // namespace qv
