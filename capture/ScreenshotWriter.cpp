#include "ScreenshotWriter.h"

#include "ScreenCapturer.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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
        QtConcurrent::run(&m_pool, [store = m_store, request = std::move(request)] { return writeNow(store, request); })
            .then(context, [done = std::move(done)](const Outcome& outcome) { done(outcome); });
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
