#include "ScreenshotWriter.h"

#include "GuiThread.h"
#include "ScreenCapturer.h"
#include "ScreenshotThumbnails.h"

#include <QPointer>
#include <QThreadPool>

namespace qv {
namespace {

// The picture for lists kept beside the screenshot `fileName` just written for the request.
void writeThumbnail(const SessionStore& store, const ScreenshotWriter::Request& request, const QString& fileName)
{
    const std::optional<QString> screenshot = store.screenshotURL(request.sessionID, fileName);
    const std::optional<QString> thumbnail = store.thumbnailURL(request.sessionID, fileName);
    if (screenshot && thumbnail)
        ScreenshotThumbnails::write(request.image, *screenshot, *thumbnail);
}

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
            const std::optional<QString> written = outcome.fileName;
            // Only the outcome crosses back; the asker may be gone by the time it arrives.
            onGuiThread(guard, [done, outcome = std::move(outcome)] { done(outcome); });
            // The picture for lists, once the step has what it waits for.
            if (written)
                writeThumbnail(store, request, *written);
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
