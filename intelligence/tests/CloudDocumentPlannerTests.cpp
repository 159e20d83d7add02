#include "CloudDocumentPlanner.h"

#include "ChatCompletionsExchange.h"
#include "ChatRequest.h"
#include "CloudNetworkError.h"
#include "CloudPlannerError.h"
#include "ImagePNG.h"
#include "IntelligenceDiagnostics.h"
#include "ManualScheduler.h"
#include "RequestInput.h"
#include "ScriptedHttpServer.h"
#include "SensitiveTextRules.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qv;
using namespace std::chrono_literals;
using Server = test::ScriptedHttpServer;

namespace {

const QDateTime kStart(QDate(2026, 3, 9), QTime(14, 0), QTimeZone::utc());

// A self-signed certificate for 127.0.0.1 that nothing trusts unless a test adds it.
const char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUFmswuuvHmibdKJ8tsb9XV5kZUHEwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxMjIwMjc0NFoYDzIxMjYxMTE4
MjAyNzQ0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAASwgXRZIEWoIZL2sM+LIlupH/b2LCF1rnNLqAXsUl6F0J8SypWAv/Dh
c7Gcko0YQohBfBKW1/NvZ7N3s4yIijCVo2QwYjAdBgNVHQ4EFgQUk6tN382PyzVx
CKhaU0GGfjAiyIEwHwYDVR0jBBgwFoAUk6tN382PyzVxCKhaU0GGfjAiyIEwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IQDgCS0MVUFmnEiwDfnEww6wSRznTllgnFZQRqAgTSb4PgIgUBs02ktgRZCqvhxz
3ZFJwtuil3e1rolpm7NiaortxC4=
-----END CERTIFICATE-----
)";
const char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg+lnOfnepVh9RUlah
i8Di4KF9oUSBQsjeJhVVWed9yQWhRANCAASwgXRZIEWoIZL2sM+LIlupH/b2LCF1
rnNLqAXsUl6F0J8SypWAv/Dhc7Gcko0YQohBfBKW1/NvZ7N3s4yIijCV
-----END PRIVATE KEY-----
)";

QSslConfiguration serverTLS()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    tls.setPrivateKey(QSslKey(QByteArray(kPrivateKey), QSsl::Ec));
    return tls;
}

CaptureStep click(const char* label, double seconds)
{
    return {.id = QUuid::createUuid(), .kind = ActionKind::click,
            .target = {.label = label, .role = "AXButton", .appName = "Editor"},
            .capturedAt = kStart.addMSecs(qint64(seconds * 1000)), .screenshotFile = "step-0001.png",
            .title = QStringLiteral("Click ") + label};
}

CaptureSession sessionOf(std::vector<CaptureStep> steps)
{
    return {.id = QUuid::createUuid(), .name = "Quillora 2026-03-09 14.00.00", .createdAt = kStart,
            .sourceLanguage = "en", .steps = std::move(steps)};
}

QString answerJSON(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Readings of a monotonic clock, one per call; the last one repeats.
CloudDocumentPlanner::Clock clockReading(std::vector<std::chrono::nanoseconds> readings)
{
    auto next = std::make_shared<std::size_t>(0);
    return [readings, next] { return readings[std::min((*next)++, readings.size() - 1)]; };
}

template <class T>
std::exception_ptr failureOf(const QFuture<T>& future)
{
    try {
        if constexpr (std::is_void_v<T>)
            QFuture<void>(future).waitForFinished();
        else
            future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

template <class E>
std::optional<E> errorAs(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E& typed) {
        return typed;
    } catch (...) {
    }
    return std::nullopt;
}

// Reads no text in any picture: the planner's tests that are not about the text pass need not wait
// for the real one.
class NothingWritten : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const QImage&) const override { return {}; }
};

class CloudDocumentPlannerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        diagnostics().clear();
        diagnostics().resetUsage();
    }

    static IntelligenceDiagnostics& diagnostics() { return IntelligenceDiagnostics::shared(); }

    static CloudDocumentPlanner::Options options(std::chrono::milliseconds timeout = 120s)
    {
        return {.planningTimeout = timeout, .connectionTimeout = timeout, .clock = clockReading({0ns}),
                .textRecognizer = std::make_shared<NothingWritten>()};
    }

    CloudDocumentPlanner planner(CloudDocumentPlanner::Options options = CloudDocumentPlannerTest::options(),
                                 CloudVisualSamples::AssetLoader loader = {})
    {
        return CloudDocumentPlanner(&owner, std::move(loader), std::move(options));
    }

    template <class T>
    static bool finishes(const QFuture<T>& future)
    {
        return test::waitUntil([&] { return future.isFinished(); });
    }

    // "level operation: message", oldest first.
    static QStringList logLines()
    {
        QStringList lines;
        for (const IntelligenceLogEntry& entry : diagnostics().entries())
            lines.append(toString(entry.level) + u' ' + entry.operation + QStringLiteral(": ") + entry.message);
        return lines;
    }

    CaptureSession refineOnce(const CaptureSession& session, const CloudDocumentPlanner& cloud,
                              std::chrono::milliseconds deadline = 10s)
    {
        const QFuture<CaptureSession> future = cloud.refine(session, configuration, {});
        const bool finished = test::waitUntil([&] { return future.isFinished(); }, deadline);
        EXPECT_TRUE(finished);
        return finished ? future.result() : CaptureSession{};
    }

    QObject owner;
    Server server;
    CloudIntelligenceConfiguration configuration{.endpoint = server.url("/v1"), .apiKey = "sk-secret-123",
                                                 .model = "test-model", .allowsVisualAnalysis = false};
};

} // namespace

