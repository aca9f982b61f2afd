#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

// Counts how often one file is opened for reading, by this process or any other,
// from now on: every opening the kernel sees, whatever code made it (inotify on
// the file's folder). The file need not exist yet, and may be replaced; the
// folder must. A test asks this rather than trusting a code path it can see.
class FileReadings
{
public:
    explicit FileReadings(const QString &path) : m_name(QFile::encodeName(QFileInfo(path).fileName()))
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // A closing without writing is one opening for reading done: counted when
        // it is whole, and an opening for writing is not counted. The openings are
        // watched too, though not counted: the kernel merges an event with the one
        // before it when they are the same, and two readings would be one.
        if (m_fd >= 0
            && inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 IN_OPEN | IN_CLOSE_NOWRITE)
                   < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileReadings()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReadings(const FileReadings &) = delete;
    FileReadings &operator=(const FileReadings &) = delete;

    // False when the folder cannot be watched.
    bool isWatching() const { return m_fd >= 0; }

    // Openings for reading closed again since the start or the last call; -1 when
    // nothing is watched.
    int take()
    {
        if (m_fd < 0)
            return -1;
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_CLOSE_NOWRITE) && !(event->mask & IN_ISDIR) && event->len > 0
                    && m_name == event->name)
                    ++count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd = -1;
    QByteArray m_name;
};
