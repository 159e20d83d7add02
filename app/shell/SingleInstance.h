#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

class QLocalServer;

namespace qv {

// One running program per user: a second start hands its files (the file
// manager's hand-over) to the running one through a local socket that only this
// user can open, and ends. The running program gets the files, or an empty list
// for a plain start, which brings it forward. A lock file beside the socket says
// which program owns it, so that a start never takes the socket of one that runs.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of the user's running program: in the private runtime folder
    // when there is one.
    static QString socketName();

    // Hands `files` (absolute paths) to the running program; true once it has
    // them, false when none answers or the socket is another user's.
    static bool forward(const QStringList& files, const QString& name = socketName());

    // As `forward`, asking again until `patience` is over: for a program that
    // holds the lock but is still starting.
    static bool forwardOnceListening(const QStringList& files, std::chrono::milliseconds patience,
        const QString& name = socketName());

    // Receives what later starts hand over; `received` gets each start's files on
    // the GUI thread. Does not listen while another program holds the lock.
    explicit SingleInstance(std::function<void(const QStringList& files)> received, const QString& name = socketName(),
        QObject* parent = nullptr);
    ~SingleInstance() override;

    bool isListening() const;
    // Whether another program holds the lock: this one is a second start.
    bool isHeldElsewhere() const;

private:
    void accept();

    std::function<void(const QStringList&)> m_received;
    QLocalServer* m_server;
    QLockFile m_lock;
    bool m_heldElsewhere = false;
};

} // namespace qv
