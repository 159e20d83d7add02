// One author edit of a 500-step guide in the editor: the undo snapshot and the change (the steps
// are values sharing their texts; no picture is copied), then the autosave's write of the manifest.
#include "BenchmarkMain.h"
#include "SessionStore.h"
#include "TypicalSession.h"
#include "editor/EditorModel.h"

#include <QTemporaryDir>

namespace {

using namespace qv;
using namespace qv::bench;

struct OpenGuide {
    QTemporaryDir folder;
    SessionStore store{folder.path()};
    std::unique_ptr<EditorModel> model;

    OpenGuide()
    {
        CaptureSession session = typicalSession(500);
        // The edited step shows no picture, so that only the model's own work is measured.
        session.steps[250].screenshotFile.reset();
        store.create(session);
        model = std::make_unique<EditorModel>(session, store);
        model->setSelectedStepID(session.steps[250].id);
    }

    void edit(int i)
    {
        model->updateSelectedStep(std::nullopt, [&](CaptureStep& step) { step.title = QString::number(i); });
    }
};

void BM_EditOf500StepGuide(benchmark::State& state)
{
    OpenGuide guide;
    int i = 0;
    for (auto _ : state)
        guide.edit(++i);
}
BENCHMARK(BM_EditOf500StepGuide)->Unit(benchmark::kMicrosecond);

void BM_EditAndAutosaveOf500StepGuide(benchmark::State& state)
{
    OpenGuide guide;
    int i = 0;
    for (auto _ : state) {
        guide.edit(++i);
        if (!guide.model->saveNow()) // what the autosave runs 0.6 s after the last edit
            state.SkipWithError("the manifest was not written");
    }
}
BENCHMARK(BM_EditAndAutosaveOf500StepGuide)->Unit(benchmark::kMillisecond);

} // namespace

QV_GUI_BENCHMARK_MAIN()
