#include "UpdateListener.h"

#include "CUP_Log.h"
#include "LoopbackServer.h"
#include "Waits.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const quint16 DefaultPort = 8999;

// ORBEL_UPDATER_LISTEN_PORT moves the listener (0: any free port), so that tests
// and a second sandbox do not compete for the product's port.
quint16 listenPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("ORBEL_UPDATER_LISTEN_PORT").toUInt(&ok, 10);
    return ok && port <= 65535 ? quint16(port) : DefaultPort;
}

} // namespace

UpdateListener::UpdateListener(QObject *parent)
    : QObject(parent)
{
}

UpdateListener::~UpdateListener() = default;

quint16 UpdateListener::serverPort() const
{
    return m_pServer ? m_pServer->serverPort() : 0;
}

void UpdateListener::startListener()
{
    // Loopback only: the answer is for programs of this machine. Without it
    // the run goes on; only other programs cannot see it runs.
    if (m_pServer)
        return;
    const quint16 port = listenPort();
    QString why;
    m_pServer = LoopbackServer::listen(port, &why);
    if (!m_pServer) {
        CUP_Log::Line(QStringLiteral("The loopback listener cannot listen on 127.0.0.1:%1: %2; the run goes on without it")
                          .arg(port)
                          .arg(why));
        return;
    }
    connect(m_pServer.get(), &QTcpServer::newConnection, this, &UpdateListener::newLocalConnection);
}

void UpdateListener::newLocalConnection()
{
    qDebug().noquote() << "UpdateListener newLocalConnection()";
    if (!m_pServer)
        return;
    while (QTcpSocket *socket = m_pServer->nextPendingConnection()) {
        m_pSocket = socket;
        // The answer goes out in the background: a client that never reads must
        // not hold up the run, so the connection ends on its own once written,
        // or is dropped after the answer's time-out.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        });
        QTimer::singleShot(Waits::ms(Waits::ListenerAnswer), socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->write("UpdaterRuning", 13);
        m_pSocket = nullptr;
    }
}
