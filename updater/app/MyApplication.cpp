#include "MyApplication.h"

#include "CUP_Log.h"
#include "LocalConnection.h"
#include "LocalPeer.h"
#include "MadeFolder.h"
#include "OpenFolder.h"
#include "OwnLocalServer.h"
#include "PrivateRule.h"
#include "UpdaterApp.h"
#include "Waits.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user's runtime folder, when it is this user's alone; why not otherwise.
QString runtimeFolder(QString *why)
{
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return QString();
    struct stat st = {};
    if (!QDir::isAbsolutePath(folder) || ::lstat(QFile::encodeName(folder).constData(), &st) != 0
        || !S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("XDG_RUNTIME_DIR (%1) is no folder").arg(CUP_Log::Quote(folder));
    } else if (PrivateRule::closedToOthers(st) == PrivateRule::AnotherUsers) {
        *why = QStringLiteral("XDG_RUNTIME_DIR (%1) %2").arg(CUP_Log::Quote(folder), PrivateRule::ownerWords(st));
    } else if (PrivateRule::closedToOthers(st) == PrivateRule::OpenToOthers) {
        // Closed, not only unwritable: another user must not reach the socket at all.
        *why = QStringLiteral("XDG_RUNTIME_DIR (%1) is open to other users (%2)")
                   .arg(CUP_Log::Quote(folder), PrivateRule::modeWords(st));
    } else {
        return folder;
    }
    return QString();
}

} // namespace

QString MyApplication::instanceName()
{
    return QStringLiteral("%1 Update").arg(QString::fromStdString(UpdaterApp::GetProductName()));
}

QString MyApplication::instancePath(QString *why)
{
    const QString runtime = runtimeFolder(why);
    if (!runtime.isEmpty())
        return runtime + QLatin1Char('/') + instanceName();
    // The temporary folder is everyone's: any user may have made a socket at
    // any name there. A folder of this user's alone holds it instead.
    const QString temp = QDir::tempPath();
    const QString name = QStringLiteral("%1-%2").arg(instanceName()).arg(::geteuid());
    QString ownWhy;
    const MadeFolder own = MadeFolder::own(OpenFolder::atPath(temp), QFile::encodeName(name),
                                           temp + QLatin1Char('/') + name, &ownWhy);
    if (!ownWhy.isEmpty())
        *why = why->isEmpty() ? ownWhy : *why + QStringLiteral("; ") + ownWhy;
    if (!own.isOpen())
        return QString();
    return own.path() + QLatin1Char('/') + instanceName();
}

MyApplication::MyApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    const QString product = QString::fromStdString(UpdaterApp::GetProductName());
    QString why;
    const QString path = instancePath(&why);
    if (!why.isEmpty())
        note(QStringLiteral("The single-instance socket: ") + why);
    if (path.isEmpty()) {
        note(QStringLiteral("No private folder for the single-instance socket: this run goes on without looking "
                             "for another run of the updater"));
        return;
    }

    const LocalConnection running = LocalConnection::toOwnListener(path, Waits::ms(Waits::SingleInstanceConnect));
    if (running.outcome == LocalConnection::Connected) {
        QTextStream stream(running.socket.get());
        const QStringList args = QCoreApplication::arguments();
        stream << (args.size() < 2 ? QString() : args.last());
        stream.flush();
        qDebug().noquote() << QStringLiteral("%1 Updater is already running ,quit!").arg(product);
        running.socket->waitForBytesWritten(Waits::ms(Waits::SingleInstanceWrite));
        m_bRunning = true;
        return;
    }
    // Nothing goes to another user's process, and it does not stand for a run
    // of this user's: this run goes on as the only one, in its place.
    if (running.outcome == LocalConnection::ListenerOfAnotherUser
        || running.outcome == LocalConnection::NameOfAnotherUser) {
        note(QStringLiteral("The single-instance socket %1 is held by another user (uid %2): nothing was handed to "
                            "it; this run takes its place")
                 .arg(path)
                 .arg(running.user));
    } else if (running.outcome == LocalConnection::ListenerUnknown) {
        note(QStringLiteral("The user holding the single-instance socket %1 cannot be told: nothing was handed to "
                            "it; this run takes its place")
                 .arg(path));
    }

    qDebug().noquote() << QStringLiteral("%1 Updater is not running ,start One!").arg(product);
    // A socket nobody listens on any more, or the one of another user's
    // refused above, gives up its name: the folder is this user's.
    QString notListening;
    m_pServer = OwnLocalServer::listen(path, &notListening);
    if (!m_pServer) {
        note(QStringLiteral("The single-instance socket %1 cannot be made: %2").arg(path, notListening));
        return;
    }
    connect(m_pServer.get(), &QLocalServer::newConnection, this, &MyApplication::newLocalConnection);
}

MyApplication::~MyApplication() = default;

void MyApplication::note(const QString &text)
{
    qDebug().noquote() << text;
    m_notes << text;
}

void MyApplication::newLocalConnection()
{
    QLocalSocket *connection = m_pServer->nextPendingConnection();
    if (!connection)
        return;
    uid_t peer = 0;
    const bool known = LocalPeer::user(connection->socketDescriptor(), &peer);
    if (!known || peer != ::geteuid()) {
        // Only a run of this user's hands anything over: another's is not read.
        CUP_Log::PrintLog(QStringLiteral("A process of another user (%1) connected to the single-instance socket: "
                                         "nothing was taken from it")
                              .arg(known ? QStringLiteral("uid %1").arg(peer) : QStringLiteral("uid unknown")));
        delete connection;
        return;
    }
    connection->waitForReadyRead(Waits::ms(Waits::SingleInstanceRead));
    QTextStream stream(connection);
    QString word;
    stream >> word;
    // Any process of this user's may write here: the line quotes no more than a log line holds.
    qDebug().noquote() << "The value is: " + CUP_Log::Quote(word);
    delete connection;
}
