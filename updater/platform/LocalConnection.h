#pragma once

#include <QLocalSocket>
#include <QString>

#include <sys/types.h>

#include <memory>

// A connection to a local socket that is handed to nobody but this user: the
// name must be this user's and so must the process listening on it (LocalPeer).
// A name of another user's is not even connected to, since a listener that
// never accepts would hold the connection up; a listener of another user's is
// dropped as soon as it is known, before anything is written.
struct LocalConnection
{
    enum Outcome {
        Connected,
        NotConnected,          // nothing listens, or the wait ran out
        NameOfAnotherUser,     // what stands at the name is another user's
        ListenerOfAnotherUser, // the process listening is another user's
        ListenerUnknown,       // the system cannot tell whose the listener is
    };

    // Connects to the listener at path within waitMs, for reading and writing.
    static LocalConnection toOwnListener(const QString &path, int waitMs);

    // Open and connected only when the outcome is Connected; no parent.
    std::unique_ptr<QLocalSocket> socket;
    Outcome outcome = NotConnected;
    // The other user, for NameOfAnotherUser and ListenerOfAnotherUser.
    uid_t user = 0;
    // Why it is not connected, in words for the log.
    QString why;
};
