#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

// A lock on a file that the system lets go of when its process ends, however it
// ends (flock): a lock left by a run that died holds nothing, and a process id
// reused since cannot make it look held. The file names its holder's process id,
// for people. Released when destroyed.
class FileLock
{
public:
    // Why the last try did not take the lock.
    enum Failure {
        NoFailure,
        HeldElsewhere, // another holder has it
        NotAFile,      // a link (dangling or not), a folder, a FIFO, ... stands in its place
        HasOtherNames, // a file nobody holds that has another name too: another file's, never a lock a run made
        NoAccess,      // the file is there but this user cannot open it for writing
        AnotherUsers,  // a file of another user's: never locked or written, whatever its mode allows
        CannotMake,    // there is no file and none can be made
        Unavailable    // the system is short of what a lock takes (descriptors, locks): nothing is wrong in its place
    };

    explicit FileLock(const QString &path);
    // The lock file at path, reached as the entry of its name in folder, the
    // folder holding it opened before: a link put in the place of a folder on
    // the path since then redirects nothing.
    FileLock(const OpenFolder &folder, const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock unless another holder has it, making the file when it is
    // missing. Whatever is not a plain file of its own is refused and left as it
    // is: a link is never followed, so nothing is made or locked where it
    // points, and a file with another name too is never kept locked or written.
    bool tryLock();
    // Tries again while another holder has it, until timeoutMs have passed
    // (0: once). Blocks the calling thread meanwhile.
    bool lock(int timeoutMs);
    Failure failure() const { return m_failure; }
    // The system's error behind the last failure (errno), 0 when none told it.
    int error() const { return m_error; }
    // Whether the last try failed because another holder had the lock.
    bool heldElsewhere() const { return m_failure == HeldElsewhere; }
    // Lets go, and removes the file while it is still the one this lock holds.
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    // Whether a live process holds the lock of the file, this process through
    // another FileLock included. What is no plain file (missing, a link, a
    // folder, a FIFO, ...) holds nothing; a file that cannot be read counts as held.
    static bool isHeld(const QString &path);
    // What removeUnheld did.
    enum Removal {
        Removed,    // the name is gone, or stands for another file now
        Held,       // another holder has the lock: the file stays
        Unopened,   // the file cannot be opened to try its lock: it stays
        NotRemoved  // nobody holds it, but the name cannot be removed (errno)
    };
    // Removes the entry of that name in an opened folder, whatever opens there
    // (a file, a FIFO, a device; a link never does, nor is it followed), unless
    // another holder has its lock: the lock is tried first and held while the
    // name goes, so that no live holder ever loses its file.
    static Removal removeUnheld(const OpenFolder &folder, const QByteArray &name);

private:
    int folderFd() const;

    QString m_path;
    OpenFolder m_folder; // open: m_name lies in it; closed: m_name is the path itself
    bool m_inFolder = false;
    QByteArray m_name;
    int m_fd = -1;
    Failure m_failure = NoFailure;
    int m_error = 0;
};
