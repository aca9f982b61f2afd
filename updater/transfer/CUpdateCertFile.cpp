#include "CUpdateCertFile.h"

#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "FileLock.h"
#include "FileWords.h"
#include "MadeFile.h"
#include "OpenFolder.h"
#include "QHttpCheckExist.h"
#include "QHttpDownLoadS.h"
#include "UpdaterApp.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kEutlAttempted = 1 << 16;
const int kOatlAttempted = 1 << 24;
const int kAutoDownload = 1 << 28;

// What a list's byte of the result code says.
const int kListDone = 0;   // fetched, or reported unavailable by the server
const int kListFailed = 2; // not fetched; the previous list, if any, is still in place

} // namespace

CUpdateCertFile::CUpdateCertFile(QObject *parent)
    : QObject(parent)
{
}

void CUpdateCertFile::UpdateFile()
{
    CSetup_CommandLine *commandLine = theApp ? theApp->GetCommandLine() : nullptr;
    if (!commandLine)
        return;
    QString eutlUrl = commandLine->geteutlcerturl();
    QString eutlFile = commandLine->geteutlfile();
    QString oatlUrl = commandLine->getoatlcerturl();
    QString oatlFile = commandLine->getoatlfile();

    qDebug().noquote() << "url:" << oatlUrl;
    qDebug().noquote() << "url:" << eutlUrl;

    int code = 0;
    if (!eutlUrl.isEmpty() && !oatlUrl.isEmpty()) {
        CUP_Log::PrintLog(QStringLiteral("eutlurl: ") + CUP_Log::Plain(eutlUrl));
        CUP_Log::PrintLog(QStringLiteral("url: ") + CUP_Log::Plain(oatlUrl));
        const int eutl = UpdateFileEx(eutlUrl, eutlFile);
        const int oatl = UpdateFileEx(oatlUrl, oatlFile);
        code = eutl | kEutlAttempted | (oatl << 8) | kOatlAttempted;
    } else if (!oatlUrl.isEmpty()) {
        code = (UpdateFileEx(oatlUrl, oatlFile) << 8) | kOatlAttempted;
    } else if (!eutlUrl.isEmpty()) {
        code = UpdateFileEx(eutlUrl, eutlFile) | kEutlAttempted;
    } else {
        return;
    }
    if (commandLine->getdowntype() == QLatin1String("auto"))
        code |= kAutoDownload;
    std::printf("%d\n", code);
    std::fflush(stdout);
}

namespace {

// Why a list's lock cannot be taken, for the log.
QString lockRefusal(const FileLock &lock, const OpenFolder &folder, const QByteArray &name)
{
    struct stat st = {};
    switch (lock.failure()) {
    case FileLock::HeldElsewhere:
        return QStringLiteral("another process is fetching it");
    case FileLock::NotAFile:
        return QStringLiteral("its lock %1 is %2, not a file of the updater's")
            .arg(CUP_Log::Quote(lock.path()),
                 folder.statAt(name, &st) ? FileWords::kindOf(st.st_mode) : QStringLiteral("gone"));
    case FileLock::AnotherUsers:
        return QStringLiteral("its lock %1 is another user's file").arg(CUP_Log::Quote(lock.path()));
    case FileLock::HasOtherNames:
        return QStringLiteral("its lock %1 is a file that has another name too").arg(CUP_Log::Quote(lock.path()));
    default:
        return QStringLiteral("its lock %1 cannot be taken: %2")
            .arg(CUP_Log::Quote(lock.path()), FileWords::errorText(lock.error()));
    }
}

// Whether the entry of that name is a plain file of this user's with one name,
// the one a finished transfer leaves; *st tells it.
bool isOwnPlainFile(const OpenFolder &folder, const QByteArray &name, struct stat *st)
{
    return folder.statAt(name, st) && S_ISREG(st->st_mode) && st->st_uid == ::geteuid() && st->st_nlink == 1;
}

void logNotFetched(const QString &file, const QString &why)
{
    CUP_Log::PrintLog(QStringLiteral("The certificate list %1 was not fetched: %2").arg(CUP_Log::Quote(file), why));
}

} // namespace

int CUpdateCertFile::UpdateFileEx(QString &url, QString &file)
{
    // Everything is reached in the list's folder as opened here: the caller's,
    // which others may be able to write.
    QByteArray name;
    const OpenFolder folder = file.isEmpty() ? OpenFolder() : OpenFolder::holding(file, &name);
    if (!file.isEmpty() && !folder.isOpen()) {
        logNotFetched(file,
                      QStringLiteral("its folder cannot be opened: %1").arg(FileWords::errorText(folder.error())));
        return kListFailed;
    }
    FileLock lock(folder, file + QStringLiteral(".tmp"));
    if (!file.isEmpty() && !lock.tryLock()) {
        logNotFetched(file, lockRefusal(lock, folder, name + QByteArrayLiteral(".tmp")));
        return kListFailed;
    }

    QHttpCheckExist probe(nullptr, url);
    probe.checkExit();
    if (probe.isNotFound())
        return kListDone;

    // The list is fetched beside the target and put in its place only once it is
    // complete, so a failed download never destroys the last good list.
    const QString partial = file + QStringLiteral(".part");
    const QByteArray partName = name + QByteArrayLiteral(".part");
    std::unique_ptr<QHttpDownLoadS> downloader(new QHttpDownLoadS(nullptr, nullptr, nullptr, nullptr));
    downloader->m_bFollowRedirects = true;
    // No target is refused like the downloader refuses one: the ".part" suffix alone
    // must not turn it into a stray file in the working folder.
    if (file.isEmpty() || !downloader->setUrlAndFilePath(QUrl(url), partial, folder))
        return kListFailed;

    bool complete = false;
    connect(downloader.get(), SIGNAL(oneDownLoadFinish(QString)), this, SLOT(slotQueryModuleInfoFinish(QString)));
    connect(downloader.get(), &QHttpDownLoadS::oneDownLoadFinish, this, [&complete] { complete = true; });
    if (!downloader->startDownLoads(true))
        complete = false;
    downloader.reset();
    if (!complete)
        return kListFailed;

    // Only the file the transfer wrote takes the list's place: something put at
    // the part's name since then is not.
    struct stat part = {};
    if (!isOwnPlainFile(folder, partName, &part)) {
        logNotFetched(file, QStringLiteral("%1 is no longer the file fetched").arg(CUP_Log::Quote(partial)));
        return kListFailed;
    }
    struct stat placed = {};
    if (!MadeFile::rename(folder, partName, name)) {
        logNotFetched(file, QStringLiteral("it cannot take the old list's place: %1").arg(FileWords::errorText(errno)));
        ::unlinkat(folder.fd(), partName.constData(), 0);
        return kListFailed;
    }
    if (!folder.statAt(name, &placed) || placed.st_dev != part.st_dev || placed.st_ino != part.st_ino) {
        // Swapped between the look and the rename: what was renamed is not ours.
        ::unlinkat(folder.fd(), name.constData(), 0);
        logNotFetched(file, QStringLiteral("%1 was replaced as it was put in place").arg(CUP_Log::Quote(partial)));
        return kListFailed;
    }
    return kListDone;
}

void CUpdateCertFile::slotQueryModuleInfoFinish(QString)
{
}
