/*
 * Turns what the system reports into words for log lines: an errno into its message, an lstat mode
 * into a kind, and a folder path with a raw entry name into a path. No state is kept.
 */
#include "FileWords.h"

#include <QFile>
#include <QLatin1Char>

#include <cstring>
#include <sys/stat.h>

namespace FileWords {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("an entry of unknown kind");
}

QString childPath(const QString &folder, const QByteArray &name)
{
    // No separator is added after one already there: "/" and "a" give "/a", while "/tmp" and "a"
    // give "/tmp/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + QFile::decodeName(name)
                                             : folder + QLatin1Char('/') + QFile::decodeName(name);
}

} // namespace FileWords
