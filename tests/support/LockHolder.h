#pragma once

#include "HangGuard.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

// A process standing in for another run of the updater: it holds the lock of a
// file as FileLock does (flock, making the file when it is missing) until it is
// killed.
class LockHolder
{
public:
    // Returns once the child holds the lock (or has failed to).
    explicit LockHolder(const QString &lockFile)
    {
        m_process.start(QStringLiteral(ORBEL_PYTHON3), {QStringLiteral("-c"),
                                                        QStringLiteral("import fcntl, os, sys\n"
                                                                       "f = open(sys.argv[1], 'a')\n"
                                                                       "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                                       "f.write(str(os.getpid())); f.flush()\n"
                                                                       "print('held', flush=True)\n"
                                                                       "sys.stdin.read()\n"),
                                                        lockFile});
        while (!m_out.contains("held") && m_process.waitForReadyRead(kHangGuardMs))
            m_out += m_process.readAllStandardOutput();
    }
    ~LockHolder() { end(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holds() const { return m_out.contains("held"); }
    // Dies without letting go, as a run that crashed: its lock file stays, and
    // the system lets go of its lock.
    void end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kHangGuardMs);
    }

private:
    QProcess m_process;
    QByteArray m_out;
};