TEST(ChatCompletionsExchange, AddsTheCompletionsPathUnlessTheEndpointEndsWithIt)
{
    const struct {
        const char* endpoint;
        const char* expected;
    } cases[] = {
        {"https://api.example.com/v1", "https://api.example.com/v1/chat/completions"},
        {"https://api.example.com/v1/", "https://api.example.com/v1/chat/completions"},
        {"https://api.example.com", "https://api.example.com/chat/completions"},
        {"https://api.example.com/", "https://api.example.com/chat/completions"},
        {"https://api.example.com/v1/chat/completions", "https://api.example.com/v1/chat/completions"},
        {"https://api.example.com/v1/chat/completions/", "https://api.example.com/v1/chat/completions/"},
        {"https://api.example.com/v1/chat/completionsX", "https://api.example.com/v1/chat/completionsX/chat/completions"},
        {"https://h.example/deployments/a%20b?api-version=2024-06",
         "https://h.example/deployments/a%20b/chat/completions?api-version=2024-06"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ChatCompletionsExchange::requestURL(QUrl(test.endpoint)).toString(QUrl::FullyEncoded), test.expected)
            << test.endpoint;
    }
}

TEST_F(CloudDocumentPlannerTest, SendsTheKeyInTheClearOnlyToThisComputer)
{
    enum Outcome { sent, insecure, unusable };
    const struct {
        const char* endpoint;
        Outcome outcome;
    } cases[] = {
        {"https://api.example.com/v1", sent},
        {"https://192.0.2.7/v1", sent},
        {"http://localhost:11434/v1", sent},
        {"http://LOCALHOST:8080/v1", sent},
        {"http://127.0.0.1:8080/v1", sent},
        {"http://127.8.9.10/v1", sent},
        {"http://[::1]:8080/v1", sent},
        {"http://api.example.com/v1", insecure},
        {"http://192.168.1.20:8080/v1", insecure},
        {"http://128.0.0.1/v1", insecure},
        {"http://[::2]/v1", insecure},
        {"http://localhost.example.com/v1", insecure},
        {"http:///v1", unusable},
        {"ftp://127.0.0.1/v1", unusable},
    };
    for (const auto& test : cases) {
        const std::exception_ptr refusal = ChatCompletionsExchange::refusalOf(QUrl(test.endpoint));
        switch (test.outcome) {
        case sent:
            EXPECT_FALSE(refusal) << test.endpoint;
            break;
        case insecure:
            EXPECT_EQ(errorAs<CloudPlannerError>(refusal), CloudPlannerError::insecureEndpoint()) << test.endpoint;
            break;
        case unusable:
            EXPECT_EQ(errorAs<CloudPlannerError>(refusal), CloudPlannerError::requestFailed(-1)) << test.endpoint;
            break;
        }
    }

    configuration.endpoint = QUrl(QStringLiteral("http://192.0.2.7/v1"));
    const QFuture<CloudConnectionResult> test = planner().testConnection(configuration);
    ASSERT_TRUE(finishes(test));
    EXPECT_EQ(errorDescription(failureOf(test)),
              text("The endpoint uses plain http, which would send the API key unencrypted. Use an https address; "
                   "plain http is allowed only for a server on this computer (localhost)."));
}

TEST_F(CloudDocumentPlannerTest, PostsTheConversationWithTheBearerKeyAndNoOtherCredential)
{
    const CaptureSession session = sessionOf({click("Save", 0), click("Close", 2)});
    configuration.endpoint = server.url("/v1/?api-version=7");
    server.enqueueChat("{}");
    refineOnce(session, planner());

    ASSERT_EQ(server.requests().size(), 1u);
    const Server::Request& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/chat/completions?api-version=7");
    EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-secret-123");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    const QSet<QByteArray> transportHeaders{"host", "content-length", "connection", "accept-encoding",
                                            "accept-language", "user-agent", "authorization", "content-type"};
    for (const QByteArray& name : request.headers.keys())
        EXPECT_TRUE(transportHeaders.contains(name)) << name.constData();

    const QJsonObject body = request.json();
    EXPECT_EQ(QStringList(body.keys()), (QStringList{"messages", "model", "response_format"}));
    EXPECT_EQ(body["model"].toString(), "test-model");
    EXPECT_EQ(body["response_format"].toObject(), (QJsonObject{{"type", "json_object"}}));
    const QJsonArray messages = body["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].toObject(),
              (QJsonObject{{"role", "system"}, {"content", ChatRequest::planningInstructions()}}));
    EXPECT_EQ(messages[1].toObject(),
              (QJsonObject{{"role", "user"}, {"content", RequestInput(session, {}).encodedText()}}))
        << "without samples the document travels as plain text";
}

