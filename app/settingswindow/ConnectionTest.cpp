#include "ConnectionTest.h"

#include "AppSettings.h"
#include "CloudNetworkError.h"
#include "QVLocalized.h"
#include "UnicodeText.h"

#include <QUrl>

namespace qv {

ConnectionTest::ConnectionTest(AppSettings& settings, ConnectionTester tester, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_tester(std::move(tester))
{
}

std::optional<CloudIntelligenceConfiguration> ConnectionTest::configuration(const AppSettings& settings)
{
    const QString endpointText = settings.intelligenceEndpoint();
    const QUrl endpoint(endpointText, QUrl::StrictMode);
    // The key is sent as a bearer token: only to a web service the user named, never to a local
    // file or another kind of address.
    const bool webAddress = endpoint.isValid() && !endpoint.host().isEmpty()
        && (endpoint.scheme() == u"https" || endpoint.scheme() == u"http");
    const QString model = UnicodeText::trimmed(settings.intelligenceModel());
    if (endpointText.isEmpty() || !webAddress || model.isEmpty() || settings.intelligenceAPIKey().isEmpty())
        return std::nullopt;
    return CloudIntelligenceConfiguration{
        .endpoint = endpoint, .apiKey = settings.intelligenceAPIKey(), .model = model, .allowsVisualAnalysis = false};
}

bool ConnectionTest::canStart() const
{
    return m_tester && m_state.kind != State::Kind::testing && configuration(m_settings).has_value();
}

void ConnectionTest::start()
{
    if (!canStart())
        return;
    const std::optional<CloudIntelligenceConfiguration> tested = configuration(m_settings);
    setState({.kind = State::Kind::testing});
    m_tester(*tested)
        .then(this,
              [this](const CloudConnectionResult& result) {
                  setState({.kind = State::Kind::succeeded, .latencyMilliseconds = int(result.latencyMilliseconds)});
              })
        .onFailed(this, [this](const std::exception& error) {
            setState({.kind = State::Kind::failed,
                      .failure = QVLocalized(QStringLiteral("settings.ai.connection.failed"),
                                             QString::fromUtf8(error.what()))});
        })
        .onCanceled(this, [this] {
            setState({.kind = State::Kind::failed,
                      .failure = QVLocalized(QStringLiteral("settings.ai.connection.failed"),
                                             CloudNetworkError(CloudNetworkError::Kind::cancelled).errorDescription())});
        });
}

void ConnectionTest::setState(State state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

} // namespace qv
