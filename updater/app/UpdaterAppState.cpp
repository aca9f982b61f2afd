// The state reports of UpdaterApp: one word to the reader's local server, and
// marker files beside it in runs given an internal update URL.

#include "UpdaterApp.h"

#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "LocalConnection.h"
#include "PrivateFile.h"
#include "SystemPaths.h"
#include "Waits.h"

#include <QDebug>
#include <QDir>
#include <QLocalSocket>

void UpdaterApp::NotifyMainCallBack(UPDATE_CHECK_STATE state)
{
    const bool markers = m_pCmdLine && !m_pCmdLine->GetInternalUpdateURL().empty();
    QString word;
    switch (state) {
    case UPDATE_CHECK_ERRORNETWORK: word = QStringLiteral("errornetwork"); break;
    case UPDATE_CHECK_FINISHED: word = QStringLiteral("update finished"); break;
    case UPDATE_CHECK_CLOSE: word = QStringLiteral("close"); break;
    case UPDATE_CHECK_AUTOCLOSE: word = QStringLiteral("autoclose"); break;
    default: return;
    }
    sendState(word);
    if (!markers)
        return;
    const QString folder = SystemPaths::resolve(QStringLiteral("/usr/local/share/orbel/%1/ACUpdate/")
                                                    .arg(QString::fromStdString(GetProductName())));
    // Made anew, never through a link at its name.
    QString why;
    PrivateFile::replace(folder + QStringLiteral("OrbelData") + QString(word).remove(QLatin1Char(' '))
                             + QStringLiteral(".txt"),
                         QByteArray(), &why);
}

bool UpdaterApp::sendState(const QString &word)
{
    // The name lies in the temporary folder, where any user may listen: the
    // word goes only to a process of this user's, and another's is not waited on.
    const QString path = QDir::tempPath() + QLatin1Char('/') + m_strServerName;
    LocalConnection connection = LocalConnection::toOwnListener(path, Waits::ms(Waits::StateSocketConnect));
    if (connection.outcome == LocalConnection::NotConnected) {
        qDebug().noquote() << "[debug] ==== Cannot connect to server : " + connection.why;
        return false;
    }
    if (connection.outcome != LocalConnection::Connected) {
        refuseStateListener(path, connection.why);
        return false;
    }
    // The earlier report's socket, if any, gives way to this one.
    delete m_pStateSocket;
    m_pStateSocket = connection.socket.release();
    m_pStateSocket->setParent(this);
    m_pStateSocket->write(word.toUtf8());
    m_pStateSocket->flush();
    const bool answered = m_pStateSocket->waitForReadyRead(Waits::ms(Waits::StateSocketReply));
    m_pStateSocket->readAll();
    m_pStateSocket->close();
    return answered;
}

void UpdaterApp::refuseStateListener(const QString &path, const QString &why)
{
    // Every report of the run meets the same listener: once is enough.
    if (m_bStateListenerRefused)
        return;
    m_bStateListenerRefused = true;
    CUP_Log::Line(QStringLiteral("The reader's state socket %1: %2; nothing is sent to it, nor waited for")
                      .arg(CUP_Log::Quote(path), why));
}

void UpdaterApp::SendProcData(const std::string &)
{
}
