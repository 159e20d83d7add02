// The editor's views over a 500-step guide with a screen recording: opening them (rows, numbering,
// timeline markers and the first layout of the list), and one title edit while they are shown,
// which the list and the timeline follow at once. Composing thumbnails is not part of it: only the
// rows on screen ask for them, and in the background.
#include "SessionStore.h"
#include "TypicalSession.h"
#include "editor/EditorModel.h"
#include "editorview/EditorView.h"

#include <QApplication>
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
