#include "SessionDateCoding.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

} // namespace

TEST(SessionDateCoding, WritesUtcWithThreeFractionDigits)
{
    EXPECT_EQ(SessionDateCoding::format(utc(2026, 3, 9, 14, 5, 7, 250)), "2026-03-09T14:05:07.250Z");
    EXPECT_EQ(SessionDateCoding::format(utc(2026, 3, 9, 14, 5, 7)), "2026-03-09T14:05:07.000Z");
    // A date in another zone is written as the same instant in UTC.
    const QDateTime tokyo(QDate(2026, 3, 9), QTime(23, 5, 7, 1), QTimeZone(9 * 3600));
    EXPECT_EQ(SessionDateCoding::format(tokyo), "2026-03-09T14:05:07.001Z");
    EXPECT_EQ(SessionDateCoding::format(utc(1969, 12, 31, 23, 59, 59, 999)), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(SessionDateCoding::format(utc(1, 1, 1, 0, 0, 0)), "0001-01-01T00:00:00.000Z");
}

TEST(SessionDateCoding, ReadsBothFormsAndHonoursOffsets)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"2026-03-09T14:05:07.250Z", utc(2026, 3, 9, 14, 5, 7, 250)},
        {"2026-03-09T14:05:07Z", utc(2026, 3, 9, 14, 5, 7)},
        {"2026-03-09T23:05:07+09:00", utc(2026, 3, 9, 14, 5, 7)},
        {"2026-03-09T09:05:07.500-05:00", utc(2026, 3, 9, 14, 5, 7, 500)},
        {"2026-03-10T00:35:07+1030", utc(2026, 3, 9, 14, 5, 7)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        {"2026-03-09T14:05:07.1Z", utc(2026, 3, 9, 14, 5, 7, 100)},
        {"2026-03-09T14:05:07.123456789Z", utc(2026, 3, 9, 14, 5, 7, 123)},
        {"2026-03-09T16:05:07+02", utc(2026, 3, 9, 14, 5, 7)},
        {"2026-03-09T16:05:07+02:", utc(2026, 3, 9, 14, 5, 7)},
        {"1969-12-31T23:59:59.999Z", utc(1969, 12, 31, 23, 59, 59, 999)},
        {"0001-01-01T00:00:00Z", utc(1, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const auto parsed = SessionDateCoding::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(SessionDateCoding, RefusesOtherTexts)
{
    for (const char* text : {"", "2026-03-09", "2026-03-09T14:05:07", "2026-03-09 14:05:07Z", "2026-02-30T00:00:00Z",
                             "2026-03-09T24:00:00Z", "2026-03-09T14:05:07.Z", "2026-03-09T14:05:07.250+25:00",
                             "yesterday", "1741529107", "0000-01-01T00:00:00Z", "2026-03-09T14:05:07.1234567891Z",
                             "2026-03-09T14:05:07+0", "2026-03-09T14:05:07+02:3", "2026-03-09T14:05:07+02:30 ",
                             "2026-03-09T14:05:60Z", "2026-13-09T14:05:07Z"}) {
        EXPECT_FALSE(SessionDateCoding::parse(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(SessionDateCoding, JsonFormRoundTripsAndNamesBadDates)
{
    const QDateTime date = utc(2030, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(SessionDateCoding::decode(SessionDateCoding::encode(date), {}), date);
    try {
        SessionDateCoding::decode(QJsonValue("31/12/2030"), {"createdAt"});
        FAIL() << "expected a decoding error";
    } catch (const json::DecodingError& error) {
        EXPECT_EQ(error.kind(), json::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), QString::fromUtf8("无法解析时间：31/12/2030"));
        EXPECT_EQ(error.codingPath(), QStringList{"createdAt"});
    }
    EXPECT_THROW(SessionDateCoding::decode(QJsonValue(12), {}), json::DecodingError);
    EXPECT_THROW(SessionDateCoding::encode(QDateTime()), json::EncodingError);
}

TEST(SessionDateCoding, RefusesToWriteYearsItCannotReadBack)
{
    EXPECT_THROW(SessionDateCoding::encode(utc(10000, 1, 1, 0, 0, 0)), json::EncodingError);
    EXPECT_NO_THROW(SessionDateCoding::encode(utc(9999, 12, 31, 23, 59, 59)));
}
