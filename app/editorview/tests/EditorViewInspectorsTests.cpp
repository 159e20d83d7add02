// The inspectors in the editor view's inspector column.
#include "InspectorTestSupport.h"
#include "QVSegmentedControl.h"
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

} // namespace
} // namespace qv::test
