/*
 * Tests Comm::deleteDir on several layouts: a tree with hidden, read-only, empty-folder and FIFO
 * entries; symbolic links inside the tree or standing as the root; and a plain file at the
 * folder's path. Each test builds its layout under the sandbox base, calls deleteDir (some also
 * with a trailing slash) and checks what is left on disk. The last test also checks the log line
 * written once debug mode is on in the user plist.
 */
#include "CUP_Log.h"
#include "Comm.h"
#include "PlistTool.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class CommTest : public SandboxTest
{
};

TEST_F(CommTest, RemovesATreeWithHiddenAndReadOnlyFilesAndFIFOs)
{
    // Each layout is removed twice, the second time with a trailing slash. Both path forms must
    // delete the same tree, and the second pass rebuilds what the first removed.
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        const QString top = sandbox.base() + QStringLiteral("/unpack");
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/a.txt"), "a"));
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/.hidden"), "h"));
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/sub/deeper/b.pkg"), "b"));
        ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/empty")));
        const QString readOnly = top + QStringLiteral("/sub/locked.txt");
        ASSERT_TRUE(sandbox.writeFile(readOnly, "r"));
        // Only the owner's read bit stays set on this file, yet the whole tree must still go.
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
        // No other step would ever remove a FIFO: left, it would keep the tree for good.
        ASSERT_EQ(::mkfifo(QFile::encodeName(top + QStringLiteral("/sub/pipe")).constData(), 0644), 0);

        EXPECT_TRUE(Comm::deleteDir(top + suffix));
        EXPECT_FALSE(QFileInfo::exists(top));
    }
    // A path that never existed counts as success, since there is nothing left to remove.
    EXPECT_TRUE(Comm::deleteDir(sandbox.base() + QStringLiteral("/never-there")));
}

TEST_F(CommTest, SymbolicLinksAreRemovedNeverFollowed)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    ASSERT_TRUE(sandbox.writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString outsideFile = outside + QStringLiteral("/readonly.txt");
    ASSERT_TRUE(sandbox.writeFile(outsideFile, "ro"));
    // All three read bits are set so that the masked permission check at the end can compare
    // exactly against this value.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(outsideFile, readOnly));

    const QString top = sandbox.base() + QStringLiteral("/unpack");
    ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::link(outside, top + QStringLiteral("/dirlink")));
    ASSERT_TRUE(QFile::link(outsideFile, top + QStringLiteral("/sub/filelink")));
    // This link's target never exists, so it can only be removed as a link itself.
    ASSERT_TRUE(QFile::link(sandbox.base() + QStringLiteral("/nothing"), top + QStringLiteral("/dangling")));

    EXPECT_TRUE(Comm::deleteDir(top));
    EXPECT_FALSE(QFileInfo::exists(top));
    EXPECT_EQ(sandbox.readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(sandbox.readFile(outsideFile), QByteArray("ro"));
    // The link's target keeps its permissions: nothing was changed through the link.
    EXPECT_EQ(QFile::permissions(outsideFile) & 0x7077, readOnly);
}

TEST_F(CommTest, FolderThatIsItselfALinkLosesOnlyTheLink)
{
    // The unpack root replaced by a link to another folder: that folder's files stay.
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    ASSERT_TRUE(sandbox.writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString link = sandbox.base() + QStringLiteral("/uncompress");
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        // Each pass recreates the link at the same path, which QFile::link needs to be free.
        ASSERT_TRUE(QFile::link(outside, link));
        EXPECT_TRUE(Comm::deleteDir(link + suffix));
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(sandbox.readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep")) << suffix.toStdString();
    }
}

// What stands at the folder's path and is no folder or link is not the
// folder: it stays, and the removal says it failed, and why.
TEST_F(CommTest, AFileAtTheFoldersPathStaysAndTheRemovalFails)
{
    // Debug mode is switched on before CreateLog, so the failure reason reaches the log file read
    // below.
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    const QString file = sandbox.base() + QStringLiteral("/unpack");
    ASSERT_TRUE(sandbox.writeFile(file, "theirs"));
    EXPECT_FALSE(Comm::deleteDir(file));
    // A trailing slash must not make the plain file count as a folder either.
    EXPECT_FALSE(Comm::deleteDir(file + QLatin1Char('/')));
    EXPECT_EQ(sandbox.readFile(file), QByteArray("theirs"));
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    // The log line carries both the path and the reason the removal failed.
    EXPECT_TRUE(log.contains(QStringLiteral("Could not remove %1: Not a directory").arg(file))) << log.toStdString();
}

} // namespace
