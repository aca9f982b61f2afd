#pragma once

#include <QString>

// A lock on a file that the system lets go of when its process ends, however it
// ends (flock): a lock left by a run that died holds nothing, and a process id
// reused since cannot make it look held. The file names its holder's process id,
// for people. Released when destroyed.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock unless another holder has it, making the file when it is
    // missing; false too when the file cannot be made or is a link.
    bool tryLock();
    // Tries again while another holder has it, until timeoutMs have passed.
    bool lock(int timeoutMs);
    // Whether the last try failed because another holder had the lock.
    bool heldElsewhere() const { return m_heldElsewhere; }
    // Lets go, and removes the file while it is still the one this lock holds.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // Whether a live process holds the lock of the file, this process through
    // another FileLock included. A missing file or a link holds nothing; a file
    // that cannot be read counts as held.
    static bool isHeld(const QString &path);

private:
    QString m_path;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};
