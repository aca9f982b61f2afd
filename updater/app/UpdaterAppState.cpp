// The state reports of UpdaterApp: one word to the reader's local server, and
// marker files beside it in runs given an internal update URL.

#include "UpdaterApp.h"

#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "LocalPeer.h"
#include "PrivateFile.h"
#include "SystemPaths.h"
#include "Waits.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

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
    // word goes only to a process of this user's, and another's is not waited
    // on. What stands at the name is looked at first, so that another user's
    // socket is not even connected to (a listener that never accepts can hold
    // a connection up); the peer's own user, once connected, decides.
    const QString path = QDir::tempPath() + QLatin1Char('/') + m_strServerName;
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid != ::geteuid()) {
        refuseStateListener(path, QStringLiteral("the name is another user's (uid %1)").arg(st.st_uid));
        return false;
    }
    if (!m_pStateSocket)
        m_pStateSocket = new QLocalSocket(this);
    m_pStateSocket->connectToServer(path, QIODevice::ReadWrite);
    if (!m_pStateSocket->waitForConnected(Waits::ms(Waits::StateSocketConnect))) {
        qDebug().noquote() << "[debug] ==== Cannot connect to server : " + m_pStateSocket->errorString();
        m_pStateSocket->abort();
        return false;
    }
    uid_t peer = 0;
    const bool known = LocalPeer::user(m_pStateSocket->socketDescriptor(), &peer);
    if (!known || peer != ::geteuid()) {
        m_pStateSocket->abort();
        refuseStateListener(path, known ? QStringLiteral("another user (uid %1) listens there").arg(peer)
                                        : QStringLiteral("the user listening there cannot be told"));
        return false;
    }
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
