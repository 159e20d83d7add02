#include "CaptureRecorder.h"

#include "GuiThread.h"
#include "ScreenVideoRecorder.h"

#include <QPointer>
#include <QThreadPool>

namespace qv {
namespace {

class ScreenCaptureRecorder final : public CaptureRecorder {
public:
    explicit ScreenCaptureRecorder(std::unique_ptr<ScreenVideoRecorder> recorder) : m_recorder(std::move(recorder)) {}

    void pause() override { m_recorder->pause(); }
    void resume() override { m_recorder->resume(); }

    void whenWritingFails(QObject* context, std::function<void(const QString&)> failed) override
    {
        m_recorder->whenWritingFails([guard = QPointer<QObject>(context), failed = std::move(failed)](const QString& reason) {
            onGuiThread(guard, [failed, reason] { failed(reason); });
        });
    }

    void finish(QObject* context, Finished done) override
    {
        // The worker owns the recorder from here on, so the movie is closed even when nobody waits.
        std::shared_ptr<ScreenVideoRecorder> recorder = std::move(m_recorder);
        QThreadPool::globalInstance()->start([recorder, guard = QPointer<QObject>(context), done = std::move(done)] {
            Outcome outcome;
            try {
                const ScreenVideoRecorder::Result result = recorder->finish();
                outcome.duration = result.duration;
                outcome.errorDescription = result.cutShortBy.value_or(QString());
            } catch (const Error& error) {
                outcome.errorDescription = error.errorDescription();
            } catch (const std::exception& error) {
                outcome.errorDescription = QString::fromUtf8(error.what());
            }
            onGuiThread(guard, [done, outcome] { done(outcome); });
        });
    }

private:
    std::unique_ptr<ScreenVideoRecorder> m_recorder;
};

} // namespace

std::unique_ptr<CaptureRecorder> CaptureRecorder::screen(std::unique_ptr<ScreenVideoRecorder> recorder)
{
    return std::make_unique<ScreenCaptureRecorder>(std::move(recorder));
}

void CaptureRecorder::startScreen(QString path, Request request, ScreenSource& source, const WindowSystem& windows,
                                  QObject* context, Started done)
{
    QThreadPool::globalInstance()->start([path = std::move(path), request = std::move(request), &source, &windows,
                                          guard = QPointer<QObject>(context), done = std::move(done)] {
        std::shared_ptr<CaptureRecorder> started;
        QString errorDescription;
        try {
            auto recorder = std::make_unique<ScreenVideoRecorder>(path, source, windows);
            recorder->start(request.target, request.selectedWindow, request.region);
            started = screen(std::move(recorder));
        } catch (const Error& error) {
            errorDescription = error.errorDescription();
        } catch (const std::exception& error) {
            errorDescription = QString::fromUtf8(error.what());
        }
        onGuiThread(guard, [done, started, errorDescription] { done(started, errorDescription); });
    });
}

} // namespace qv
