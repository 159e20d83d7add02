#include "CaptureRecorder.h"

#include "ScreenVideoRecorder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace qv {
namespace {

class ScreenCaptureRecorder final : public CaptureRecorder {
public:
    explicit ScreenCaptureRecorder(std::unique_ptr<ScreenVideoRecorder> recorder) : m_recorder(std::move(recorder)) {}

    void pause() override { m_recorder->pause(); }
    void resume() override { m_recorder->resume(); }

    void finish(QObject* context, Finished done) override
    {
        // The worker owns the recorder from here on, so the movie is closed even when nobody waits.
        std::shared_ptr<ScreenVideoRecorder> recorder = std::move(m_recorder);
        QThreadPool::globalInstance()->start([recorder, guard = QPointer<QObject>(context), done = std::move(done)] {
            Outcome outcome;
            try {
                outcome.duration = recorder->finish().duration;
            } catch (const Error& error) {
                outcome.errorDescription = error.errorDescription();
            } catch (const std::exception& error) {
                outcome.errorDescription = QString::fromUtf8(error.what());
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, outcome] {
                    if (guard)
                        done(outcome);
                },
                Qt::QueuedConnection);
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

} // namespace qv
