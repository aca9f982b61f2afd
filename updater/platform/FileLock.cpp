#include "FileLock.h"

#include "PrivateRule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the open file is still the one the name in the folder stands for: a
// holder that let go removes the file, and a lock taken on it after that guards
// nothing.
bool stillNamed(int fd, int folder, const QByteArray &name)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Why the lock file could not be opened: what stands in its place, or whether
// anything does.
FileLock::Failure openFailure(int error, int folder, const QByteArray &name)
{
    // O_NOFOLLOW on a link gives ELOOP (EMLINK on some systems); a folder EISDIR;
    // a socket ENXIO.
    if (error == ELOOP || error == EMLINK || error == EISDIR || error == ENXIO)
        return FileLock::NotAFile;
    if (error == EMFILE || error == ENFILE || error == ENOMEM || error == EINTR)
        return FileLock::Unavailable;
    struct stat named = {};
    if (::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return FileLock::CannotMake;
    if (!S_ISREG(named.st_mode))
        return FileLock::NotAFile;
    // Refused to this user, or to everyone while the file runs as a program.
    if (error == EACCES || error == EPERM || error == ETXTBSY || error == EROFS)
        return FileLock::NoAccess;
    return FileLock::Unavailable;
}

} // namespace

FileLock::FileLock(const QString &path)
    : m_path(path)
    , m_name(QFile::encodeName(path))
{
}

FileLock::FileLock(const OpenFolder &folder, const QString &path)
    : m_path(path)
    , m_folder(folder.duplicate())
    , m_inFolder(true)
    , m_name(QFile::encodeName(QFileInfo(path).fileName()))
{
}

int FileLock::folderFd() const
{
    // A folder that could not be opened (or duplicated) reaches nothing.
    return m_inFolder ? m_folder.fd() : AT_FDCWD;
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::tryLock()
{
    m_failure = NoFailure;
    m_error = 0;
    if (m_fd >= 0)
        return true;
    const int folder = folderFd();
    // A holder that lets go between the opening and the lock makes a new file
    // the next holder locks: one more try takes that one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Never through a link: the lock file would be made, or written, wherever it
        // points. Never waiting either: a FIFO in its place would block the open.
        // Made only where nothing stands; what stands is opened as it is.
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        int fd = ::openat(folder, m_name.constData(), flags | O_CREAT | O_EXCL, PrivateRule::kFileMode);
        if (fd < 0 && errno == EEXIST) {
            fd = ::openat(folder, m_name.constData(), flags);
            // Gone between the two opens: its holder let go; the next try makes it.
            if (fd < 0 && errno == ENOENT)
                continue;
        }
        if (fd < 0) {
            m_error = errno;
            m_failure = openFailure(m_error, folder, m_name);
            return false;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            m_failure = NotAFile;
            return false;
        }
        // Another user's file is never written, whatever its mode lets us do.
        if (opened.st_uid != ::geteuid()) {
            ::close(fd);
            m_failure = AnotherUsers;
            return false;
        }
        // The lock first: a file someone holds is theirs, whatever other names
        // it has been given since.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_error = errno;
            m_failure = m_error == EWOULDBLOCK ? HeldElsewhere : Unavailable;
            ::close(fd);
            return false;
        }
        // A run makes its lock file and gives it no other name: a file nobody
        // holds that has one is another file, never to be written.
        if (::fstat(fd, &opened) != 0 || opened.st_nlink > 1) {
            ::close(fd);
            m_failure = HasOtherNames;
            return false;
        }
        if (!stillNamed(fd, folder, m_name)) {
            ::close(fd);
            continue;
        }
        // Held, it is this run's: private whatever the umask left it.
        ::fchmod(fd, PrivateRule::kFileMode);
        const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        // The process id is for people only: the lock holds without it.
        if (::ftruncate(fd, 0) != 0 || ::write(fd, holder.constData(), size_t(holder.size())) < 0)
            qDebug().noquote() << "lock file" << m_path << "does not name its holder";
        m_fd = fd;
        return true;
    }
    m_failure = CannotMake;
    return false;
}

bool FileLock::lock(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!tryLock()) {
        if (!heldElsewhere() || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that nobody takes a lock on a file about to go.
    if (stillNamed(m_fd, folderFd(), m_name))
        ::unlinkat(folderFd(), m_name.constData(), 0);
    ::close(m_fd);
    m_fd = -1;
}

bool FileLock::isHeld(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st = {};
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        // Only a plain file can be a holder's: one that cannot be read may be.
        return ::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0
                      && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

FileLock::Removal FileLock::removeUnheld(const OpenFolder &folder, const QByteArray &name)
{
    // Read or write, whichever this user may: the lock needs neither.
    int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::openat(folder.fd(), name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Removed : Unopened;
    Removal removal = Removed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        removal = errno == EWOULDBLOCK ? Held : Unopened;
    } else if (stillNamed(fd, folder.fd(), name)) {
        // Removed while held: no holder can take the file meanwhile, and one
        // that opened it before finds it no longer named when it gets the lock.
        if (::unlinkat(folder.fd(), name.constData(), 0) != 0 && errno != ENOENT)
            removal = NotRemoved;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return removal;
}
