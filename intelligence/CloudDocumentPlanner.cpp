#include "CloudDocumentPlanner.h"

#include "ChatCompletionsExchange.h"
#include "ChatRequest.h"
#include "ChatResponse.h"
#include "CloudNetworkError.h"
#include "CloudPlannerError.h"
#include "IntelligenceDiagnostics.h"
#include "ModelOutput.h"
#include "ModelOutputMerge.h"
#include "RememberingTextRecognizer.h"
#include "RequestInput.h"
#include "SystemScheduler.h"
#include "UnicodeText.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

namespace {

const QString kSeparator = QStringLiteral(" \u00B7 ");

bool isRejectedRequest(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CloudPlannerError& failure) {
        return failure.kind() == CloudPlannerError::Kind::requestFailed && failure.status() == 400;
    } catch (...) {
    }
    return false;
}

std::int64_t wholeMilliseconds(std::chrono::nanoseconds duration)
{
    return std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// One refinement or connection test from its start line to its result line. Lives on the planner's
// owner's thread, as its child, and deletes itself once its future is finished.
template <class T>
class CloudCall : public QObject {
public:
    CloudCall(QObject& owner, const CloudDocumentPlanner::Options& options, IntelligenceUsageOperation usage)
        : QObject(&owner), m_options(options), m_usage(usage), m_start(options.clock())
    {
        m_promise.start();
        m_watcher.setFuture(m_promise.future());
        connect(&m_watcher, &QFutureWatcherBase::canceled, this, [this] {
            if (m_exchange)
                m_exchange->cancel();
        });
    }

    QFuture<T> future() { return m_promise.future(); }

protected:
    using BodyHandler = std::function<void(const QByteArray&)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    const CloudDocumentPlanner::Options& options() const { return m_options; }

    void begin(const QString& subject)
    {
        IntelligenceDiagnostics::shared().recordRequestStarted(m_usage);
        log(IntelligenceLogLevel::info, QStringLiteral("Starting") + kSeparator + subject);
    }

    void log(IntelligenceLogLevel level, const QString& message)
    {
        IntelligenceDiagnostics::shared().record(level, toString(m_usage), message);
    }

    QString elapsedText() const
    {
        return QString::number(wholeMilliseconds(m_options.clock() - m_start)) + QStringLiteral(" ms");
    }

    // Sends one request; a failure goes to `onError`, and so does anything `onBody` throws.
    void send(const ChatRequest& request, const CloudIntelligenceConfiguration& configuration,
              ChatCompletionsExchange::Limits limits, BodyHandler onBody, ErrorHandler onError)
    {
        if (m_promise.isCanceled()) {
            onError(cancellation());
            return;
        }
        QByteArray body;
        try {
            body = request.encoded();
        } catch (...) {
            onError(std::current_exception());
            return;
        }
        Scheduler& scheduler = m_options.scheduler ? *m_options.scheduler : SystemScheduler::shared();
        m_exchange = new ChatCompletionsExchange(
            scheduler, configuration, std::move(body), limits,
            [this, onBody = std::move(onBody), onError = std::move(onError)](const QByteArray& answer,
                                                                                std::exception_ptr error) {
                m_exchange->deleteLater();
                m_exchange = nullptr;
                if (error) {
                    onError(error);
                    return;
                }
                try {
                    onBody(answer);
                } catch (...) {
                    onError(std::current_exception());
                }
            },
            this);
    }

    // `detail` follows "Succeeded · " in the log.
    void succeed(T value, const QString& detail)
    {
        // A caller that has cancelled receives no result, so the call counts as cancelled.
        if (m_promise.isCanceled()) {
            fail(cancellation());
            return;
        }
        log(IntelligenceLogLevel::success, QStringLiteral("Succeeded") + kSeparator + detail);
        IntelligenceDiagnostics::shared().recordRequestCompleted(m_usage, true);
        m_promise.addResult(std::move(value));
        end();
    }

    void fail(std::exception_ptr error)
    {
        log(IntelligenceLogLevel::error, QStringLiteral("Failed") + kSeparator + describeError(error) + kSeparator + elapsedText());
        IntelligenceDiagnostics::shared().recordRequestCompleted(m_usage, false);
        m_promise.setException(error);
        end();
    }

private:
    static std::exception_ptr cancellation()
    {
        return std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::cancelled));
    }

    void end()
    {
        m_promise.finish();
        deleteLater();
    }

    CloudDocumentPlanner::Options m_options;
    IntelligenceUsageOperation m_usage;
    std::chrono::nanoseconds m_start;
    QPromise<T> m_promise;
    QFutureWatcher<T> m_watcher;
    QPointer<ChatCompletionsExchange> m_exchange;
};

