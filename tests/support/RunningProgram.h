#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file that is a program running while this object lives: a copy of Debian's
// sleep. The system lets nobody, the superuser included, open a running
// program's file for writing (ETXTBSY): a file that cannot be opened whoever
// runs the test.
class RunningProgram
{
public:
    // Copies the program to path with the given mode, then starts it.
    RunningProgram(const QString &path, mode_t mode)
        : m_path(path)
    {
        if (!QFile::copy(QStringLiteral("/usr/bin/sleep"), path)
            || ::chmod(QFile::encodeName(path).constData(), mode) != 0)
            return;
        m_process.start(path, {QStringLiteral("600")});
        m_process.waitForStarted(30000);
    }
    ~RunningProgram()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    bool runs() const { return m_process.state() == QProcess::Running; }
    // Whether the system refuses to open the file for writing while it runs.
    bool refusesWriting() const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0 && errno == ETXTBSY;
    }

private:
    QString m_path;
    QProcess m_process;
};