TEST_F(CloudDocumentPlannerTest, AppliesTheAnswerAndLogsWhatChanged)
{
    CaptureStep a = click("Sign in", 0), b = click("Reports", 1), c = click("Export", 3);
    c.intelligence = StepIntelligence(IntelligenceSource::author, 1, "Mine", std::nullopt, std::nullopt, std::nullopt, {});
    const CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Before you start", "", QUuid::createUuid());
    const CaptureSession session = sessionOf({a, note, b, c});
    const auto idText = [](const CaptureStep& step) { return uuidText(step.id); };
    const QString answer = answerJSON(
        {{"protocolVersion", 1},
         {"documentTitle", "Export the quarterly report"},
         {"steps", QJsonArray{QJsonObject{{"id", idText(c)}, {"title", "Rewritten"}},
                              QJsonObject{{"id", idText(b)}, {"title", text("Open “Reports”")},
                                          {"caption", "The list of reports opens."}, {"keep", true}},
                              QJsonObject{{"id", idText(a)}, {"title", "Sign in"}, {"keep", false},
                                          {"reason", "Already signed in."}}}}});
    server.enqueueChat("```json\n" + answer + "\n```");
    const CaptureSession refined = refineOnce(session, planner());

    EXPECT_EQ(refined.name, "Export the quarterly report");
    EXPECT_EQ(refined.nameIntelligenceSource, IntelligenceSource::cloud);
    ASSERT_EQ(refined.steps.size(), 4u);
    EXPECT_EQ(refined.steps[0], c) << "the author's step moves but keeps every word";
    EXPECT_EQ(refined.steps[1].id, note.id) << "the note keeps its place";
    EXPECT_EQ(refined.steps[2].title, text("Open “Reports”"));
    EXPECT_EQ(refined.steps[2].caption, "The list of reports opens.");
    EXPECT_EQ(refined.steps[2].intelligence->flowRelation, (StepFlowRelation{StepFlowRelationKind::continues, c.id}));
    EXPECT_EQ(refined.steps[3].id, a.id);
    EXPECT_TRUE(refined.steps[3].isSkipped);
    EXPECT_EQ(refined.steps[3].intelligence->reason, "Already signed in.");

    EXPECT_EQ(logLines(), (QStringList{
                              text("info planning: Starting · 3 steps · test-model · 127.0.0.1"),
                              text("success planning: Succeeded · changed name 1, titles 2, captions 1, decisions 1, "
                                   "order 1 · 0 ms"),
                          }));
    const IntelligenceUsageSummary usage = diagnostics().usage();
    EXPECT_EQ(usage.planningRequests, 1);
    EXPECT_EQ(usage.successfulPlanningRequests, 1);
    EXPECT_EQ(usage.failedPlanningRequests, 0);
    EXPECT_TRUE(usage.lastUsedAt);
}

TEST_F(CloudDocumentPlannerTest, RetriesOnceWithoutTheResponseFormatAfterABadRequest)
{
    const CaptureSession session = sessionOf({click("Save", 0)});
    server.enqueue({.status = 400, .body = "{\"error\":\"response_format not supported\"}"});
    server.enqueueChat("{\"documentTitle\":\"Save a file\"}");
    EXPECT_EQ(refineOnce(session, planner()).name, "Save a file");

    ASSERT_EQ(server.requests().size(), 2u);
    QJsonObject first = server.requests()[0].json();
    const QJsonObject second = server.requests()[1].json();
    EXPECT_FALSE(second.contains("response_format"));
    first.remove("response_format");
    EXPECT_EQ(second, first) << "the same model and messages";
    EXPECT_EQ(logLines(), (QStringList{
                              text("info planning: Starting · 1 steps · test-model · 127.0.0.1"),
                              "warning planning: Provider rejected JSON response format; retrying in compatibility mode",
                              text("success planning: Succeeded · changed name 1, titles 0, captions 0, decisions 0, "
                                   "order 0 · 0 ms"),
                          }));

    server.enqueue({.status = 400});
    server.enqueue({.status = 400});
    server.enqueueChat("{}"); // never asked for
    const QFuture<CaptureSession> twice = planner().refine(session, configuration, {});
    ASSERT_TRUE(finishes(twice));
    EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(twice)), CloudPlannerError::requestFailed(400));
    EXPECT_EQ(server.requests().size(), 4u) << "there is never a third attempt";
    EXPECT_EQ(logLines().last(),
              text("error planning: Failed · The cloud service answered with HTTP status 400. · 0 ms"));
}