// What a refinement prepares off the main thread before anything is sent.
struct PreparedRequest {
    QString requestText;
    CloudVisualSamples::Content samples;
    std::exception_ptr error;
};

PreparedRequest prepare(const CaptureSession& session, const CloudIntelligenceConfiguration& configuration,
                        const DocumentGenerationPreferences& preferences, const CloudVisualSamples::AssetLoader& loader,
                        const SensitiveTextPass& textPass)
{
    PreparedRequest prepared;
    try {
        prepared.requestText = RequestInput(session, preferences).encodedText();
    } catch (...) {
        prepared.error = std::current_exception();
        return prepared;
    }
    prepared.samples = CloudVisualSamples::visualContent(session, configuration, loader, textPass);
    return prepared;
}

class RefineCall : public CloudCall<CaptureSession> {
public:
    RefineCall(QObject& owner, const CloudDocumentPlanner::Options& options,
               CloudVisualSamples::AssetLoader loader, SensitiveTextPass textPass, CaptureSession session,
               CloudIntelligenceConfiguration configuration, DocumentGenerationPreferences preferences)
        : CloudCall(owner, options, IntelligenceUsageOperation::planning),
          m_loader(std::move(loader)),
          m_textPass(std::move(textPass)),
          m_session(std::move(session)),
          m_configuration(std::move(configuration)),
          m_preferences(preferences)
    {
    }

    void start()
    {
        begin(QString::number(m_session.captureCount()) + QStringLiteral(" steps") + kSeparator + m_configuration.model
              + kSeparator + m_configuration.logLocation());
        // The request waits for its screenshots' text pass.
        QtConcurrent::run([session = m_session, configuration = m_configuration, preferences = m_preferences,
                           loader = m_loader, textPass = m_textPass] {
            return prepare(session, configuration, preferences, loader, textPass);
        })
            .then(this, [this](const PreparedRequest& prepared) { sendFirstAttempt(prepared); });
    }

private:
    ChatCompletionsExchange::Limits planningLimits() const
    {
        return {options().planningTimeout, options().planningDeadline};
    }

    void sendFirstAttempt(const PreparedRequest& prepared)
    {
        if (prepared.error) {
            fail(prepared.error);
            return;
        }
        if (const std::int64_t count = prepared.samples.sampleCount(); count > 0) {
            IntelligenceDiagnostics::shared().recordVisualSamples(count);
            log(IntelligenceLogLevel::info, QStringLiteral("Attached ") + QString::number(count)
                                                + QStringLiteral(" locally redacted visual samples"));
        }
        m_sampledStepIDs = prepared.samples.stepIDs;
        const ChatRequest request =
            ChatRequest::planning(m_configuration.model, prepared.requestText, prepared.samples.parts);
        send(request, m_configuration, planningLimits(), [this](const QByteArray& body) { read(body); },
             [this, request](std::exception_ptr error) {
                 if (!isRejectedRequest(error)) {
                     fail(error);
                     return;
                 }
                 // Some services refuse the JSON response format; ask once more without it.
                 log(IntelligenceLogLevel::warning,
                     QStringLiteral("Provider rejected JSON response format; retrying in compatibility mode"));
                 ChatRequest compatible = request;
                 compatible.responseFormat.reset();
                 send(compatible, m_configuration, planningLimits(),
                      [this](const QByteArray& body) { read(body); }, [this](std::exception_ptr retryError) {
                          fail(retryError);
                      });
             });
    }

