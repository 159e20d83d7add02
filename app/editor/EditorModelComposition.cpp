// The canvas picture and the list thumbnails, composed on the thread pool from pictures decoded at
// reduced size. A signature of everything that changes a step's picture decides whether to compose
// at all and whether a finished picture is still wanted.
#include "EditorModel.h"

#include "GuiThread.h"

#include <QPointer>
#include <QThreadPool>

namespace qv {

namespace {

// Thread-pool priorities: the canvas the author looks at before the list's thumbnails, and both
// before the pictures the author may look at next.
constexpr int canvasPriority = 1;
constexpr int thumbnailPriority = 0;
constexpr int decodeAheadPriority = -1;

} // namespace

EditorModel::PictureJob::~PictureJob()
{
    delay.cancel();
    cancelled->store(true);
}

std::unique_ptr<EditorModel::PictureJob> EditorModel::startComposition(const CaptureStep& step, const QString& path,
                                                                       Scheduler::Duration delay, double maxPixel,
                                                                       int priority, bool isCanvas)
{
    auto job = std::make_unique<PictureJob>();
    job->generation = m_nextGeneration++;
    job->signature = StepPictureComposer::signature(step, isCanvas ? u"canvas" : u"thumb");
    // The list's thumbnails are made from the small pictures kept beside the screenshots.
    const std::optional<QString> thumbnailPath =
        isCanvas || !step.screenshotFile ? std::nullopt : m_store.thumbnailURL(m_session.id, *step.screenshotFile);
    // The canvas's screenshots are kept decoded for the next composition.
    const std::shared_ptr<DecodedScreenshots> decoded = isCanvas ? m_decodedScreenshots : nullptr;
    auto launch = [guard = QPointer<EditorModel>(this), generation = job->generation, cancelled = job->cancelled, step,
                   stepID = step.id, screenshotFile = step.screenshotFile, path, thumbnailPath, maxPixel, priority,
                   isCanvas, decoded] {
        QThreadPool::globalInstance()->start(
            [=] {
                std::optional<StepPictureComposer::Composed> result;
                if (!decoded) {
                    result = StepPictureComposer::compose(step, path, maxPixel, cancelled.get(), thumbnailPath);
                } else if (!cancelled->load()) {
                    const std::optional<StepPictureComposer::Source> source = decoded->load(path, maxPixel);
                    if (source && !cancelled->load())
                        result = StepPictureComposer::compose(step, *source);
                }
                if (cancelled->load())
                    return;
                // Only the picture crosses back; the model may be gone by the time it arrives.
                onGuiThread(guard, [guard, generation, stepID, screenshotFile, isCanvas, result = std::move(result)]() mutable {
                    if (isCanvas)
                        guard->canvasComposed(generation, stepID, screenshotFile, std::move(result));
                    else
                        guard->thumbnailComposed(generation, stepID, std::move(result));
                });
            },
            priority);
    };
    if (delay > Scheduler::Duration::zero())
        job->delay = m_scheduler.schedule(delay, std::move(launch));
    else
        launch();
    return job;
}

void EditorModel::setCanvasLoading(bool loading)
{
    if (loading == m_isCanvasImageLoading)
        return;
    m_isCanvasImageLoading = loading;
    Q_EMIT canvasImageLoadingChanged();
}

void EditorModel::clearCanvasPicture()
{
    m_canvasDisplayedStepID.reset();
    m_canvasDisplayedScreenshotFile.reset();
    if (!m_canvasImage.isNull()) {
        m_canvasImage = QImage();
        Q_EMIT canvasImageChanged();
    }
    if (m_canvasCropRect != QRectF()) {
        m_canvasCropRect = QRectF();
        Q_EMIT canvasCropRectChanged();
    }
    if (m_canvasSourceSize != QSizeF(0, 0)) {
        m_canvasSourceSize = QSizeF(0, 0);
        Q_EMIT canvasSourceSizeChanged();
    }
}

void EditorModel::refreshCanvas()
{
    const CaptureStep* step = selectedStep();
    if (!step) {
        m_canvasTask.reset();
        m_canvasSignature.reset();
        clearCanvasPicture();
        setCanvasLoading(false);
        return;
    }
    QString signature = StepPictureComposer::signature(*step, u"canvas");
    if (m_canvasSignature == signature)
        return;

    // An edit of the picture on show keeps it up while the new one is made, after a short wait that
    // lets a burst of edits compose once; another step's picture goes at once.
    const bool keep = !m_canvasImage.isNull() && m_canvasDisplayedStepID == step->id
        && m_canvasDisplayedScreenshotFile == step->screenshotFile;
    m_canvasTask.reset();
    if (!keep)
        clearCanvasPicture();
    m_canvasSignature = std::move(signature);

    const std::optional<QString> path = m_store.screenshotURL(m_session.id, *step);
    if (!path) {
        setCanvasLoading(false);
        return;
    }
    setCanvasLoading(true);
    m_canvasTask = startComposition(*step, *path, keep ? canvasEditDelay : Scheduler::Duration::zero(),
                                    StepPictureComposer::canvasMaxPixel, canvasPriority, true);
}

void EditorModel::canvasComposed(quint64 generation, const QUuid& stepID, const std::optional<QString>& screenshotFile,
                                 std::optional<StepPictureComposer::Composed> result)
{
    if (!m_canvasTask || m_canvasTask->generation != generation)
        return; // replaced by a newer composition
    if (selectedStepID() != stepID || m_canvasSignature != m_canvasTask->signature)
        return;
    m_canvasTask.reset();
    setCanvasLoading(false);
    if (!result) {
        clearCanvasPicture();
        return;
    }
    // Off screen the neighbours are read when the editor comes back.
    if (m_isOnScreen && m_canvasDisplayedStepID != stepID) {
        if (const std::optional<std::size_t> index = indexOfStep(stepID))
            decodeAround(*index);
    }
    m_canvasDisplayedStepID = stepID;
    m_canvasDisplayedScreenshotFile = screenshotFile;
    m_canvasImage = std::move(result->image);
    Q_EMIT canvasImageChanged();
    if (result->cropRect != m_canvasCropRect) {
        m_canvasCropRect = result->cropRect;
        Q_EMIT canvasCropRectChanged();
    }
    if (result->sourceSize != m_canvasSourceSize) {
        m_canvasSourceSize = result->sourceSize;
        Q_EMIT canvasSourceSizeChanged();
    }
}

void EditorModel::setOnScreen(bool onScreen)
{
    if (onScreen == m_isOnScreen)
        return;
    m_isOnScreen = onScreen;
    // Off screen nothing is kept decoded, whatever is still being read or composed.
    m_decodedScreenshots->setKeeping(onScreen);
    if (!onScreen) {
        m_decodesAhead.clear();
        return;
    }
    // The picture on show stayed, so nothing is waited for: the reads run behind it.
    if (m_canvasDisplayedStepID) {
        if (const std::optional<std::size_t> index = indexOfStep(*m_canvasDisplayedStepID))
            decodeAround(*index);
    }
}

void EditorModel::decodeAround(std::size_t shownIndex)
{
    // The shown step (already decoded unless the editor was off screen), then the steps before and
    // after in the list, which shows the steps not skipped in guide order and then the skipped
    // ones: the nearest steps with a screenshot and the same skip state.
    const CaptureStep& shown = m_session.steps[shownIndex];
    QSet<QString> kept;
    std::vector<QString> reads;
    if (std::optional<QString> path = m_store.screenshotURL(m_session.id, shown)) {
        kept.insert(*path);
        reads.push_back(std::move(*path));
    }
    const auto count = std::ptrdiff_t(m_session.steps.size());
    for (const std::ptrdiff_t direction : {1, -1}) {
        for (std::ptrdiff_t i = std::ptrdiff_t(shownIndex) + direction; i >= 0 && i < count; i += direction) {
            const CaptureStep& step = m_session.steps[std::size_t(i)];
            if (step.isSkipped != shown.isSkipped)
                continue;
            if (std::optional<QString> path = m_store.screenshotURL(m_session.id, step)) {
                kept.insert(*path);
                reads.push_back(std::move(*path));
                break;
            }
        }
    }
    m_decodesAhead.clear();
    m_decodedScreenshots->keepOnly(kept);
    for (const QString& path : reads) {
        auto job = std::make_unique<PictureJob>();
        QThreadPool::globalInstance()->start(
            [decoded = m_decodedScreenshots, cancelled = job->cancelled, path] {
                if (!cancelled->load())
                    decoded->load(path, StepPictureComposer::canvasMaxPixel);
            },
            decodeAheadPriority);
        m_decodesAhead.push_back(std::move(job));
    }
}

void EditorModel::refreshThumbnail(const CaptureStep& step)
{
    QString signature = StepPictureComposer::signature(step, u"thumb");
    const auto known = m_thumbnailSignatures.constFind(step.id);
    if (known != m_thumbnailSignatures.constEnd() && *known == signature)
        return;
    const std::optional<QString> path = m_store.screenshotURL(m_session.id, step);
    if (!path)
        return;
    m_thumbnailSignatures.insert(step.id, std::move(signature));
    m_thumbnailTasks.erase(step.id);
    m_thumbnailTasks[step.id] = startComposition(step, *path, thumbnailDelay, StepPictureComposer::thumbnailMaxPixel,
                                                 thumbnailPriority, false);
}

void EditorModel::thumbnailComposed(quint64 generation, const QUuid& stepID,
                                    std::optional<StepPictureComposer::Composed> result)
{
    const auto task = m_thumbnailTasks.find(stepID);
    if (task == m_thumbnailTasks.end() || task->second->generation != generation)
        return; // cancelled: its row left the screen, or a newer composition replaced it
    // A failed composition keeps the previous thumbnail; the step is tried again when its picture
    // changes or its row comes back.
    if (!result || m_thumbnailSignatures.value(stepID) != task->second->signature || !indexOfStep(stepID))
        return;
    m_thumbnails.insert(stepID, std::move(result->image));
    m_thumbnailTasks.erase(task);
    Q_EMIT thumbnailChanged(stepID);
    Q_EMIT thumbnailsChanged();
}

void EditorModel::refreshVisibleThumbnails()
{
    if (m_visibleThumbnailStepIDs.isEmpty())
        return;
    for (const CaptureStep& step : m_session.steps) {
        if (m_visibleThumbnailStepIDs.contains(step.id))
            refreshThumbnail(step);
    }
}

void EditorModel::thumbnailRowAppeared(const QUuid& stepID)
{
    m_visibleThumbnailStepIDs.insert(stepID);
    if (const auto index = indexOfStep(stepID))
        refreshThumbnail(m_session.steps[*index]);
}

void EditorModel::thumbnailRowDisappeared(const QUuid& stepID)
{
    m_visibleThumbnailStepIDs.remove(stepID);
    const auto task = m_thumbnailTasks.find(stepID);
    if (task == m_thumbnailTasks.end())
        return;
    // The picture it was making never arrives: forget its signature so that the row, when it comes
    // back, asks for it again.
    const auto known = m_thumbnailSignatures.constFind(stepID);
    if (known != m_thumbnailSignatures.constEnd() && *known == task->second->signature)
        m_thumbnailSignatures.remove(stepID);
    m_thumbnailTasks.erase(task);
}

} // namespace qv
