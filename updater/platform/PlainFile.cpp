/*
 * read() opens the path without following a link and without blocking, then judges the opened
 * descriptor with fstat, so the file checked is the file read. readUpTo() never reads more than
 * one byte past the bound, so a file that grows after the size check is still caught as too large.
 * On every failure the bytes are emptied, and once the open succeeds the descriptor is closed on
 * every path.
 */
#include "PlainFile.h"

#include "FileWords.h"

#include <QFile>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool PlainFile::read(const QString &path, qint64 bound, QByteArray *bytes, QString *why)
{
    bytes->clear();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the S_ISREG check then
    // refuses it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = errno == ELOOP ? QStringLiteral("%1 is not a plain file: it is a link").arg(path)
                              : QStringLiteral("%1 cannot be opened: %2").arg(path, FileWords::errorText(errno));
        return false;
    }
    struct stat st = {};
    bool done = false;
    if (::fstat(fd, &st) != 0) {
        *why = QStringLiteral("%1 cannot be read: %2").arg(path, FileWords::errorText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("%1 is not a plain file: it is %2").arg(path, FileWords::kindOf(st.st_mode));
    } else if (st.st_size > bound) {
        *why = QStringLiteral("%1 is too large (%2 bytes, at most %3)").arg(path).arg(st.st_size).arg(bound);
    } else {
        const int failed = readUpTo(fd, bound, bytes);
        const qint64 got = bytes->size();
        if (failed != 0)
            *why = QStringLiteral("%1 cannot be read: %2").arg(path, FileWords::errorText(failed));
        else if (got > bound)
            *why = QStringLiteral("%1 is too large (more than %2 bytes)").arg(path).arg(bound);
        else
            done = true;
    }
    ::close(fd);
    if (!done)
        bytes->clear();
    return done;
}

int PlainFile::readUpTo(int fd, qint64 bound, QByteArray *bytes)
{
    // One byte beyond the bound: with a bound of 100, up to 101 bytes are read, and 101 means the
    // file passed the bound.
    bytes->resize(int(bound + 1));
    qint64 got = 0;
    int failed = 0;
    while (got < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
        // A read interrupted by a signal is retried rather than taken as failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = errno;
        // 0 is the end of the file; an error also ends the loop, keeping what was read.
        if (n <= 0)
            break;
        got += n;
    }
    bytes->truncate(int(got));
    return failed;
}
