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

    // How a hand-over ended.
    enum class HandOver {
        notSent,   // nobody listens, or the one listening is not this user: nothing went over
        delivered, // the running program has the list
        pending,   // the list went over whole, but the program did not confirm it in time: it is busy
                   // and reads the list once it is free
        refused,   // the list went over, and the program closed the connection without taking it
    };

    // Hands `files` (absolute paths) to the running program as one list with an id of its own, and
    // waits up to `patience` for it to confirm receipt. A list that went over is never sent again.
    static HandOver forward(const QList<QByteArray>& files, std::chrono::milliseconds patience,
                            const QString& name = socketName());

    // As `forward`, trying again while nothing went over, until `patience` is over: for a program
    // that holds the lock but is still starting.
    static HandOver forwardOnceListening(const QList<QByteArray>& files, std::chrono::milliseconds patience,
                                         const QString& name = socketName());

    // Receives what later starts of this user hand over; `received` gets each start's files on the
    // GUI thread, once per hand-over, after its receipt is confirmed to the sender. Does not listen while another program holds the lock. When it cannot listen it
    // lets go of the lock (later starts then run on their own) and listenError() says why.
    explicit SingleInstance(std::function<void(const QList<QByteArray>& files)> received,
                            const QString& name = socketName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // While `accepting` says no (the program is quitting), a hand-over is refused rather than
    // confirmed: its sender says so instead of reporting files that will never open.
    void setAccepting(std::function<bool()> accepting) { m_accepting = std::move(accepting); }

    bool isListening() const;
    // Whether another program holds the lock: this one is a second start.
    bool isHeldElsewhere() const;
    // Why this program, which holds no other's lock, receives no hand-overs; empty while it listens.
    QString listenError() const { return m_listenError; }

private:
    void accept();
    // Whether the hand-over with this id arrived before (and notes it when not).
    bool alreadyReceived(const QByteArray& id);

    std::function<void(const QList<QByteArray>&)> m_received;
    std::function<bool()> m_accepting;
    QLocalServer* m_server;
    QLockFile m_lock;
    bool m_heldElsewhere = false;
    QString m_listenError;
    QList<QByteArray> m_receivedIDs; // the latest hand-overs' ids, oldest first
};

} // namespace qv
