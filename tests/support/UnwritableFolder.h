#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder in which nothing can be made, and nothing removed, while it lives:
// read-only for an ordinary user, immutable for root, whom permissions do not
// stop. blocked() is false where the system offers neither.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        ::chmod(m_path.constData(), 0555);
        if (!canMake()) {
            m_blocked = true;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        m_blocked = m_immutable && !canMake();
    }
    ~UnwritableFolder()
    {
        if (m_immutable) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        ::chmod(m_path.constData(), 0755);
    }
    bool blocked() const { return m_blocked; }

private:
    bool canMake() const
    {
        const QByteArray probe = m_path + "/probe";
        if (::mkdir(probe.constData(), 0777) != 0)
            return false;
        ::rmdir(probe.constData());
        return true;
    }

    QByteArray m_path;
    bool m_immutable = false;
    bool m_blocked = false;
};
