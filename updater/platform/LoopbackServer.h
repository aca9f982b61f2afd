#pragma once

#include <QString>
#include <QTcpServer>

#include <memory>

// A TCP server on the loopback address only (127.0.0.1): what it serves is for
// programs of this machine, never for the network.
namespace LoopbackServer {

// The server listening on that port of 127.0.0.1 (0: any free port); null,
// with why in the system's words, when it cannot listen.
std::unique_ptr<QTcpServer> listen(quint16 port, QString *why);

} // namespace LoopbackServer
