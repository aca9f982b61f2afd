#pragma once

#include <QtGlobal>

#include <sys/types.h>

// Who is at the other end of a local socket. Both ends of the updater's local
// sockets (the single-instance socket, the reader's state socket) hand over
// nothing and take nothing before they know it is a process of this user's.
namespace LocalPeer {

// The user at the other end of a connected local socket: its owner at the time
// it connected, or listened. False when the system cannot tell.
bool user(qintptr descriptor, uid_t *uid);

} // namespace LocalPeer
