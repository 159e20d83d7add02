#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace qv::test {

// Counts, per folder, how often a file of one name in it is opened, as the kernel saw it (inotify):
// shows how often a piece of work reads a file without hooks in the code under test. The kernel
// queues an event at each open, so opens made before opens() is asked are all counted.
class FileOpenCounter {
public:
    FileOpenCounter(const QStringList& folders, QString fileName)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_fileName(std::move(fileName))
    {
        for (const QString& folder : folders)
            m_folders.insert(inotify_add_watch(m_fd, folder.toLocal8Bit().constData(), IN_OPEN), folder);
    }
    ~FileOpenCounter() { ::close(m_fd); }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // Whether every folder is watched.
    bool isWatching() const { return m_fd >= 0 && !m_folders.contains(-1); }

    // The opens since the counter was made, by folder; a folder of no open is left out.
    QHash<QString, int> opens()
    {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer;
        for (ssize_t size; (size = ::read(m_fd, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t offset = 0; offset < size;) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + offset, sizeof event);
                const char* name = buffer.data() + offset + sizeof event;
                if (!(event.mask & IN_ISDIR) && event.len > 0 && m_fileName == QString::fromLocal8Bit(name))
                    ++m_opens[m_folders.value(event.wd)];
                offset += ssize_t(sizeof event + event.len);
            }
        }
        return m_opens;
    }

private:
    int m_fd;
    QString m_fileName;
    QHash<int, QString> m_folders;
    QHash<QString, int> m_opens;
};

} // namespace qv::test
