/*
 * Reads the peer's uid from a connected Unix socket through SO_PEERCRED; a negative descriptor or
 * failed query gives false, leaving *uid untouched.
 */
#include "LocalPeer.h"

#include <sys/socket.h>

bool LocalPeer::user(qintptr descriptor, uid_t *uid)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    *uid = credentials.uid;
    return true;
}
