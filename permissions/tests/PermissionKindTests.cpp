#include "PermissionKind.h"
#include "QVLocalized.h"

#include <gtest/gtest.h>

TEST(PermissionKind, TextsFollowTheKeyRuleAndOnlyScreenRecordingIsRequired)
{
    for (const qv::PermissionKind kind : qv::allCases<qv::PermissionKind>()) {
        const QString key = "permission." + qv::toString(kind);
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(qv::displayName(kind), qv::QVLocalized(key));
        EXPECT_EQ(qv::purpose(kind), qv::QVLocalized(key + ".why"));
        EXPECT_EQ(qv::whenDenied(kind), qv::QVLocalized(key + ".denied"));
        EXPECT_NE(qv::displayName(kind), key); // the table has the text
        EXPECT_EQ(qv::isRequired(kind), kind == qv::PermissionKind::screenRecording);
    }
}