    void read(const QByteArray& body)
    {
        const std::optional<QString> content = ChatResponse::decode(body).firstContent();
        if (!content)
            throw CloudPlannerError::emptyResponse();
        const ModelOutput output = ModelOutput::decode(ModelOutput::modelJSONData(*content));
        CaptureSession refined = ModelOutputMerge::applying(output, m_session, m_sampledStepIDs);
        const QString summary = ModelOutputMerge::changeSummary(m_session, refined);
        succeed(std::move(refined), summary + kSeparator + elapsedText());
    }

    CloudVisualSamples::AssetLoader m_loader;
    SensitiveTextPass m_textPass;
    CaptureSession m_session;
    CloudIntelligenceConfiguration m_configuration;
    DocumentGenerationPreferences m_preferences;
    QSet<QUuid> m_sampledStepIDs;
};

class ConnectionTestCall : public CloudCall<CloudConnectionResult> {
public:
    ConnectionTestCall(QObject& owner, const CloudDocumentPlanner::Options& options,
                       CloudIntelligenceConfiguration configuration)
        : CloudCall(owner, options, IntelligenceUsageOperation::connection), m_configuration(std::move(configuration))
    {
    }

    void start()
    {
        begin(m_configuration.model + kSeparator + m_configuration.logLocation());
        const std::chrono::nanoseconds sent = options().clock();
        const ChatCompletionsExchange::Limits limits{options().connectionTimeout, options().connectionDeadline};
        send(ChatRequest::connectionTest(m_configuration.model), m_configuration, limits,
             [this, sent](const QByteArray& body) {
                 const std::int64_t latency = wholeMilliseconds(options().clock() - sent);
                 const QString reply = UnicodeText::trimmed(ChatResponse::decode(body).firstContent().value_or(QString()));
                 if (reply.isEmpty())
                     throw CloudPlannerError::emptyResponse();
                 succeed({.latencyMilliseconds = latency, .response = reply},
                         QString::number(latency) + QStringLiteral(" ms"));
             },
             [this](std::exception_ptr error) { fail(error); });
    }

private:
    CloudIntelligenceConfiguration m_configuration;
};

// A planner whose owner is gone reaches nothing.
template <class T>
QFuture<T> unreachable()
{
    return QtFuture::makeExceptionalFuture<T>(
        std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::cannotConnect)));
}

} // namespace

CloudDocumentPlanner::CloudDocumentPlanner(QObject* owner, CloudVisualSamples::AssetLoader visualAssetLoader,
                                           Options options)
    : m_owner(owner)
    , m_visualAssetLoader(std::move(visualAssetLoader))
    , m_options(std::move(options))
    , m_textPass(SensitiveContentDetector(
          m_options.textRecognizer ? m_options.textRecognizer
                                   : std::make_shared<RememberingTextRecognizer>(TextRecognizer::platformDefault())))
{
}

QFuture<CaptureSession> CloudDocumentPlanner::refine(const CaptureSession& session,
                                                     const CloudIntelligenceConfiguration& configuration,
                                                     const DocumentGenerationPreferences& preferences) const
{
    if (!m_owner)
        return unreachable<CaptureSession>();
    Q_ASSERT(QThread::currentThread() == m_owner->thread());
    auto* call = new RefineCall(*m_owner, m_options, m_visualAssetLoader, m_textPass, session, configuration,
                                   preferences);
    QFuture<CaptureSession> future = call->future();
    call->start();
    return future;
}

QFuture<CloudConnectionResult> CloudDocumentPlanner::testConnection(
    const CloudIntelligenceConfiguration& configuration) const
{
    if (!m_owner)
        return unreachable<CloudConnectionResult>();
    Q_ASSERT(QThread::currentThread() == m_owner->thread());
    auto* call = new ConnectionTestCall(*m_owner, m_options, configuration);
    QFuture<CloudConnectionResult> future = call->future();
    call->start();
    return future;
}

} // namespace qv
