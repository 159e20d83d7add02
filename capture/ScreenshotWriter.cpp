#include "ScreenshotWriter.h"

#include "ScreenCapturer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace qv {
namespace {

class BackgroundScreenshotWriter final : public ScreenshotWriter {
public:
    explicit BackgroundScreenshotWriter(SessionStore store) : m_store(std::move(store))
    {
        m_pool.setMaxThreadCount(1);
    }
    ~BackgroundScreenshotWriter() override { m_pool.waitForDone(); }

    void write(Request request, QObject* context, Done done) override
    {
        m_pool.start([store = m_store, request = std::move(request), guard = QPointer<QObject>(context),
                      done = std::move(done)] {
            Outcome outcome = writeNow(store, request);
            // Only the outcome crosses back; the asker may be gone by the time it arrives.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, outcome = std::move(outcome)] {
                    if (guard)
                        done(outcome);
                },
                Qt::QueuedConnection);
        });
    }

private:
    const SessionStore m_store;
    QThreadPool m_pool;
};

} // namespace

ScreenshotWriter::Outcome ScreenshotWriter::writeNow(const SessionStore& store, const Request& request)
{
    try {
        const QByteArray png = ScreenCapturer::pngData(request.image);
        if (request.replacing) {
            store.replaceScreenshot(png, request.sessionID, *request.replacing);
            return {request.replacing, {}};
        }
        return {store.writeScreenshot(png, request.sessionID, request.ordinal), {}};
    } catch (const Error& error) {
        return {std::nullopt, error.errorDescription()};
    } catch (const std::exception& error) {
        return {std::nullopt, QString::fromUtf8(error.what())};
    }
}

std::unique_ptr<ScreenshotWriter> ScreenshotWriter::background(SessionStore store)
{
    return std::make_unique<BackgroundScreenshotWriter>(std::move(store));
}

} // namespace qv
