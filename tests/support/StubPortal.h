#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QThread>

#include <atomic>
#include <vector>

namespace qv::test {

// A desktop portal for tests: "org.freedesktop.portal.Desktop" on a private session bus, with the
// Settings interface (the appearance namespace's "color-scheme": Read and SettingChanged) and the
// FileChooser interface (OpenFile and SaveFile, answered when the test says so through the
// request object's Response signal), answering as the real portal does. It answers on a thread of
// its own, so that a program blocked in a call to it still gets its answer.
class StubPortal : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    struct FileRequest {
        QString method; // "OpenFile" or "SaveFile"
        QString parentWindow;
        QString title;
        QVariantMap options;
        QString handle; // the request object's path
    };

    // Connects to the bus at `address` and takes the portal's name; see isRegistered().
    explicit StubPortal(const QString& busAddress, uint colorScheme = 0);
    ~StubPortal() override;
    bool isRegistered() const { return m_registered; }

    // 0: no preference, 1: dark, 2: light. A change is announced with SettingChanged.
    void setColorScheme(uint value);
    uint colorScheme() const { return m_colorScheme; }

    // The FileChooser version the portal reports (4 by default; folders need 3).
    void setFileChooserVersion(uint version) { m_fileChooserVersion = version; }
    uint fileChooserVersion() const { return m_fileChooserVersion; }

    std::vector<FileRequest> fileRequests() const;
    // Answers the last request: 0 with the chosen files' URIs, 1 cancelled, 2 ended otherwise.
    void answer(uint response, const QStringList& uris = {});

    // Called by the interfaces: the unique name of the caller of the call being answered (D-Bus
    // gives the context to the object that holds the interfaces), and a request to record.
    QString caller() const;
    QString recordFileRequest(FileRequest request);

private:
    QString m_connectionName;
    QDBusConnection m_connection;
    QThread m_thread;
    bool m_registered = false;
    std::atomic<uint> m_colorScheme = 0;
    std::atomic<uint> m_fileChooserVersion = 4;
    mutable QMutex m_mutex;
    std::vector<FileRequest> m_fileRequests;
};

} // namespace qv::test
