#pragma once

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QObject>

#include <chrono>
#include <functional>

class QLocalServer;

namespace qv {

// One running program per user: a second start hands its files (the file manager's hand-over) to
// the running one through a local socket in a folder only this user can enter, and ends. Both ends
// make sure the other is this user before a path goes over. The running program gets the files, or
// an empty list for a plain start, which brings it forward. Paths travel as the file system's own
// bytes, so that a name that is not UTF-8 arrives as it was given. A lock file beside the socket
// says which program owns it, so that a start never takes the socket of one that runs.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of the user's running program: in the private runtime folder when there is one,
    // else in a folder of the user's own in the temporary folder ("quillora-<uid>"), else in one in
    // the user's cache folder. Empty when none of them is private (privateFolder()).
    static QString socketName();

    // Whether the folder is one only this user can enter: a folder (not a link) owned by the user,
    // closed to everybody else. With `create`, a missing folder is made first, closed to others.
    static bool privateFolder(const QString& folder, bool create);

    // Hands `files` (absolute paths) to the running program; true once it has them, false when none
    // answers or the one listening is not this user.
    static bool forward(const QList<QByteArray>& files, const QString& name = socketName());

    // As `forward`, asking again until `patience` is over: for a program that holds the lock but is
    // still starting.
    static bool forwardOnceListening(const QList<QByteArray>& files, std::chrono::milliseconds patience,
                                     const QString& name = socketName());

    // Receives what later starts of this user hand over; `received` gets each start's files on the
    // GUI thread. Does not listen while another program holds the lock. When it cannot listen it
    // lets go of the lock (later starts then run on their own) and listenError() says why.
    explicit SingleInstance(std::function<void(const QList<QByteArray>& files)> received,
                            const QString& name = socketName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    bool isListening() const;
    // Whether another program holds the lock: this one is a second start.
    bool isHeldElsewhere() const;
    // Why this program, which holds no other's lock, receives no hand-overs; empty while it listens.
    QString listenError() const { return m_listenError; }

private:
    void accept();

    std::function<void(const QList<QByteArray>&)> m_received;
    QLocalServer* m_server;
    QLockFile m_lock;
    bool m_heldElsewhere = false;
    QString m_listenError;
};

} // namespace qv
