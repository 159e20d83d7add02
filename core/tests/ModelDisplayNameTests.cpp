#include "ActionKind.h"
#include "Annotation.h"
#include "CaptureMode.h"
#include "CaptureTarget.h"
#include "ExportFormat.h"
#include "ImageQuality.h"
#include "PDFLayoutPreset.h"
#include "PageDensity.h"
#include "PaperSize.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Every case's text is the text of prefix + case name + suffix, and that text exists.
template <TextEnum E>
void expectTexts(QString (*text)(E), const QString& prefix, const QString& suffix, const QString& language)
{
    for (const E value : allCases<E>()) {
        const QString key = prefix + toString(value) + suffix;
        EXPECT_EQ(text(value), QVLocalized(key)) << language.toStdString() << " " << key.toStdString();
        EXPECT_NE(text(value), key) << language.toStdString() << " lacks " << key.toStdString();
    }
}

template <TextEnum E>
void expectKeyRule(const QString& prefix, const QString& language)
{
    expectTexts<E>(&displayName, prefix, QString(), language);
}

// One-line descriptions use the display name's key followed by ".summary".
template <TextEnum E>
void expectSummaryRule(const QString& prefix, const QString& language)
{
    expectTexts<E>(&summary, prefix, QStringLiteral(".summary"), language);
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
        expectKeyRule<ImageQuality>("quality.", language);
        expectKeyRule<PaperSize>("paper.", language);
        expectKeyRule<PageDensity>("density.", language);
        expectKeyRule<PDFLayoutPreset>("layoutPreset.", language);
        expectSummaryRule<ExportFormat>("format.", language);
        expectSummaryRule<ImageQuality>("quality.", language);
        expectSummaryRule<PageDensity>("density.", language);
        expectSummaryRule<PDFLayoutPreset>("layoutPreset.", language);
        EXPECT_NE(QVLocalized("session.untitled"), "session.untitled") << language.toStdString();
    }
    // Looked up at every read: the language in use now decides.
    EXPECT_EQ(displayName(ActionKind::doubleClick), QString::fromUtf8("ダブルクリック"));
    qv::test::storeLanguageChoice("en");
    QVLocalization::reload();
    EXPECT_EQ(displayName(ActionKind::doubleClick), "Double click");
}
