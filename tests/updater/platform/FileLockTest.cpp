// FileLock: a lock the system lets go of with its process, taken on a plain file
// only, never through what stands in a file's place.

#include "FileLock.h"
#include "LockHolder.h"
#include "OpenFolder.h"
#include "RunningProgram.h"
#include "Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileLockTest : public SandboxTest
{
protected:
    QString lockFile() const { return sandbox.base() + QStringLiteral("/turn.lock"); }
};

TEST_F(FileLockTest, OneHolderAtATimeAndLettingGoRemovesTheFile)
{
    FileLock first(lockFile());
    ASSERT_TRUE(first.tryLock());
    EXPECT_EQ(first.failure(), FileLock::NoFailure);
    EXPECT_EQ(sandbox.readFile(lockFile()), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    EXPECT_TRUE(FileLock::isHeld(lockFile()));

    // Another holder in the same process is another holder all the same.
    FileLock second(lockFile());
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_FALSE(second.lock(20));
    EXPECT_EQ(second.failure(), FileLock::HeldElsewhere);

    first.unlock();
    EXPECT_FALSE(first.isLocked());
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_FALSE(FileLock::isHeld(lockFile()));
    EXPECT_TRUE(second.tryLock());
}

// Letting go closes the file as well as removing its name: the name alone is no
// proof, but a second name for the same file shows whether it is still held.
TEST_F(FileLockTest, LettingGoClosesTheFileItself)
{
    const QString otherName = sandbox.base() + QStringLiteral("/same-file");
    FileLock lock(lockFile());
    ASSERT_TRUE(lock.tryLock());
    ASSERT_EQ(::link(QFile::encodeName(lockFile()).constData(), QFile::encodeName(otherName).constData()), 0);
    EXPECT_TRUE(FileLock::isHeld(otherName));

    lock.unlock();
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_FALSE(FileLock::isHeld(otherName));
}

// A lock made in an opened folder is made there, though a link has taken the
// folder's place since: nothing is made, locked or removed where the link leads.
TEST_F(FileLockTest, ALockInAnOpenedFolderStaysThereWhenItsPathIsRedirected)
{
    const QString folder = sandbox.base() + QStringLiteral("/locks");
    const QString moved = sandbox.base() + QStringLiteral("/moved");
    const QString elsewhere = sandbox.base() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const OpenFolder opened = OpenFolder::atPath(folder);
    ASSERT_TRUE(opened.isOpen());
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(QFile::link(elsewhere, folder));

    FileLock lock(opened, folder + QStringLiteral("/turn.lock"));
    ASSERT_TRUE(lock.tryLock());
    EXPECT_TRUE(FileLock::isHeld(moved + QStringLiteral("/turn.lock")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    lock.unlock();
    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/turn.lock")));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// A lock file left by a process that was killed holds nothing: the system let
// go of its lock, though the file stays.
TEST_F(FileLockTest, ALockIsFreeOnceItsHoldingProcessIsKilled)
{
    LockHolder other(lockFile());
    ASSERT_TRUE(other.holds());
    FileLock lock(lockFile());
    EXPECT_FALSE(lock.tryLock());
    EXPECT_TRUE(lock.heldElsewhere());
    EXPECT_TRUE(FileLock::isHeld(lockFile()));

    other.end();
    EXPECT_TRUE(QFileInfo::exists(lockFile()));
    EXPECT_FALSE(FileLock::isHeld(lockFile()));
    EXPECT_TRUE(lock.tryLock());
    lock.unlock();
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

// What stands in the lock file's place is refused as it is: nothing is made,
// locked or written where a link leads, nothing waits on a FIFO, and a file
// that has another name too (a hard link) is another file, never a lock a run
// made: neither written nor locked.
TEST_F(FileLockTest, WhatIsNoPlainFileIsRefusedAndLeftAsItIs)
{
    const QString target = sandbox.base() + QStringLiteral("/target");
    const QString missing = sandbox.base() + QStringLiteral("/missing");
    QLocalServer socket;
    const struct
    {
        const char *what;
        std::function<bool()> lay;
        FileLock::Failure failure;
        std::function<bool()> leftAsItWas;
    } cases[] = {
        {"a link to a file", [&] { return sandbox.writeFile(target, "theirs") && QFile::link(target, lockFile()); },
         FileLock::NotAFile,
         [&] { return sandbox.readFile(target) == "theirs" && !FileLock::isHeld(target); }},
        {"a link to nothing", [&] { return QFile::link(missing, lockFile()); }, FileLock::NotAFile,
         [&] { return !QFileInfo::exists(missing) && QFileInfo(lockFile()).isSymLink(); }},
        {"a folder", [&] { return QDir().mkdir(lockFile()); }, FileLock::NotAFile,
         [&] { return QFileInfo(lockFile()).isDir(); }},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(lockFile()).constData(), 0644) == 0; },
         FileLock::NotAFile, [&] { return QFileInfo::exists(lockFile()); }},
        {"a socket", [&] { return socket.listen(lockFile()); }, FileLock::NotAFile,
         [&] { return QFileInfo::exists(lockFile()); }},
        {"a file with another name too",
         [&] {
             return sandbox.writeFile(target, "theirs")
                    && ::link(QFile::encodeName(target).constData(), QFile::encodeName(lockFile()).constData()) == 0;
         },
         FileLock::HasOtherNames,
         [&] { return sandbox.readFile(target) == "theirs" && QFileInfo::exists(lockFile()) && !FileLock::isHeld(target); }},
        {"no folder to make it in", [] { return true; }, FileLock::CannotMake,
         [&] { return !QFileInfo::exists(missing); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(target);
        QFile::remove(lockFile());
        QDir().rmdir(lockFile());
        socket.close();
        ASSERT_TRUE(c.lay());
        FileLock lock(c.failure == FileLock::CannotMake ? missing + QStringLiteral("/turn.lock") : lockFile());
        EXPECT_FALSE(lock.tryLock());
        EXPECT_EQ(lock.failure(), c.failure);
        EXPECT_FALSE(lock.heldElsewhere());
        // Only another holder is waited for.
        EXPECT_FALSE(lock.lock(600000));
        EXPECT_FALSE(lock.isLocked());
        EXPECT_TRUE(c.leftAsItWas());
        EXPECT_FALSE(FileLock::isHeld(lock.path()));
    }
}

// A lock file that cannot be opened for writing, by the superuser either (a
// program's file while it runs), is refused and left as it is.
TEST_F(FileLockTest, AFileThatCannotBeOpenedIsNoAccess)
{
    RunningProgram program(lockFile(), 0500);
    ASSERT_TRUE(program.runs());
    if (!program.refusesWriting())
        GTEST_SKIP() << "this system lets a running program's file be opened for writing";
    FileLock lock(lockFile());
    EXPECT_FALSE(lock.tryLock());
    EXPECT_EQ(lock.failure(), FileLock::NoAccess);
    EXPECT_FALSE(lock.heldElsewhere());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(lockFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0500u);
}

// A removal of what nobody holds tries the lock first: a file held, here by
// this very process, is answered as held and stays; once let go it goes.
TEST_F(FileLockTest, ARemovalOfWhatNobodyHoldsLeavesAHeldFile)
{
    const OpenFolder folder = OpenFolder::atPath(sandbox.base());
    ASSERT_TRUE(folder.isOpen());
    FileLock held(lockFile());
    ASSERT_TRUE(held.tryLock());
    EXPECT_EQ(FileLock::removeUnheld(folder, "turn.lock"), FileLock::Held);
    EXPECT_TRUE(QFileInfo::exists(lockFile()));
    EXPECT_TRUE(FileLock::isHeld(lockFile()));

    // A lock file nobody holds, as a run that died leaves it.
    held.unlock();
    ASSERT_TRUE(sandbox.writeFile(lockFile(), "1\n"));
    EXPECT_EQ(FileLock::removeUnheld(folder, "turn.lock"), FileLock::Removed);
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

} // namespace
