#include "IntelligenceDiagnostics.h"

#include "AppStoragePaths.h"
#include "FileSystem.h"
#include "SensitiveTextRules.h"

#include <QCoreApplication>
#include <QThread>

#include <limits>

namespace qv {

namespace {

// A hundred lines and the counters take a few kilobytes; a larger file is not the log.
constexpr qsizetype kMaximumFileBytes = 4 * 1024 * 1024;

struct PersistedState {
    std::vector<IntelligenceLogEntry> entries;
    IntelligenceUsageSummary usage;
};

// The object form, else the former bare array of lines without counters, else nothing. Decoding is
// strict: one bad line or counter makes the whole file unusable.
PersistedState load(const QString& path)
{
    QJsonValue document;
    try {
        document = json::parse(FileSystem::readFile(path, kMaximumFileBytes));
    } catch (const Error&) {
        return {};
    }
    try {
        const json::ObjectReader reader(document);
        return {.entries = reader.required<std::vector<IntelligenceLogEntry>>(QStringLiteral("entries")),
                .usage = reader.required<IntelligenceUsageSummary>(QStringLiteral("usage"))};
    } catch (const json::DecodingError&) {
    }
    try {
        return {.entries = json::decode<std::vector<IntelligenceLogEntry>>(document), .usage = {}};
    } catch (const json::DecodingError&) {
    }
    return {};
}

void keepNewest(std::vector<IntelligenceLogEntry>& entries)
{
    if (qsizetype(entries.size()) > IntelligenceDiagnostics::capacity)
        entries.erase(entries.begin(), entries.end() - IntelligenceDiagnostics::capacity);
}

QString withoutCredentials(QString message)
{
    const auto ranges = SensitiveTextRules::credentialRanges(message);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        message.replace(range->start, range->length, QStringLiteral("[redacted]"));
    return message;
}

} // namespace

IntelligenceDiagnostics& IntelligenceDiagnostics::shared()
{
    static IntelligenceDiagnostics* const instance = [] {
        auto* log = new IntelligenceDiagnostics();
        if (const QCoreApplication* application = QCoreApplication::instance())
            log->moveToThread(application->thread());
        // Never destroyed, so the last changes are waited for as the application ends.
        qAddPostRoutine([] { instance->waitForWrites(); });
        return log;
    }();
    return *instance;
}

QString IntelligenceDiagnostics::defaultStoragePath()
{
    return AppStoragePaths::applicationSupportRoot() + QStringLiteral("/Diagnostics/intelligence-log.json");
}

IntelligenceDiagnostics::IntelligenceDiagnostics(const std::optional<QString>& storagePath, QObject* parent)
    : QObject(parent), m_storagePath(storagePath.value_or(defaultStoragePath())), m_file(m_storagePath)
{
    PersistedState state = load(m_storagePath);
    keepNewest(state.entries);
    m_entries = std::move(state.entries);
    m_usage = state.usage;
}

template <class Call>
bool IntelligenceDiagnostics::deferredToOwnThread(Call call)
{
    if (QThread::currentThread() == thread())
        return false;
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    return true;
}

void IntelligenceDiagnostics::record(IntelligenceLogLevel level, const QString& operation, const QString& message)
{
    if (deferredToOwnThread([=, this] { record(level, operation, message); }))
        return;
    m_entries.push_back({.id = QUuid::createUuid(),
                         .date = QDateTime::currentDateTimeUtc(),
                         .level = level,
                         .operation = operation,
                         .message = withoutCredentials(message)});
    keepNewest(m_entries);
    Q_EMIT entriesChanged();
    persist();
}

void IntelligenceDiagnostics::recordRequestStarted(IntelligenceUsageOperation operation)
{
    if (deferredToOwnThread([=, this] { recordRequestStarted(operation); }))
        return;
    countUsage(operation == IntelligenceUsageOperation::planning ? &IntelligenceUsageSummary::planningRequests
                                                                 : &IntelligenceUsageSummary::connectionTests,
               1);
}

void IntelligenceDiagnostics::recordRequestCompleted(IntelligenceUsageOperation operation, bool succeeded)
{
    if (deferredToOwnThread([=, this] { recordRequestCompleted(operation, succeeded); }))
        return;
    using Summary = IntelligenceUsageSummary;
    if (operation == IntelligenceUsageOperation::planning)
        countUsage(succeeded ? &Summary::successfulPlanningRequests : &Summary::failedPlanningRequests, 1);
    else
        countUsage(succeeded ? &Summary::successfulConnectionTests : &Summary::failedConnectionTests, 1);
}

void IntelligenceDiagnostics::recordVisualSamples(std::int64_t count)
{
    if (count < 1 || deferredToOwnThread([=, this] { recordVisualSamples(count); }))
        return;
    countUsage(&IntelligenceUsageSummary::visualSamples, count);
}

void IntelligenceDiagnostics::clear()
{
    if (deferredToOwnThread([this] { clear(); }))
        return;
    m_entries.clear();
    Q_EMIT entriesChanged();
    if (m_usage.isEmpty())
        m_file.remove();
    else
        persist();
}

void IntelligenceDiagnostics::resetUsage()
{
    if (deferredToOwnThread([this] { resetUsage(); }))
        return;
    m_usage = {};
    Q_EMIT usageChanged();
    if (m_entries.empty())
        m_file.remove();
    else
        persist();
}

void IntelligenceDiagnostics::countUsage(std::int64_t IntelligenceUsageSummary::*counter, std::int64_t amount)
{
    std::int64_t& value = m_usage.*counter;
    if (__builtin_add_overflow(value, amount, &value))
        value = std::numeric_limits<std::int64_t>::max();
    m_usage.lastUsedAt = QDateTime::currentDateTimeUtc();
    Q_EMIT usageChanged();
    persist();
}

void IntelligenceDiagnostics::waitForWrites()
{
    m_file.waitForDone();
}

void IntelligenceDiagnostics::persist()
{
    const QJsonValue state = json::ObjectWriter()
                                 .set(QStringLiteral("entries"), m_entries)
                                 .set(QStringLiteral("usage"), m_usage);
    m_file.replace(json::toCompactJson(state));
}

} // namespace qv
