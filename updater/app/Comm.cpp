#include "Comm.h"

#include "COB_WideString.h"
#include "CUP_Log.h"
#include "KeptPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at a path that is no file, folder or link, in words for the log.
QString specialKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("an entry of unknown kind");
}

} // namespace

bool Comm::deleteDir(const QString &folder)
{
    // A link in the folder's own place goes like a link inside it: the link alone,
    // never the tree it points to. The trailing separator would make lstat follow it.
    const QString own = QDir::cleanPath(folder);
    if (QFileInfo(own).isSymLink()) {
        if (QFile::remove(own))
            return true;
        qDebug().noquote() << "remove file" << own << " faild!";
        return false;
    }

    QDir dir(folder);
    if (!dir.exists())
        return true;

    QString base = QDir::toNativeSeparators(folder);
    if (!base.endsWith(QDir::separator()))
        base += QDir::separator();

    bool failed = false;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    for (const QString &name : names) {
        if (!removeEntry(base + name))
            failed = true;
    }
    if (!QDir().rmdir(QDir::toNativeSeparators(dir.absolutePath()))) {
        qDebug().noquote() << "remove dir" << dir.absolutePath() << " faild!";
        failed = true;
    }
    return !failed;
}

bool Comm::removeEntry(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return deleteDir(path);
    // chmod would follow a link and change its target outside the folder.
    if (S_ISREG(st.st_mode))
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    if (::unlink(name.constData()) != 0) {
        qDebug().noquote() << "remove file" << path << " faild!";
        return false;
    }
    // Left, it would keep its folder for good: no other step removes it.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        const QString text = QStringLiteral("Removed %1, %2").arg(path, specialKind(st.st_mode));
        qDebug().noquote() << text;
        CUP_Log::PrintLog(text);
    }
    return true;
}

bool Comm::emptyDirKeeping(const QString &folder, const KeptPaths &kept)
{
    bool failed = false;
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (kept.passes(path)) {
            const QFileInfo info(path);
            if (info.isDir() && !info.isSymLink() && !kept.endsAt(path))
                failed = !emptyDirKeeping(path, kept) || failed;
            continue;
        }
        if (!removeEntry(path))
            failed = true;
    }
    return !failed;
}

QStringList Comm::deleteDirKeeping(const QString &folder, const QStringList &keep)
{
    // Not cleaned: a ".." in it leads where the system takes it.
    QString own = folder;
    while (own.size() > 1 && own.endsWith(QLatin1Char('/')))
        own.chop(1);
    const QFileInfo ownInfo(own);
    if (!ownInfo.isSymLink() && !ownInfo.isDir()) {
        deleteDir(folder);
        return QStringList();
    }
    // A path kept is compared by where it leads, so that neither a link into
    // the folder, nor one inside it, nor a ".." after either lets it be removed.
    const KeptPaths kept(keep);
    const QStringList inside = kept.inside(own);
    // A link in the folder's own place that leads to a kept path stays whole:
    // removed, it would leave the path as named unreachable, and the folder
    // behind it is not this one to empty.
    if (inside.isEmpty())
        deleteDir(folder);
    else if (!ownInfo.isSymLink())
        emptyDirKeeping(own, kept);
    return inside;
}

QString Comm::ws2qs(const COB_WideString &text)
{
    return QString::fromWCharArray(text.c_str());
}
