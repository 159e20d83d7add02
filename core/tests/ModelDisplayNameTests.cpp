#include "ActionKind.h"
#include "Annotation.h"
#include "CaptureMode.h"
#include "CaptureTarget.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Every case's display name is the text of prefix + case name, and that text exists.
template <TextEnum E>
void expectKeyRule(const QString& prefix, const QString& language)
{
    for (const E value : allCases<E>()) {
        const QString key = prefix + toString(value);
        EXPECT_EQ(displayName(value), QVLocalized(key)) << language.toStdString() << " " << key.toStdString();
        EXPECT_NE(displayName(value), key) << language.toStdString() << " lacks " << key.toStdString();
    }
}

} // namespace

TEST(ModelDisplayNames, FollowTheKeyRuleInEveryLanguage)
{
    for (const QString& language : QVLocalization::languages()) {
        qv::test::storeLanguageChoice(language);
        QVLocalization::reload();
        expectKeyRule<ActionKind>("kind.", language);
        expectKeyRule<AnnotationKind>("annotation.", language);
        expectKeyRule<CaptureMode>("mode.", language);
        expectKeyRule<CaptureTarget>("target.", language);
        EXPECT_NE(QVLocalized("session.untitled"), "session.untitled") << language.toStdString();
    }
    // Looked up at every read: the language in use now decides.
    EXPECT_EQ(displayName(ActionKind::doubleClick), QString::fromUtf8("ダブルクリック"));
    qv::test::storeLanguageChoice("en");
    QVLocalization::reload();
    EXPECT_EQ(displayName(ActionKind::doubleClick), "Double click");
}
