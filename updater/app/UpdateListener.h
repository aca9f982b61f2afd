#pragma once

#include <QObject>

#include <memory>

class QTcpServer;
class QTcpSocket;

// The loopback listener through which other programs see that an updater runs:
// every connection is answered with "UpdaterRuning".
class UpdateListener : public QObject
{
    Q_OBJECT
public:
    explicit UpdateListener(QObject *parent = nullptr);
    ~UpdateListener() override;

    // The port in use once listening, else 0.
    quint16 serverPort() const;

public slots:
    // Listens on 127.0.0.1 (port 8999, or ORBEL_UPDATER_LISTEN_PORT); when it
    // cannot, the log says why and nothing else changes.
    void startListener();
    void newLocalConnection();

private:
    std::unique_ptr<QTcpServer> m_pServer;
    QTcpSocket *m_pSocket = nullptr;
};
