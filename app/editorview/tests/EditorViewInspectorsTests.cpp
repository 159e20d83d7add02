// The inspectors in the editor view's inspector column.
#include "CutTexts.h"
#include "Gallery.h"
#include "InspectorTestSupport.h"
#include "QVLocalization.h"
#include "QVSegmentedControl.h"
#include "TestEnvironment.h"
#include "editorview/EditorView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace qv::test {
namespace {

class EditorViewInspectorsTest : public InspectorFixture {
protected:
    void TearDown() override { view.reset(); } // before the model it shows

    std::unique_ptr<EditorView> view;
};

TEST_F(EditorViewInspectorsTest, ThePageAndObjectTabsHoldTheInspectorsAndOnlyTheShownOneTakesRoom)
{
    CaptureStep marked = clickStep("Open the menu");
    marked.annotations = {mark(AnnotationKind::arrow, {10, 10}, {90, 90})};
    openSteps({marked});
    view = std::make_unique<EditorView>(*model, std::function<void(std::optional<double>)>{}, std::function<void()>{});
    view->resize(1280, 760);
    view->show();

    auto* title = view->pageInspectorHost()->findChild<QLineEdit*>(QStringLiteral("inspector.step.title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), "Open the menu");
    auto* pages = view->findChild<QStackedWidget*>(QStringLiteral("editor.inspectorPages"));
    const int pageHeight = pages->sizeHint().height();

    model->setSelectedAnnotationID(marked.annotations[0].id);
    EXPECT_EQ(view->inspectorTab(), InspectorTab::object);
    QWidget* markInspector = view->objectInspectorHost()->findChild<QWidget*>(QStringLiteral("inspector.mark"));
    ASSERT_NE(markInspector, nullptr);
    EXPECT_TRUE(markInspector->isVisible());

    model->setSelectedAnnotationID(std::nullopt);
    QTest::mouseClick(view->inspectorTabPicker()->segment(1), Qt::LeftButton);
    EXPECT_TRUE(view->objectInspectorHost()->findChild<QWidget*>(QStringLiteral("inspector.newMarkStyle"))->isVisible());
    EXPECT_LT(pages->sizeHint().height(), pageHeight); // no room kept for the hidden page inspector
}

TEST_F(EditorViewInspectorsTest, TheInspectorsShowTheirWholeTextsAtTheDefaultSizeInEveryLanguage)
{
    for (const QString& language : QVLocalization::languages()) {
        SCOPED_TRACE(language.toStdString());
        storeLanguageChoice(language);
        QVLocalization::reload();
        view.reset();
        CaptureStep marked = clickStep("Open the menu");
        marked.annotations = {mark(AnnotationKind::redaction, {0, 0}, {40, 20}, true)};
        openSteps({marked});
        view = std::make_unique<EditorView>(*model, std::function<void(std::optional<double>)>{},
                                            std::function<void()>{});
        view->resize(1280, 760);
        view->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(cutTexts(*view->pageInspectorHost()), QStringList());

        model->setSelectedAnnotationID(marked.annotations[0].id);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->objectInspectorHost()->isVisible());
        EXPECT_EQ(cutTexts(*view->objectInspectorHost()), QStringList());
        renderToGallery(*view, QSize(1280, 760), QStringLiteral("editor-redaction-") + language);
    }
    storeLanguageChoice(QStringLiteral("en"));
    QVLocalization::reload();
}

} // namespace
} // namespace qv::test