TEST_F(CloudDocumentPlannerTest, EveryOtherFailureReachesTheCallerAndTheLogUnchanged)
{
    const CaptureSession session = sessionOf({click("Save", 0)});
    const struct {
        const char* name;
        Server::Answer answer;
        std::optional<CloudPlannerError> expected; // none: a decoding error
    } cases[] = {
        {"unauthorised", {.status = 401}, CloudPlannerError::requestFailed(401)},
        {"not found", {.status = 404}, CloudPlannerError::requestFailed(404)},
        {"rate limited", {.status = 429}, CloudPlannerError::requestFailed(429)},
        {"server error", {.status = 500, .body = "{\"choices\":[]}"}, CloudPlannerError::requestFailed(500)},
        {"multiple choices", {.status = 300}, CloudPlannerError::requestFailed(300)},
        {"no choice", {.status = 200, .body = R"({"choices":[]})"}, CloudPlannerError::emptyResponse()},
        {"null content", {.status = 201, .body = R"({"choices":[{"message":{"content":null}}]})"},
         CloudPlannerError::emptyResponse()},
        {"fence never closed", {.status = 299, .body = R"({"choices":[{"message":{"content":"```json\n{}"}}]})"},
         CloudPlannerError::invalidResponse()},
        {"not a chat answer", {.status = 200, .body = "<html>gateway</html>"}, std::nullopt},
        {"not a model output", {.status = 200, .body = R"({"choices":[{"message":{"content":"{\"steps\":[{}]}"}}]})"},
         std::nullopt},
    };
    std::int64_t failures = 0;
    for (const auto& test : cases) {
        const std::size_t before = server.requests().size();
        server.enqueue(test.answer);
        const QFuture<CaptureSession> future = planner().refine(session, configuration, {});
        ASSERT_TRUE(finishes(future)) << test.name;
        const std::exception_ptr error = failureOf(future);
        EXPECT_EQ(server.requests().size(), before + 1) << test.name;
        if (test.expected) {
            EXPECT_EQ(errorAs<CloudPlannerError>(error), test.expected) << test.name;
            EXPECT_EQ(logLines().last(), text("error planning: Failed · ") + test.expected->errorDescription()
                                             + text(" · 0 ms"))
                << test.name;
        } else {
            EXPECT_TRUE(errorAs<json::DecodingError>(error)) << test.name;
            EXPECT_TRUE(logLines().last().startsWith(text("error planning: Failed · "))) << test.name;
        }
        EXPECT_EQ(diagnostics().usage().failedPlanningRequests, ++failures) << test.name;
    }
    EXPECT_EQ(diagnostics().usage().planningRequests, failures);
    EXPECT_EQ(diagnostics().usage().successfulPlanningRequests, 0);
}

TEST_F(CloudDocumentPlannerTest, TimesOutAndCancelsAsFailedRequests)
{
    const CaptureSession session = sessionOf({click("Save", 0)});
    server.enqueue({.silent = true});
    QFuture<CaptureSession> cancelled = planner().refine(session, configuration, {});
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 1; }));
    cancelled.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return diagnostics().usage().failedPlanningRequests == 1; }));
    EXPECT_TRUE(cancelled.isCanceled());
    EXPECT_EQ(logLines().last(),
              text("error planning: Failed · The request to the cloud service was cancelled. · 0 ms"));

    // Cancelled before anything was sent: nothing is sent.
    QFuture<CaptureSession> early = planner().refine(session, configuration, {});
    early.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return diagnostics().usage().failedPlanningRequests == 2; }));
    EXPECT_EQ(server.requests().size(), 1u);

    // Last, since a busy machine may give up on the request before the server has read it.
    server.enqueue({.silent = true});
    const QFuture<CaptureSession> quiet = planner(options(50ms)).refine(session, configuration, {});
    ASSERT_TRUE(finishes(quiet));
    EXPECT_EQ(errorAs<CloudNetworkError>(failureOf(quiet)), CloudNetworkError(CloudNetworkError::Kind::timedOut));
    EXPECT_EQ(logLines().last(), text("error planning: Failed · The cloud service did not answer in time. · 0 ms"));
    EXPECT_EQ(diagnostics().usage().failedPlanningRequests, 3);
}

// A server on its own thread that answers every connection with the given head and then an endless
// body, as fast as the client takes it, without reading the request past its head; it counts what
// it sent until the client closed the connection.
class FloodingServer {
public:
    explicit FloodingServer(QByteArray head) : m_head(std::move(head))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodingServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port)); }
    qint64 sentBytes() const { return m_sent; }
    bool isClosed() const { return m_closed; }

private:
    void serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        QByteArray head;
        char byte = 0;
        while (!head.endsWith("\r\n\r\n") && ::recv(connection, &byte, 1, 0) == 1)
            head += byte;
        const QByteArray chunk(64 * 1024, 'x');
        if (::send(connection, m_head.constData(), m_head.size(), MSG_NOSIGNAL) > 0) {
            while (!m_stop) {
                const ssize_t sent = ::send(connection, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                m_sent += sent;
            }
        }
        m_closed = !m_stop;
        ::close(connection);
    }

    QByteArray m_head;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Runs the event loop as a busy window thread does, a little at a time, until `condition` holds or
// `timeout` passes.
bool waitWhileBusy(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

TEST_F(CloudDocumentPlannerTest, AFailedOrOversizedAnswerEndsTheTransferAtOnceHoweverFastItComes)
{
    // A guide whose request takes a while to send, so that the server can answer half-way.
    std::vector<CaptureStep> steps;
    for (int index = 0; index < 100; ++index) {
        steps.push_back(click("Save", index));
        steps.back().caption = QString(16 * 1024, u'c');
    }
    const CaptureSession large = sessionOf(std::move(steps));
    const struct {
        const char* what;
        QByteArray head;
        std::exception_ptr error;
    } cases[] = {
        {"a failure", "HTTP/1.1 500 Internal Server Error\r\nConnection: close\r\n\r\n",
         std::make_exception_ptr(CloudPlannerError::requestFailed(500))},
        {"an answer without end", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
         std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::responseTooLarge))},
    };
    for (const auto& test : cases) {
        const FloodingServer flooding(test.head);
        configuration.endpoint = flooding.url();
        const QFuture<CaptureSession> refinement = planner().refine(large, configuration, {});
        ASSERT_TRUE(waitWhileBusy([&] { return refinement.isFinished(); }, 30s)) << test.what;
        if (errorAs<CloudPlannerError>(test.error))
            EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(refinement)), errorAs<CloudPlannerError>(test.error)) << test.what;
        else
            EXPECT_EQ(errorAs<CloudNetworkError>(failureOf(refinement)), errorAs<CloudNetworkError>(test.error)) << test.what;
        // The connection ends with the outcome: nothing more is received.
        EXPECT_TRUE(waitWhileBusy([&] { return flooding.isClosed(); }, 2s)) << test.what;
        EXPECT_LT(flooding.sentBytes(), 4 * ChatCompletionsExchange::maximumResponseBytes) << test.what;
    }
}

TEST_F(CloudDocumentPlannerTest, EveryRequestEndsByItsDeadlineHoweverSlowlyItsAnswerTrickles)
{
    test::ManualScheduler scheduler;
    CloudDocumentPlanner::Options options = CloudDocumentPlannerTest::options();
    options.scheduler = &scheduler;
    const CloudDocumentPlanner cloud = planner(options);
    const struct {
        const char* name;
        std::function<QFuture<void>()> call;
        std::chrono::milliseconds deadline;
    } cases[] = {
        {"planning", [&] { return QFuture<void>(cloud.refine(sessionOf({click("Save", 0)}), configuration, {})); }, 10min},
        {"connection test", [&] { return QFuture<void>(cloud.testConnection(configuration)); }, 15s},
    };
    for (const auto& test : cases) {
        // One byte at a time, never quiet for long: the idle time-out alone would wait for ever.
        server.enqueue({.body = "{", .repeatEvery = 5ms});
        const std::size_t before = server.requests().size();
        const qint64 sent = server.repeatedBytes();
        const QFuture<void> future = test.call();
        ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == before + 1; })) << test.name;
        ASSERT_TRUE(test::waitUntil([&] { return server.repeatedBytes() > sent + 3; })) << test.name;
        scheduler.advance(test.deadline - 1ms);
        QCoreApplication::processEvents();
        EXPECT_FALSE(future.isFinished()) << test.name;
        scheduler.advance(1ms);
        ASSERT_TRUE(finishes(future)) << test.name;
        EXPECT_EQ(errorAs<CloudNetworkError>(failureOf(future)), CloudNetworkError(CloudNetworkError::Kind::timedOut))
            << test.name;
        EXPECT_TRUE(logLines().last().endsWith(text("Failed · The cloud service did not answer in time. · 0 ms")))
            << test.name;
    }
}

TEST_F(CloudDocumentPlannerTest, NeverSendsAKeyThatHoldsAControlCharacter)
{
    const QString keys[] = {QStringLiteral("sk-abc\r\nX-Injected: yes"), QStringLiteral("sk-abc\nX-Injected: yes"),
                            QStringLiteral("sk-abc\rX-Injected: yes"), QString::fromUtf16(u"sk-abc\0def", 10)};
    for (const QString& key : keys) {
        configuration.apiKey = key;
        const QFuture<CloudConnectionResult> test = planner().testConnection(configuration);
        const QFuture<CaptureSession> refinement = planner().refine(sessionOf({}), configuration, {});
        ASSERT_TRUE(finishes(test) && finishes(refinement));
        EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(test)), CloudPlannerError::invalidAPIKey());
        EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(refinement)), CloudPlannerError::invalidAPIKey());
    }
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(logLines().last(), text("error planning: Failed · The API key contains a line break or another control "
                                      "character. Copy the key again and paste only the key itself. · 0 ms"));
}

TEST_F(CloudDocumentPlannerTest, TalksOnlyToHttpOriginsAndNeverLogsSecrets)
{
    const CaptureSession session = sessionOf({});
    const struct {
        const char* endpoint;
        const char* logged;
    } refused[] = {
        {"file:///etc/hosts", "file:///etc/hosts"},
        {"unix:/run/model.sock?token=q-secret#part", "unix:/run/model.sock"},
        {"ftp://127.0.0.1/v1", "127.0.0.1"},
        {"http:///v1", "http:///v1"},
    };
    for (const auto& test : refused) {
        diagnostics().clear();
        configuration.endpoint = QUrl(test.endpoint);
        const QFuture<CaptureSession> future = planner().refine(session, configuration, {});
        ASSERT_TRUE(finishes(future)) << test.endpoint;
        EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(future)), CloudPlannerError::requestFailed(-1)) << test.endpoint;
        EXPECT_EQ(logLines().first(), text("info planning: Starting · 0 steps · test-model · ") + test.logged);
    }
    EXPECT_EQ(server.connectionCount(), 0);

    QUrl withSecrets = server.url("/v1?key=q-secret");
    withSecrets.setUserInfo("alice:pa55word");
    configuration.endpoint = withSecrets;
    server.enqueue({.status = 401});
    const QFuture<CloudConnectionResult> test = planner().testConnection(configuration);
    ASSERT_TRUE(finishes(test));
    EXPECT_EQ(server.requests().size(), 1u);
    const QString everything = logLines().join(u'\n');
    for (const char* secret : {"sk-secret-123", "q-secret", "pa55word", "alice", "Bearer"})
        EXPECT_FALSE(everything.contains(QLatin1StringView(secret))) << secret;
}

TEST_F(CloudDocumentPlannerTest, NeverFollowsARedirectWithTheKey)
{
    Server elsewhere;
    server.enqueue({.status = 302, .headers = {{"Location", elsewhere.url("/v1/chat/completions").toEncoded()}}});
    const QFuture<CloudConnectionResult> test = planner().testConnection(configuration);
    ASSERT_TRUE(finishes(test));
    EXPECT_EQ(errorAs<CloudPlannerError>(failureOf(test)), CloudPlannerError::requestFailed(302));
    EXPECT_EQ(elsewhere.connectionCount(), 0);
}

TEST_F(CloudDocumentPlannerTest, StopsReadingAnAnswerThatGrowsTooLarge)
{
    const QByteArray huge(ChatCompletionsExchange::maximumResponseBytes + 1, ' ');
    const Server::Answer answers[] = {
        {.body = "{}", .declaredLength = ChatCompletionsExchange::maximumResponseBytes + 1},
        {.body = huge, .withoutLength = true},
    };
    for (const Server::Answer& answer : answers) {
        server.enqueue(answer);
        const QFuture<CloudConnectionResult> test = planner().testConnection(configuration);
        ASSERT_TRUE(finishes(test));
        EXPECT_EQ(errorAs<CloudNetworkError>(failureOf(test)),
                  CloudNetworkError(CloudNetworkError::Kind::responseTooLarge));
    }
}

TEST_F(CloudDocumentPlannerTest, VerifiesTheServicesCertificate)
{
    Server secure(serverTLS());
    ASSERT_TRUE(secure.isListening());
    configuration.endpoint = secure.url("/v1");
    const QFuture<CloudConnectionResult> untrusted = planner().testConnection(configuration);
    ASSERT_TRUE(finishes(untrusted));
    EXPECT_EQ(errorAs<CloudNetworkError>(failureOf(untrusted)),
              CloudNetworkError(CloudNetworkError::Kind::secureConnectionFailed));
    EXPECT_TRUE(secure.requests().empty()) << "no request, and so no key, crosses an untrusted connection";

    // The same service with its certificate trusted is reached over TLS.
    const QSslConfiguration previous = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = previous;
    trusting.addCaCertificate(QSslCertificate(QByteArray(kCertificate)));
    QSslConfiguration::setDefaultConfiguration(trusting);
    secure.enqueueChat("OK");
    const QFuture<CloudConnectionResult> trusted = planner().testConnection(configuration);
    const bool finished = finishes(trusted);
    QSslConfiguration::setDefaultConfiguration(previous);
    ASSERT_TRUE(finished);
    EXPECT_EQ(trusted.result().response, "OK");
    ASSERT_EQ(secure.requests().size(), 1u);
    EXPECT_EQ(secure.requests().front().headers.value("authorization"), "Bearer sk-secret-123");
}

TEST_F(CloudDocumentPlannerTest, ConnectionTestAsksForOKAndMeasuresTheRequest)
{
    server.enqueueChat(" OK \n");
    CloudDocumentPlanner::Options timed = options();
    timed.clock = clockReading({0ms, 1000ms, 2234500us}); // started, sent, answered
    const QFuture<CloudConnectionResult> test = planner(timed).testConnection(configuration);
    ASSERT_TRUE(finishes(test));
    EXPECT_EQ(test.result(), (CloudConnectionResult{.latencyMilliseconds = 1234, .response = "OK"}));
    EXPECT_EQ(server.requests().front().json(),
              (QJsonObject{{"model", "test-model"},
                           {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "Reply with OK only."}}}}}));
    EXPECT_EQ(logLines(), (QStringList{text("info connection: Starting · test-model · 127.0.0.1"),
                                       text("success connection: Succeeded · 1234 ms")}));

    server.enqueueChat("Hello, I am ready.");
    const QFuture<CloudConnectionResult> chatty = planner().testConnection(configuration);
    ASSERT_TRUE(finishes(chatty));
    EXPECT_EQ(chatty.result().response, "Hello, I am ready.") << "any reply that is not empty will do";

    const struct {
        const char* name;
        Server::Answer answer;
    } failing[] = {
        {"no choice", {.body = R"({"choices":[]})"}},
        {"null content", {.body = R"({"choices":[{"message":{"content":null}}]})"}},
        {"blank content", {.body = R"({"choices":[{"message":{"content":" \n"}}]})"}},
        {"not JSON", {.body = "OK"}},
        {"server error", {.status = 503}},
    };
    for (const auto& test : failing) {
        server.enqueue(test.answer);
        CloudDocumentPlanner::Options slow = options();
        slow.clock = clockReading({0ms, 0ms, 2500ms});
        const QFuture<CloudConnectionResult> failed = planner(slow).testConnection(configuration);
        ASSERT_TRUE(finishes(failed)) << test.name;
        EXPECT_TRUE(failureOf(failed)) << test.name;
        EXPECT_TRUE(logLines().last().startsWith(text("error connection: Failed · "))) << test.name;
        EXPECT_TRUE(logLines().last().endsWith(text(" · 2500 ms"))) << test.name;
    }
    const IntelligenceUsageSummary usage = diagnostics().usage();
    EXPECT_EQ(usage.connectionTests, 7);
    EXPECT_EQ(usage.failedConnectionTests, 5);
    EXPECT_EQ(usage.planningRequests, 0);
}

TEST_F(CloudDocumentPlannerTest, AttachesRedactedSamplesOnceForBothAttempts)
{
    CaptureStep first = click("Save", 0), second = click("Close", 1);
    second.annotations.push_back({.id = QUuid::createUuid(), .kind = AnnotationKind::redaction,
                                  .start = QPointF(0, 0), .end = QPointF(40, 30)});
    const CaptureSession session = sessionOf({first, second});
    QImage picture(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x)
            picture.setPixel(x, y, qRgb(x * 3, y * 4, (x * y) % 256));
    }
    const QByteArray png = *imagePNG(picture);
    std::atomic<int> loads = 0;
    std::atomic<bool> loadedOnMainThread = false;
    const auto loader = [&](const QUuid&, const CaptureStep&) -> std::optional<CloudVisualAsset> {
        ++loads;
        loadedOnMainThread = loadedOnMainThread || QThread::currentThread() == qApp->thread();
        return CloudVisualAsset{png};
    };
    configuration.allowsVisualAnalysis = true;
    server.enqueue({.status = 400});
    server.enqueueChat(answerJSON({{"steps", QJsonArray{QJsonObject{{"id", uuidText(first.id)},
                                                                    {"observedResult", "The file is saved."}}}}}));
    const CaptureSession refined = refineOnce(session, planner(options(), loader));

    EXPECT_EQ(loads, 2) << "loaded once, sent twice";
    EXPECT_FALSE(loadedOnMainThread) << "screenshots are read and sanitised off the main thread";
    ASSERT_EQ(server.requests().size(), 2u);
    const QJsonArray parts = server.requests()[1].json()["messages"].toArray()[1].toObject()["content"].toArray();
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0].toObject(), (QJsonObject{{"type", "text"}, {"text", RequestInput(session, {}).encodedText()}}));
    // The step with a redaction mark ranks first.
    EXPECT_EQ(parts[1]["text"].toString(), "Locally redacted visual evidence for step " + uuidText(second.id) + ".");
    EXPECT_EQ(parts[3]["text"].toString(), "Locally redacted visual evidence for step " + uuidText(first.id) + ".");
    const auto image = [&](int index) {
        const QString url = parts[index]["image_url"]["url"].toString();
        EXPECT_TRUE(url.startsWith("data:image/png;base64,"));
        return QImage::fromData(QByteArray::fromBase64(url.mid(22).toLatin1()), "PNG").convertToFormat(QImage::Format_RGB32);
    };
    const QImage marked = image(2);
    EXPECT_EQ(marked.pixel(0, 0), marked.pixel(9, 9)) << "the marked corner is pixelated";
    EXPECT_NE(marked.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(marked.pixel(70, 50), picture.pixel(70, 50)) << "the rest is as captured";
    EXPECT_EQ(image(4), picture);

    EXPECT_EQ(refined.steps[0].intelligence->observedResult, "The file is saved.")
        << "a sampled step may state a result";
    EXPECT_EQ(diagnostics().usage().visualSamples, 2);
    EXPECT_EQ(logLines().mid(0, 3), (QStringList{text("info planning: Starting · 2 steps · test-model · 127.0.0.1"),
                                                 "info planning: Attached 2 locally redacted visual samples",
                                                 "warning planning: Provider rejected JSON response format; retrying "
                                                 "in compatibility mode"}));
}

// A form as a desktop draws it, with a key typed into an ordinary field, a card number and an
// address, on a step without marks (as during a capture). The picture that reaches the service, read
// again by the real text recognition, still shows the labels but none of the three.
TEST_F(CloudDocumentPlannerTest, NoKeyCardNumberOrAddressIsReadableInThePicturesSent)
{
    QImage screen(1280, 800, QImage::Format_RGB32);
    screen.fill(QColor(246, 245, 244));
    QPainter painter(&screen);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &screen);
    const struct {
        const char* label;
        const char* typed;
        const char* secret; // what must not be readable
    } fields[] = {
        {"Name", "api_key=QX7SECRETNAME9931", "QX7SECRETNAME9931"},
        {"Card number", "4111 1111 1111 1111", "4111 1111 1111 1111"},
        {"E-mail", "jane.doe@example.com", "jane.doe@example.com"},
    };
    std::vector<QRectF> secretInk;
    for (int row = 0; row < 3; ++row) {
        const QRectF field(260, 120 + 70 * row, 420, 34);
        const QPointF baseline(field.left() + 10, field.top() + 22);
        painter.setPen(QColor(40, 40, 40));
        painter.drawText(QPointF(80, baseline.y()), fields[row].label);
        painter.setPen(QColor(190, 190, 190));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(field, 4, 4);
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(baseline, fields[row].typed);
        const QString typed = fields[row].typed, secret = fields[row].secret;
        const double before = metrics.horizontalAdvance(typed.left(typed.indexOf(secret)));
        secretInk.push_back(metrics.tightBoundingRect(secret).translated(baseline + QPointF(before, 0)));
    }
    painter.end();

    QTemporaryDir folder(test::isolatedHome() + "/visual-privacy-XXXXXX");
    const SessionStore store(folder.path());
    CaptureStep typed = click("Name", 0);
    typed.kind = ActionKind::typing;
    const CaptureSession session = sessionOf({typed});
    store.create(session);
    test::writeAll(store.imagesDirectory(session.id) + "/step-0001.png", *imagePNG(screen));

    configuration.allowsVisualAnalysis = true;
    server.enqueueChat(answerJSON({{"steps", QJsonArray{}}}));
    CloudDocumentPlanner::Options reading = options();
    reading.textRecognizer = TextRecognizer::platformDefault();
    // The first recognition loads the language data, which takes a while on a busy machine.
    refineOnce(session, planner(reading, CloudVisualSamples::screenshotLoader(store)), 120s);

    ASSERT_EQ(server.requests().size(), 1u);
    const QJsonArray parts = server.requests()[0].json()["messages"].toArray()[1].toObject()["content"].toArray();
    ASSERT_EQ(parts.size(), 3) << "the document and one sample";
    const QString url = parts[2]["image_url"]["url"].toString();
    const QImage sent = QImage::fromData(QByteArray::fromBase64(url.mid(22).toLatin1()), "PNG")
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(sent.size(), screen.size());

    QStringList read;
    for (const RecognizedLine& line : TextRecognizer::platformDefault()->recognize(sent)) {
        read.append(line.text);
        EXPECT_FALSE(SensitiveTextRules::containsSensitiveContent(line.text)) << line.text.toStdString();
    }
    const QString all = read.join(u'\n');
    EXPECT_TRUE(all.contains("Card number") && all.contains("Name")) << "the labels stay readable: " << all.toStdString();
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(all.contains(QString::fromLatin1(fields[row].secret).left(8))) << all.toStdString();
        // Every pixel of the secret's ink is part of the mosaic, not as captured.
        const QRect ink = secretInk[std::size_t(row)].toAlignedRect();
        int unchanged = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x)
                unchanged += sent.pixel(x, y) == screen.pixel(x, y) && qGray(screen.pixel(x, y)) < 128;
        }
        EXPECT_EQ(unchanged, 0) << fields[row].secret;
    }
}

TEST_F(CloudDocumentPlannerTest, AnUnencodableDocumentIsNeverSent)
{
    CaptureStep measured = click("Save", 0);
    measured.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, std::nullopt, 0.1, {}, 0.5);
    measured.outcomeEvidence->confidence = std::numeric_limits<double>::infinity();
    const QFuture<CaptureSession> future = planner().refine(sessionOf({measured}), configuration, {});
    ASSERT_TRUE(finishes(future));
    EXPECT_TRUE(errorAs<json::EncodingError>(failureOf(future)));
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(diagnostics().usage().failedPlanningRequests, 1);
}
