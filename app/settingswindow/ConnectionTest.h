#pragma once

#include "CloudConnectionResult.h"
#include "CloudIntelligenceConfiguration.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

class AppSettings;

// Sends the cloud model's connection test for a configuration; the cloud planner's in the program.
using ConnectionTester = std::function<QFuture<CloudConnectionResult>(const CloudIntelligenceConfiguration&)>;

// The connection test of the intelligence pane: whether the settings allow one, and the state of
// the last test since the pane was made. A test that outlives its pane still runs to its end and
// is counted and logged by the planner; only its result goes nowhere. Main thread only.
class ConnectionTest : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { succeeded, failed, idle, testing };
        Kind kind = Kind::idle;
        int latencyMilliseconds = 0; // succeeded
        QString failure{};           // failed: the sentence the pane shows

        bool operator==(const State&) const = default;
    };

    ConnectionTest(AppSettings& settings, ConnectionTester tester, QObject* parent = nullptr);

    // The configuration a test would send: the endpoint as typed when it parses as an http or
    // https URL with a host, the stored key when there is one, the model trimmed when it is not
    // blank; the provider does not matter. None when any of them is missing.
    static std::optional<CloudIntelligenceConfiguration> configuration(const AppSettings& settings);

    const State& state() const { return m_state; }
    // Whether the button may start a test: there is a tester, a configuration exists and no test runs.
    bool canStart() const;
    // Does nothing unless canStart().
    void start();

Q_SIGNALS:
    void stateChanged(const qv::ConnectionTest::State& state);

private:
    void setState(State state);

    AppSettings& m_settings;
    ConnectionTester m_tester;
    State m_state;
};

} // namespace qv
