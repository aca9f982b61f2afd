/*
 * Writes files into folders held open by descriptor, each new one made by makeNew at 0600 and
 * never through a link. copyInto copies a regular file to a dotted `.new` name beside the target
 * and then renames it over the target, so the target is either whole or as it was. replace removes
 * what stands at the name and writes afresh. Failures turn errno into words for why.
 */
#include "PrivateFile.h"

#include "FileWords.h"
#include "PrivateRule.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file of that name in the folder, 0600 whatever the umask; one left by
// an earlier try goes first. -1 with errno set when it cannot be made.
int makeNew(int folder, const QByteArray &name)
{
    // O_EXCL with O_NOFOLLOW makes the open fail on any entry at the name, a link included, rather
    // than write through it; on EEXIST that entry is removed and one more try is made.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(folder, name.constData(), flags, PrivateRule::kFileMode);
    if (fd < 0 && errno == EEXIST && ::unlinkat(folder, name.constData(), 0) == 0)
        fd = ::openat(folder, name.constData(), flags, PrivateRule::kFileMode);
    // The umask narrows the mode given to openat (0600 under umask 0277 gives 0400), so fchmod
    // sets 0600 itself.
    if (fd >= 0 && ::fchmod(fd, PrivateRule::kFileMode) != 0) {
        // Kept because close and unlinkat may change errno.
        const int error = errno;
        ::close(fd);
        ::unlinkat(folder, name.constData(), 0);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

bool PrivateFile::copyInto(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, QString *why)
{
    const QString shown = QFile::decodeName(name);
    if (!from.isOpen() || !to.isOpen()) {
        *why = QStringLiteral("%1 cannot be copied: its folder is not open").arg(shown);
        return false;
    }
    // Not blocking: a FIFO at the name would hold the open for good.
    const int in = ::openat(from.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st = {};
    // fstat on the descriptor judges the file actually being read, not what stands at the name.
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = in < 0 ? QStringLiteral("%1 cannot be opened: %2").arg(shown, FileWords::errorText(errno))
                      : QStringLiteral("%1 is not a regular file").arg(shown);
        if (in >= 0)
            ::close(in);
        return false;
    }
    // For `a.conf` the copy is first written as `.a.conf.new`.
    const QByteArray temporary = QByteArrayLiteral(".") + name + QByteArrayLiteral(".new");
    const int out = makeNew(to.fd(), temporary);
    bool done = out >= 0 && PrivateFile::copyAll(in, out);
    int error = errno;
    ::close(in);
    // A failed close of the copy counts only when everything else succeeded, so an earlier error
    // is not hidden by a later one.
    if (out >= 0 && ::close(out) != 0 && done) {
        done = false;
        error = errno;
    }
    // Renaming within one folder puts the copy in place in one step; until then the old file
    // stands.
    if (done && ::renameat(to.fd(), temporary.constData(), to.fd(), name.constData()) != 0) {
        done = false;
        error = errno;
    }
    if (!done) {
        if (out >= 0)
            ::unlinkat(to.fd(), temporary.constData(), 0);
        *why = QStringLiteral("%1 cannot be copied: %2").arg(shown, FileWords::errorText(error));
    }
    return done;
}

bool PrivateFile::replace(const QString &path, const QByteArray &bytes, QString *why)
{
    QByteArray name;
    const OpenFolder folder = OpenFolder::holding(path, &name);
    if (!folder.isOpen()) {
        *why = QStringLiteral("the folder of %1 cannot be opened: %2").arg(path, FileWords::errorText(folder.error()));
        return false;
    }
    // A missing file is fine; once removed, the old file is gone even if the write below fails.
    if (::unlinkat(folder.fd(), name.constData(), 0) != 0 && errno != ENOENT) {
        *why = QStringLiteral("%1 cannot be replaced: %2").arg(path, FileWords::errorText(errno));
        return false;
    }
    const int fd = makeNew(folder.fd(), name);
    bool done = fd >= 0 && PrivateFile::writeAll(fd, bytes.constData(), bytes.size());
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0)
        done = false;
    if (!done)
        *why = QStringLiteral("%1 cannot be written: %2").arg(path, FileWords::errorText(error));
    return done;
}

bool PrivateFile::writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write advances and loops. A zero or an error gives false instead of spinning,
        // EAGAIN on a full nonblocking FIFO among them.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool PrivateFile::copyAll(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!PrivateFile::writeAll(out, buffer, got))
            return false;
    }
}
