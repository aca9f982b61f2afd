#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// A field of this process's /proc status in KiB (VmRSS:, VmHWM:), or -1
// where the system does not tell it: how a bench reads the memory a run
// added without a tool around it.
inline qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}
