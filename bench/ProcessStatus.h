#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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

} // namespace qv::bench
