/*
 * Connects to a local socket only when both the name and the listening process belong to this
 * effective user. The name is checked before connecting and the peer after, so nothing is written
 * until both pass. Otherwise it reports the outcome, the other user's uid and a reason.
 */
#include "LocalConnection.h"

#include "LocalPeer.h"

#include <QFile>
#include <QIODevice>

#include <sys/stat.h>
#include <unistd.h>

LocalConnection LocalConnection::toOwnListener(const QString &path, int waitMs)
{
    LocalConnection made;
    struct stat st = {};
    // lstat looks at the name itself, not through a link. When lstat fails (nothing stands there),
    // the connect is still tried and reports its own error.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != ::geteuid()) {
        made.outcome = NameOfAnotherUser;
        made.user = st.st_uid;
        made.why = QStringLiteral("the name is another user's (uid %1)").arg(st.st_uid);
        return made;
    }
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path, QIODevice::ReadWrite);
    if (!socket->waitForConnected(waitMs)) {
        made.why = socket->errorString();
        socket->abort();
        return made;
    }
    uid_t peer = 0;
    const bool known = LocalPeer::user(socket->socketDescriptor(), &peer);
    if (!known || peer != ::geteuid()) {
        socket->abort();
        // The peer check alone decides ListenerOfAnotherUser versus ListenerUnknown; user stays 0
        // when unknown.
        made.outcome = known ? ListenerOfAnotherUser : ListenerUnknown;
        made.user = peer;
        made.why = known ? QStringLiteral("another user (uid %1) listens there").arg(peer)
                         : QStringLiteral("the user listening there cannot be told");
        return made;
    }
    made.outcome = Connected;
    made.socket = std::move(socket);
    return made;
}
