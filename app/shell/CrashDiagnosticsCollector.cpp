#include "CrashDiagnosticsCollector.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "LaunchIncidentTracker.h"
#include "ProgramIdentity.h"
#include "UuidText.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace qv {

namespace {

FatalSignalReports::Identity ownIdentity()
{
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("unknown") : text; };
    return {.appVersion = orUnknown(ProgramIdentity::version()),
            .build = orUnknown(ProgramIdentity::build()),
            .operatingSystem = ProgramIdentity::operatingSystem()};
}

} // namespace

CrashDiagnosticsCollector::CrashDiagnosticsCollector()
    : CrashDiagnosticsCollector(defaultRoot(),
                                std::make_unique<FatalSignalReports>(
                                    LaunchIncidentTracker::defaultRoot() + QStringLiteral("/Signals"), ownIdentity()))
{
}

CrashDiagnosticsCollector::CrashDiagnosticsCollector(QString root, std::unique_ptr<FatalSignalReports> source)
    : m_root(std::move(root)), m_source(std::move(source))
{
}

QString CrashDiagnosticsCollector::defaultRoot()
{
    return LaunchIncidentTracker::defaultRoot() + QStringLiteral("/MetricKit");
}

void CrashDiagnosticsCollector::start()
{
    try {
        FileSystem::createFolders(m_root);
    } catch (const std::exception&) {
        // Every write then fails on its own, silently.
    }
    if (!m_source)
        return;
    m_source->install();
    m_source->takeWaiting([this](const DiagnosticPayload& payload) { return write(payload); });
    prunePayloads();
}

void CrashDiagnosticsCollector::stop()
{
    if (m_source)
        m_source->uninstall();
}

QString CrashDiagnosticsCollector::fileName(const DiagnosticPayload& payload)
{
    QString seconds = QString::number(payload.timeStampEnd, 'f', QLocale::FloatingPointShortest);
    if (!seconds.contains(u'.'))
        seconds += QStringLiteral(".0");
    return QStringLiteral("diagnostic-") + seconds + u'-' + uuidText(QUuid::createUuid()) + QStringLiteral(".json");
}

void CrashDiagnosticsCollector::didReceive(const std::vector<DiagnosticPayload>& payloads) const
{
    for (const DiagnosticPayload& payload : payloads)
        write(payload); // a failed one is skipped; the others are still written
    prunePayloads();
}

bool CrashDiagnosticsCollector::write(const DiagnosticPayload& payload) const
{
    try {
        AtomicFile::write(m_root + u'/' + fileName(payload), payload.json);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void CrashDiagnosticsCollector::prunePayloads() const
{
    struct Entry {
        QString path;
        qint64 modifiedAt;
    };
    const std::optional<QStringList> names = FileSystem::entryNames(m_root);
    if (!names)
        return;
    std::vector<Entry> entries;
    for (const QString& name : *names) {
        if (name.startsWith(u'.'))
            continue; // hidden entries, the atomic writer's temporaries among them, are not ours to count
        const QString path = m_root + u'/' + name;
        const std::optional<QDateTime> modified = FileSystem::modificationDate(path);
        entries.push_back({path, modified ? modified->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()});
    }
    if (entries.size() <= std::size_t(retainedPayloadCount))
        return;
    std::ranges::stable_sort(entries, std::greater{}, &Entry::modifiedAt);
    for (auto entry = entries.begin() + retainedPayloadCount; entry != entries.end(); ++entry) {
        try {
            FileSystem::remove(entry->path);
        } catch (const std::exception&) {
            // The next one is still tried.
        }
    }
}

} // namespace qv
