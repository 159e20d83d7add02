// The editor's views over a 500-step guide with a screen recording: opening them (rows, numbering,
// timeline markers and the first layout of the list), one title edit while they are shown, which
// the list and the timeline follow at once, and stepping through the guide with the Down key until
// each step's picture is painted on the canvas, while the list's thumbnails are made in the
// background.
#include "BenchmarkMain.h"
#include "EventLoopWaits.h"
#include "SessionStore.h"
#include "TypicalSession.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editorview/EditorView.h"

#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;

struct Guide {
    QTemporaryDir folder;
    SessionStore store{folder.path()};
    CaptureSession session = bench::typicalSession(500);

    Guide()
    {
        session.recordingDuration = 760;
        store.create(session);
    }
};

std::unique_ptr<EditorView> openView(EditorModel& model)
{
    auto view = std::make_unique<EditorView>(model, [](std::optional<double>) {}, [] {});
    view->resize(1280, 800);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

void BM_OpenEditorViewOf500Steps(benchmark::State& state)
{
    Guide guide;
    for (auto _ : state) {
        EditorModel model(guide.session, guide.store);
        openView(model);
    }
}
BENCHMARK(BM_OpenEditorViewOf500Steps)->Unit(benchmark::kMillisecond);

void BM_TitleEditWithEditorViewOf500Steps(benchmark::State& state)
{
    Guide guide;
    EditorModel model(guide.session, guide.store);
    const std::unique_ptr<EditorView> view = openView(model);
    model.setSelectedStepID(guide.session.steps[250].id);
    int i = 0;
    for (auto _ : state) {
        model.updateSelectedStep(QStringLiteral("title"), [&](CaptureStep& step) { step.title = QString::number(++i); });
        QCoreApplication::processEvents(); // the views follow and repaint
    }
}
BENCHMARK(BM_TitleEditWithEditorViewOf500Steps)->Unit(benchmark::kMillisecond);

// A guide whose steps all have their 1920 x 1080 screenshots on disk.
struct GuideWithPictures : Guide {
    GuideWithPictures()
    {
        const std::vector<bench::CapturedScreen> pictures = bench::windowScreens(8);
        for (std::size_t i = 0; i < session.steps.size(); ++i)
            bench::storeCapturedScreen(store, session.id, *session.steps[i].screenshotFile, pictures[i % pictures.size()]);
    }
};

// Counts the canvas's paints that show a picture.
class PicturePaints final : public QObject {
public:
    explicit PicturePaints(const EditorModel& model) : m_model(model) {}
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_model.canvasImage().isNull() && !m_model.isCanvasImageLoading())
            ++m_count;
        return false;
    }

private:
    const EditorModel& m_model;
    int m_count = 0;
};

// The time from a press of the Down key in the step list until the canvas has painted the next
// step's picture; the author looks at each picture for 150 ms before the next press.
void BM_NextStepPictureIn500StepEditor(benchmark::State& state)
{
    GuideWithPictures guide;
    EditorModel model(guide.session, guide.store);
    const std::unique_ptr<EditorView> view = openView(model);
    QListView* list = view->stepList()->findChild<StepListView*>();
    PicturePaints paints(model);
    view->findChild<CanvasView*>()->installEventFilter(&paints);
    model.setSelectedStepID(guide.session.steps[200].id);
    const auto picturePainted = [&](int before) {
        if (!bench::runEventLoopUntil([&] { return paints.count() > before; }))
            qFatal("the canvas painted no picture");
    };
    picturePainted(0);
    std::vector<double> waits;
    for (auto _ : state) {
        const int before = paints.count();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(list, &down);
        if (!model.canvasImage().isNull())
            qFatal("the previous step's picture is still shown");
        picturePainted(before);
        waits.push_back(double(timer.nsecsElapsed()) / 1e9);
        state.SetIterationTime(waits.back());
        bench::runEventLoopFor(150);
    }
    std::sort(waits.begin(), waits.end());
    state.counters["median_ms"] = waits[waits.size() / 2] * 1e3;
    state.counters["p90_ms"] = waits[waits.size() * 9 / 10] * 1e3;
}
BENCHMARK(BM_NextStepPictureIn500StepEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

} // namespace

QV_BENCHMARK_MAIN_WITH(QApplication)
