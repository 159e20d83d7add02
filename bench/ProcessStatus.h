#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <ctime>

namespace qv::bench {

// A memory field of /proc/<process>/status ("VmRSS", "VmHWM", "RssAnon") in megabytes, for a
// process id or "self"; -1 when it cannot be read.
inline double statusMegabytes(const QString& process, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The processor time this process has spent so far, all its threads, in milliseconds.
inline double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace qv::bench
