#include "LoopbackServer.h"

#include <QHostAddress>

std::unique_ptr<QTcpServer> LoopbackServer::listen(quint16 port, QString *why)
{
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, port)) {
        *why = server->errorString();
        return nullptr;
    }
    return server;
}
