#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

// A file the updater writes outside its own folders, made this user's alone
// whatever the umask (0600) and reached without following a link: a link
// standing at its name is replaced, never written through.
class PrivateFile
{
public:
    // Puts a copy of the regular file `name` of `from` in `to` under the same
    // name, whole or not at all: it is written beside, then renamed over what
    // stood there. False, with why in words for the log, otherwise.
    static bool copyInto(const OpenFolder &from, const QByteArray &name, const OpenFolder &to, QString *why);

    // Writes a new file with those bytes at a path, in place of what stood at
    // its name (a link itself, never what it leads to). False, with why, when
    // it cannot be made there.
    static bool replace(const QString &path, const QByteArray &bytes, QString *why);

    // Writes all `size` bytes to fd, again after an interruption. False on any
    // failure, a full FIFO opened without blocking among them: no write waits.
    static bool writeAll(int fd, const char *data, qint64 size);

    // Copies what is left to read of `in` to `out`. False, with errno set, on
    // any failure.
    static bool copyAll(int in, int out);
};
