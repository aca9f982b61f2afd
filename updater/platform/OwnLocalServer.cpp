/*
 * Refuses to listen unless the folder holding the socket path is a folder of this effective user
 * with no group or other permission bits. stat() follows links, so the folder judged is the one
 * the path finally leads to. When the name is already in use and something stands there, the entry
 * is removed and listening is tried once more. Each failure fills why; success leaves it
 * untouched.
 */
#include "OwnLocalServer.h"

#include "FileWords.h"

#include <QFile>
#include <QFileInfo>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the folder holding path is this user's and closed to others; why not.
bool inOwnFolder(const QString &path, QString *why)
{
    // For a bare name such as "sock", QFileInfo::path() gives ".", so the working folder is
    // judged.
    const QString folder = QFileInfo(path).path();
    struct stat st = {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) {
        *why = QStringLiteral("its folder %1 cannot be looked at: %2").arg(folder, FileWords::errorText(errno));
    } else if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("%1 is no folder").arg(folder);
    } else if (st.st_uid != ::geteuid()) {
        *why = QStringLiteral("its folder %1 belongs to another user (uid %2)").arg(folder).arg(st.st_uid);
    } else if (st.st_mode & 077) {
        *why = QStringLiteral("its folder %1 is open to other users (mode %2)")
                   .arg(folder)
                   .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    } else {
        return true;
    }
    return false;
}

} // namespace

std::unique_ptr<QLocalServer> OwnLocalServer::listen(const QString &path, QString *why)
{
    if (!inOwnFolder(path, why))
        return nullptr;
    auto server = std::make_unique<QLocalServer>();
    bool listening = server->listen(path);
    // The entry is removed only when the address is in use and an entry exists at the path.
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError && QFile::exists(path)) {
        // The folder is this user's alone, so the name is this user's to take.
        QLocalServer::removeServer(path);
        listening = server->listen(path);
    }
    if (!listening) {
        *why = server->errorString();
        return nullptr;
    }
    return server;
}
