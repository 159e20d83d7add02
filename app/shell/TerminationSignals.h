#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace qv {

// Turns the signals with which a desktop session or a terminal ends a program (SIGTERM, SIGHUP,
// SIGINT) into a call on the GUI thread, so that they take the application's orderly quit. One
// instance at a time; the signals get their default handling back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qv
