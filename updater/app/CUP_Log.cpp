#include "CUP_Log.h"

#include "FileWords.h"
#include "FolderRemoval.h"
#include "LogLines.h"
#include "MadeFolder.h"
#include "OpenFolder.h"
#include "PlistSettings.h"
#include "PrivateFile.h"
#include "PrivateFolders.h"
#include "PrivateRule.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kLogName[] = "Update.log";

// The module query's worker thread logs too; one line at a time keeps lines whole.
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

// Where the lines go since the last CreateLog: its folder held open, or why
// there is none. Never made: lines are dropped, as by a program without a log.
struct LogPlace
{
    bool made = false;
    MadeFolder folder;
    QString refusal;
};

LogPlace &logPlace()
{
    static LogPlace place;
    return place;
}

// Appends to Update.log in the folder; empty when the line is there, else why not.
QString appendTo(const OpenFolder &folder, const QString &path, const QByteArray &line)
{
    // No link is followed, and a FIFO (or anything else) never blocks the open:
    // what stands there is judged once it is open, before a byte is written.
    const int fd = ::openat(folder.fd(), kLogName,
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                            PrivateRule::kFileMode);
    if (fd < 0) {
        const int error = errno;
        if (error == ELOOP)
            return QStringLiteral("%1 is a link: nothing is written through it").arg(path);
        if (error == ENXIO)
            return QStringLiteral("%1 is a FIFO or a socket: nothing is written to it").arg(path);
        return QStringLiteral("%1 cannot be opened: %2").arg(path, FileWords::errorText(error));
    }
    QString why;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        why = QStringLiteral("%1 cannot be read: %2").arg(path, FileWords::errorText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("%1 is no plain file: nothing is written to it").arg(path);
    } else if (st.st_uid != ::geteuid()) {
        why = QStringLiteral("%1 belongs to another user (uid %2): nothing is written to it").arg(path).arg(st.st_uid);
    } else if (st.st_nlink != 1) {
        // Another name of the same file may be anyone's file: the user's own
        // start-up file linked in by a neighbour.
        why = QStringLiteral("%1 has %2 names: nothing is written to it").arg(path).arg(st.st_nlink);
    } else if ((st.st_mode & 07777) != PrivateRule::kFileMode && ::fchmod(fd, PrivateRule::kFileMode) != 0) {
        why = QStringLiteral("%1 cannot be made private: %2").arg(path, FileWords::errorText(errno));
    } else if (!PrivateFile::writeAll(fd, line.constData(), line.size())) {
        why = QStringLiteral("%1 cannot be written: %2").arg(path, FileWords::errorText(errno));
    }
    ::close(fd);
    return why;
}

} // namespace

void CUP_Log::CreateLog()
{
    // The removals of what the updater made say what stays in this log, the
    // paths a package named quoted as every line quotes them.
    FolderRemoval::setLog(&CUP_Log::Line, [](const QString &path) { return CUP_Log::Quote(path); });
    const QString data = UpdaterApp::GetAppDatePath();
    qDebug().noquote() << "qsAppDataPath:" << data + QStringLiteral("Log/UpdaterApp");
    // The folders of the log are the updater's own: made private, and a link or
    // another user's folder in their place is not written into.
    QString why;
    const OpenFolder dataFolder = PrivateFolders::make(data, &why);
    const MadeFolder log = dataFolder.isOpen() ? MadeFolder::own(dataFolder, QByteArrayLiteral("Log"),
                                                                 data + QStringLiteral("Log"), &why)
                                               : MadeFolder();
    QString appWhy;
    const MadeFolder app = log.isOpen() ? MadeFolder::own(log.folder(), QByteArrayLiteral("UpdaterApp"),
                                                    log.path() + QStringLiteral("/UpdaterApp"), &appWhy)
                                  : MadeFolder();
    QStringList notes;
    for (const QString &note : {why, appWhy}) {
        if (!note.isEmpty())
            notes << note;
    }
    {
        QMutexLocker lock(&logMutex());
        // A log made before goes either way: lines must not land in another
        // user's or another run's folder once this one has none.
        LogPlace &place = logPlace();
        place.made = true;
        place.folder = app.duplicate();
        place.refusal = app.isOpen()
                            ? QString()
                            : QStringLiteral("the log's folder cannot be used: %1").arg(notes.join(QStringLiteral("; ")));
        if (app.isOpen())
            qDebug().noquote() << "update.log: " << place.folder.path() + QLatin1Char('/') + QLatin1String(kLogName);
    }
    // A folder made private is worth a line of the log it holds; a folder
    // refused is said with every line instead.
    if (app.isOpen()) {
        for (const QString &note : qAsConst(notes))
            PrintLog(note);
    }
}

void CUP_Log::PrintLog(QString message)
{
    auto store = PlistSettings::openStore(QStringLiteral("Orbel Software"), QStringLiteral("Orbel.PDF.Reader"));
    const bool on = store->value(QStringLiteral("Preferences/General/bDebugMode"), 0).toInt() == 1;
    if (!on)
        return;

    QMutexLocker lock(&logMutex());
    const LogPlace &place = logPlace();
    if (!place.made)
        return;
    // The line is escaped here, whoever composed it: no part of it starts a
    // line of its own or reads as an escape it is not.
    const QString line = QStringLiteral("[CUP_Log][%1]%2")
                             .arg(QDateTime::currentDateTime().toString(Qt::TextDate), message);
    QString why = place.refusal;
    if (why.isEmpty()) {
        why = appendTo(place.folder.folder(), place.folder.path() + QLatin1Char('/') + QLatin1String(kLogName),
                       LogLines::escaped(line).toUtf8() + '\n');
    }
    // The standard error escapes what it is given.
    if (!why.isEmpty())
        qDebug().noquote() << "[CUP_Log::PrintLog]" << why + QStringLiteral("; the line:") << line;
}

void CUP_Log::Line(const QString &message)
{
    qDebug().noquote() << message;
    PrintLog(message);
}

QString CUP_Log::Quote(const QString &text)
{
    if (text.size() <= kQuotedLength)
        return text;
    return ShownText::cut(text, kQuotedLength) + QStringLiteral(" (%1 characters in all)").arg(text.size());
}

QString CUP_Log::Quote(std::string_view utf8)
{
    const QString start = ShownText::start(utf8, kQuotedLength);
    if (start.size() <= kQuotedLength)
        return start;
    return ShownText::cut(start, kQuotedLength) + QStringLiteral(" (%1 bytes in all)").arg(utf8.size());
}
