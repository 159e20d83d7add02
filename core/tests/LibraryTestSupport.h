#pragma once

#include "ModelTestSupport.h"
#include "SessionIds.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::test {

inline QUuid uuidNumber(int number)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

// A session with a fixed id and dates; steps name the screenshots given.
inline CaptureSession librarySession(int number, const QDateTime& createdAt, const QDateTime& updatedAt,
                                     const QStringList& screenshots = {})
{
    CaptureSession session{.id = uuidNumber(number),
                           .name = QStringLiteral("Guide %1").arg(number),
                           .createdAt = createdAt,
                           .updatedAt = updatedAt};
    int step = 0;
    for (const QString& screenshot : screenshots)
        session.steps.push_back({.id = uuidNumber(1000 * number + ++step), .capturedAt = createdAt,
                                 .screenshotFile = screenshot});
    return session;
}

// A store on a fresh, empty library folder of its own.
class LibraryTest : public ::testing::Test {
protected:
    QString root() const { return m_folder.path() + QStringLiteral("/Library"); }
    QString folderOf(const QUuid& id) const { return root() + u'/' + uuidText(id); }
    QString file(const QString& relative) const { return root() + u'/' + relative; }

    // Writes a file (and its folders) below the library root.
    void put(const QString& relative, const QByteArray& bytes = "x") const
    {
        const QString path = file(relative);
        QDir().mkpath(path.section(u'/', 0, -2));
        writeAll(path, bytes);
    }

    // Writes the session's manifest as it stands (no stamping) into a folder of the given name.
    void putManifest(const QString& folderName, const CaptureSession& session) const
    {
        put(folderName + QStringLiteral("/session.json"), SessionStore::encode(session));
    }

    QTemporaryDir m_folder{isolatedHome() + QStringLiteral("/library-XXXXXX")};
    SessionStore store{root()};
};

} // namespace qv::test
