#include "MadeFile.h"

#include "FileWords.h"
#include "PrivateRule.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int MadeFile::replace(const OpenFolder &folder, const QByteArray &name)
{
    if (!folder.isOpen()) {
        errno = folder.error() != 0 ? folder.error() : EBADF;
        return -1;
    }
    // Written from scratch: whatever stood there before (an earlier file, or a
    // link leading elsewhere) is replaced, never written through.
    struct stat st;
    if (folder.statAt(name, &st) && !S_ISDIR(st.st_mode))
        ::unlinkat(folder.fd(), name.constData(), 0);
    OpenFolder::beforeStep(name);
    // Exclusive and without following: whatever was put there after the
    // removal is refused rather than opened.
    return ::openat(folder.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    PrivateRule::kFileMode);
}

int MadeFile::appendTo(const OpenFolder &folder, const QByteArray &name, struct stat *st, QString *refusal)
{
    refusal->clear();
    if (!folder.isOpen()) {
        errno = folder.error() != 0 ? folder.error() : EBADF;
        return -1;
    }
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::openat(folder.fd(), name.constData(), flags | O_CREAT | O_EXCL, PrivateRule::kFileMode);
    if (fd < 0 && errno == EEXIST)
        fd = ::openat(folder.fd(), name.constData(), flags);
    const int error = errno;
    *st = {};
    const bool looked = fd >= 0 ? ::fstat(fd, st) == 0 : folder.statAt(name, st);
    if (looked && !S_ISREG(st->st_mode))
        *refusal = FileWords::kindOf(st->st_mode);
    else if (looked && st->st_uid != ::geteuid())
        *refusal = QStringLiteral("a file of another user's (uid %1)").arg(st->st_uid);
    else if (looked && st->st_nlink != 1)
        *refusal = QStringLiteral("a file with %1 names").arg(st->st_nlink);
    if (!refusal->isEmpty()) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    if (fd < 0) {
        errno = error;
        return -1;
    }
    // Made or taken, it is this user's alone from here: the umask (or a
    // default ACL) may have widened what was asked for.
    if (::fchmod(fd, PrivateRule::kFileMode) != 0) {
        const int failed = errno;
        ::close(fd);
        errno = failed;
        return -1;
    }
    return fd;
}

bool MadeFile::rename(const OpenFolder &folder, const QByteArray &from, const QByteArray &to)
{
    if (!folder.isOpen()) {
        errno = folder.error() != 0 ? folder.error() : EBADF;
        return false;
    }
    return ::renameat(folder.fd(), from.constData(), folder.fd(), to.constData()) == 0;
}
