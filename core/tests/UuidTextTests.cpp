#include "UuidText.h"

#include <gtest/gtest.h>

TEST(UuidText, WritesUpperCaseAndReadsEitherCase)
{
    const QUuid uuid = QUuid::fromString(QStringLiteral("{b7000001-0000-4000-8000-00000000000a}"));
    EXPECT_EQ(qv::uuidText(uuid), "B7000001-0000-4000-8000-00000000000A");
    EXPECT_EQ(qv::lowerUuidText(uuid), "b7000001-0000-4000-8000-00000000000a");
    EXPECT_EQ(qv::parseUuid(u"B7000001-0000-4000-8000-00000000000A"), uuid);
    EXPECT_EQ(qv::parseUuid(u"b7000001-0000-4000-8000-00000000000a"), uuid);
    EXPECT_EQ(qv::parseUuid(u"00000000-0000-0000-0000-000000000000"), QUuid());
}

TEST(UuidText, RefusesEverythingButTheExactForm)
{
    for (const char* text : {"", "{B7000001-0000-4000-8000-00000000000A}", "B7000001000040008000-00000000000A",
                             "B70000010000400080000000000000000A00", "B7000001-0000-4000-8000-00000000000G",
                             " B7000001-0000-4000-8000-00000000000A", "B7000001-0000-4000-8000-00000000000A ",
                             "B7000001-00004-000-8000-00000000000A", "B7000001-0000-4000-8000-00000000000"}) {
        EXPECT_FALSE(qv::parseUuid(QString::fromLatin1(text)).has_value()) << text;
    }
    // Full-width digits are digits to Unicode but not to the UUID form.
    EXPECT_FALSE(qv::parseUuid(QString::fromUtf8("B7000001-0000-4000-8000-00000000000１")).has_value());
}
