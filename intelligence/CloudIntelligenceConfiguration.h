#pragma once

#include <QString>
#include <QUrl>

namespace qv {

// How to reach the cloud model. The application fills it from its settings, which keeps the planner
// free of them.
struct CloudIntelligenceConfiguration {
    QUrl endpoint{};                   // base URL of the service; "chat/completions" is appended when missing
    QString apiKey{};                  // sent as the bearer key of every request, exactly as stored
    QString model{};                   // sent with every request and named in the activity log
    bool allowsVisualAnalysis = false; // whether redacted screenshots may be attached

    // The endpoint as the activity log names it: its host, or, for an endpoint without one, its
    // text without user name, password, query or fragment.
    QString logLocation() const;

    bool operator==(const CloudIntelligenceConfiguration&) const = default;
};

} // namespace qv
