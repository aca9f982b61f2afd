// The clearing of the unpack folders (UpdaterApp::ClearUnpackFolders) where it
// meets what is deep, held or named: a tree deeper than any walk goes, a live
// run's lock given a second name, and the paths a command line names.

#include "Comm.h"
#include "CUP_Log.h"
#include "FileLock.h"
#include "FolderRemoval.h"
#include "FreshProcess.h"
#include "LockHolder.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "UnpackFoldersFixture.h"
#include "UpdaterApp.h"
#include "UsedUpDescriptors.h"
#include "UnwritableFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstring>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UnpackClearing : public UnpackFoldersFixture
{
};

// A chain of folders of that name, depth levels deep in folder, made one level
// at a time relative to the one above: its path is longer than any the system
// takes. Removed the same way, going up through "..".
bool makeChain(const QString &folder, const QByteArray &name, int depth)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < depth; ++level) {
        const int next = ::mkdirat(fd, name.constData(), 0700) == 0
                             ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void removeChain(const QString &folder, const QByteArray &name)
{
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    for (int next; fd >= 0 && (next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0;
         ++depth) {
        ::close(fd);
        fd = next;
    }
    for (; fd >= 0 && depth > 0; --depth) {
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        if (fd >= 0)
            ::unlinkat(fd, name.constData(), AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close(fd);
}

void setDescriptorLimit(rlim_t limit)
{
    struct rlimit now = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    now.rlim_cur = std::min(limit, now.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &now), 0);
}

// A tree deeper than the walk goes (256 levels) stays, and the log says so
// once; a walk that runs out of descriptors says why in the log all the same,
// written once it has let go of them. Neither the descriptors nor the memory
// the walk holds grow past what its bound and one name a level take: the path
// of each level (here 200 characters a name) is not kept.
TEST_F(UnpackClearing, ATreeDeeperThanTheWalkStaysAndTheLogSaysSo)
{
    runInFreshProcess([this] {
        const QString top = root() + QStringLiteral("/100");
        const QByteArray name(200, 'd');
        ASSERT_TRUE(QDir().mkpath(top));
        ASSERT_TRUE(makeChain(top, name, 400));
        struct rlimit was = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);

        // Too few descriptors to reach the bound: the walk stops where they end.
        setDescriptorLimit(rlim_t(UsedUpDescriptors::openNow() + 40));
        UpdaterApp::ClearUnpackFolders({});
        setDescriptorLimit(was.rlim_cur);
        EXPECT_TRUE(QFileInfo(top).isDir());
        EXPECT_TRUE(log().contains(QString::fromLocal8Bit(std::strerror(EMFILE)))) << log().toStdString();
        // The folder it could not read lies about 40 levels of 200 characters deep:
        // its line quotes the path cut, not its 8,000 characters.
        for (const QString &line : log().split(QLatin1Char('\n')))
            EXPECT_LT(line.size(), 2 * CUP_Log::kQuotedLength) << line.left(200).toStdString();

        // Enough for the bound, not for the whole tree.
        QFile::remove(sandbox.logFile());
        const int before = UsedUpDescriptors::openNow();
        setDescriptorLimit(rlim_t(before + 256 + 40));
        const size_t heldBefore = ::mallinfo2().uordblks;
        size_t mostHeld = heldBefore;
        int mostOpen = before;
        FolderRemoval::setEntryHook([&](const QString &) {
            mostHeld = std::max(mostHeld, ::mallinfo2().uordblks);
            mostOpen = std::max(mostOpen, UsedUpDescriptors::openNow());
        });
        UpdaterApp::ClearUnpackFolders({});
        FolderRemoval::setEntryHook(nullptr);
        setDescriptorLimit(was.rlim_cur);
        EXPECT_TRUE(QFileInfo(top).isDir());
        EXPECT_EQ(log().count(QStringLiteral("levels deep")), 1) << log().toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("Could not remove %1: it holds folders more than 256 levels deep")
                                       .arg(top)))
            << log().toStdString();
        EXPECT_LE(mostOpen, before + 256 + 8);
        // A path kept at every level would hold 2 bytes x 200 x 256^2 / 2, 13 MB.
        EXPECT_LT(mostHeld - heldBefore, size_t(4) << 20);

        removeChain(top, name);
        QDir(sandbox.base()).removeRecursively();
    });
}

// The bound is exact: the folders 256 levels below the folder removed stay,
// and the line names the first of them, whole.
TEST_F(UnpackClearing, TheDeepTreesLineNamesTheFirstLevelLeft)
{
    const QString top = root() + QStringLiteral("/100");
    ASSERT_TRUE(QDir().mkpath(top));
    ASSERT_TRUE(makeChain(top, "d", 300));
    UpdaterApp::ClearUnpackFolders({});
    QString first = top;
    for (int level = 0; level < 256; ++level)
        first += QStringLiteral("/d");
    EXPECT_TRUE(log().contains(QStringLiteral("(the first: %1)").arg(CUP_Log::Quote(first)))) << log().toStdString();
    EXPECT_TRUE(QFileInfo(first).isDir());
    removeChain(top, "d");
}

// One walk keeps 20 lines for the log; the rest are counted in one more line.
TEST_F(UnpackClearing, AWalkKeepsTwentyLinesAndCountsTheRest)
{
    const QString top = root() + QStringLiteral("/100");
    ASSERT_TRUE(QDir().mkpath(top));
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(::mkfifo(QFile::encodeName(top + QStringLiteral("/fifo%1").arg(i)).constData(), 0600), 0);
    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo::exists(top));
    EXPECT_EQ(log().count(QStringLiteral(", a FIFO")), 20) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("The removal of %1 has 5 more lines, left out").arg(top)))
        << log().toStdString();
}

// A walk short of descriptors, at every limit from none spare to enough: a
// folder it could not read is said only when it stays. The empty folder at the
// end of a chain, read with the last descriptor, goes without a word.
TEST_F(UnpackClearing, AFolderTheWalkCouldNotReadIsSaidOnlyWhenItStays)
{
    runInFreshProcess([this] {
        const QString top = root() + QStringLiteral("/100");
        struct rlimit was = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
        const QRegularExpression unremoved(QStringLiteral("Could not remove (/[^:]*): (.*)$"));
        // Once with every descriptor it needs first: a sanitized build checks a
        // type the first time it meets it, and needs descriptors for that.
        ASSERT_TRUE(QDir().mkpath(top));
        ASSERT_TRUE(makeChain(top, "d", 12));
        UpdaterApp::ClearUnpackFolders({});
        bool shortSaid = false;
        for (int spare = 0; spare < 30; ++spare) {
            SCOPED_TRACE(spare);
            ASSERT_TRUE(QDir().mkpath(top));
            ASSERT_TRUE(makeChain(top, "d", 12));
            QFile::remove(sandbox.logFile());
            const int before = UsedUpDescriptors::openNow();
            setDescriptorLimit(rlim_t(before + spare));
            UpdaterApp::ClearUnpackFolders({});
            setDescriptorLimit(was.rlim_cur);
            for (const QString &line : log().split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch match = unremoved.match(line);
                if (!match.hasMatch())
                    continue;
                shortSaid = shortSaid || match.captured(2) == QString::fromLocal8Bit(std::strerror(EMFILE));
                EXPECT_TRUE(QFileInfo::exists(match.captured(1))) << line.toStdString();
            }
            removeChain(top, "d");
            QDir(root()).removeRecursively();
        }
        EXPECT_TRUE(shortSaid) << "no limit left the walk short of descriptors";
    });
}

// A folder of many entries that cannot be removed costs the debug output no
// more lines than one of few: what stays is said there as in the log, bounded.
TEST_F(UnpackClearing, WhatStaysIsSaidInBoundedLines)
{
    static QStringList debugLines;
    // The debug lines of a clearing that meets a folder of `entries` files
    // that cannot be removed; none read where no such folder can be had.
    auto linesFor = [&](int entries) {
        const QString locked = root() + QStringLiteral("/100/locked");
        for (int i = 0; i < entries; ++i)
            EXPECT_TRUE(sandbox.writeFile(locked + QStringLiteral("/f%1").arg(i), "x"));
        QStringList lines;
        {
            UnwritableFolder unwritable(locked);
            if (unwritable.blocked()) {
                debugLines.clear();
                const QtMessageHandler before = qInstallMessageHandler(
                    [](QtMsgType, const QMessageLogContext &, const QString &text) { debugLines << text; });
                UpdaterApp::ClearUnpackFolders({});
                qInstallMessageHandler(before);
                lines = debugLines;
                EXPECT_TRUE(QFileInfo::exists(locked + QStringLiteral("/f0")));
            }
        }
        QDir(root()).removeRecursively();
        return lines;
    };
    // What a first clearing says once (the sandbox's folders made private) is not counted.
    ASSERT_TRUE(QDir().mkpath(root()));
    UpdaterApp::ClearUnpackFolders({});
    const QStringList few = linesFor(3);
    if (few.isEmpty())
        GTEST_SKIP() << "this system offers no folder whose entries cannot be removed";
    const QStringList many = linesFor(3000);
    EXPECT_EQ(many.size(), few.size()) << many.join(QLatin1Char('\n')).toStdString();
}

// The unpack root replaced by a link to another folder that holds a path the
// command line names, through the link, in the folder it leads to or through a
// link to the link: the link stays, or the path as named would be gone, and
// nothing behind it is touched. Otherwise only the link goes.
TEST_F(UnpackClearing, ARootThatIsALinkLeadingToANamedPathStays)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString package = outside + QStringLiteral("/Signature_3.2.0.0.ozip");
    const QString junk = outside + QStringLiteral("/1700000000/junk.txt");
    const QString link = root();
    const QString alias = sandbox.base() + QStringLiteral("/alias");
    const QString elsewhere = sandbox.base() + QStringLiteral("/Elsewhere.ozip");
    for (const QString &file : {package, junk, elsewhere})
        ASSERT_TRUE(sandbox.writeFile(file, "x"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(link, alias));
    const struct
    {
        const char *what;
        QStringList named;
        bool stays;
    } cases[] = {
        {"nothing named", {}, false},
        {"through the link", {link + QStringLiteral("/Signature_3.2.0.0.ozip")}, true},
        {"through the link, untidily", {link + QStringLiteral("//./1700000000/../Signature_3.2.0.0.ozip")}, true},
        {"a folder behind the link", {link + QStringLiteral("/1700000000")}, true},
        {"in the folder it leads to", {package}, true},
        {"through a link to the link", {alias + QStringLiteral("/Signature_3.2.0.0.ozip")}, true},
        {"elsewhere or missing", {elsewhere, link + QStringLiteral("/None.ozip")}, false},
        {"through a file before a ..", {link + QStringLiteral("/Signature_3.2.0.0.ozip/../1700000000")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(link);
        QFile::remove(sandbox.logFile());
        ASSERT_TRUE(QFile::link(outside, link));
        UpdaterApp::ClearUnpackFolders(c.named);
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.stays);
        for (const QString &file : {package, junk, elsewhere})
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        if (c.stays) {
            EXPECT_TRUE(log().contains(QStringLiteral("The package %1 is reached through the unpack folder %2")
                                           .arg(c.named.first(), link)))
                << log().toStdString();
        }
    }
}

// What a command line names stays in place with the folders that lead to it,
// however it is named: as written, relative to the working folder, through a
// link outside the root that leads into it, or through a link inside it that
// leads out, also when a ".." follows the folder or link. Everything else goes;
// paths that are not inside, not there, or that the system refuses (a file
// before a "..") keep nothing.
TEST_F(UnpackClearing, NamedPathsStayInPlace)
{
    const QString top = root();
    const QString elsewhere = sandbox.base() + QStringLiteral("/elsewhere");
    const QString linkIn = sandbox.base() + QStringLiteral("/pkgs");
    auto lay = [&] {
        for (const char *file : {"/old/1/Setup.xml", "/old/1/Kept.ozip", "/Top.ozip", "/123/junk.txt",
                                 "/inner/Reached.ozip", "/inner/other.txt"})
            ASSERT_TRUE(sandbox.writeFile(top + QLatin1String(file), "x"));
        ASSERT_TRUE(sandbox.writeFile(elsewhere + QStringLiteral("/Through.ozip"), "x"));
        ASSERT_TRUE(QFile::link(elsewhere, top + QStringLiteral("/out")));
        ASSERT_TRUE(QFile::link(top + QStringLiteral("/inner"), linkIn));
    };
    const struct
    {
        const char *what;
        QStringList named;
        QStringList kept;
        QStringList left; // under top, sorted
    } cases[] = {
        {"nothing named", {}, {}, {}},
        {"outside or missing", {elsewhere + QStringLiteral("/Through.ozip"), top + QStringLiteral("/none.ozip"), QString()},
         {},
         {}},
        {"a file deep inside, named untidily", {top + QStringLiteral("/old/./1//Kept.ozip")},
         {top + QStringLiteral("/old/./1//Kept.ozip")}, {"old", "old/1", "old/1/Kept.ozip"}},
        {"relative to the working folder", {QStringLiteral("uncompress/Top.ozip")},
         {QStringLiteral("uncompress/Top.ozip")}, {"Top.ozip"}},
        {"through a link into the folder", {linkIn + QStringLiteral("/Reached.ozip")},
         {linkIn + QStringLiteral("/Reached.ozip")}, {"inner", "inner/Reached.ozip"}},
        {"through a link inside the folder", {top + QStringLiteral("/out/Through.ozip")},
         {top + QStringLiteral("/out/Through.ozip")}, {"out"}},
        // A ".." leaves the entry before it as the system walks the path, not by its letters.
        {"through a folder before a ..", {top + QStringLiteral("/123/../Top.ozip")},
         {top + QStringLiteral("/123/../Top.ozip")}, {"123", "Top.ozip"}},
        {"through a link before a ..", {top + QStringLiteral("/out/../elsewhere/Through.ozip")},
         {top + QStringLiteral("/out/../elsewhere/Through.ozip")}, {"out"}},
        // The system refuses it (ENOTDIR): it names nothing to keep.
        {"through a file before a ..", {top + QStringLiteral("/Top.ozip/../123/junk.txt")}, {}, {}},
    };
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(top).path()));
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(top).path()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Comm::deleteDir(top);
        QFile::remove(linkIn);
        QFile::remove(sandbox.logFile());
        lay();
        UpdaterApp::ClearUnpackFolders(c.named);
        QStringList left;
        QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left << QDir(top).relativeFilePath(it.next());
        left.sort();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(QFileInfo::exists(top), !c.kept.isEmpty());
        for (const QString &kept : c.kept) {
            EXPECT_TRUE(log().contains(QStringLiteral("The package %1 lies in the unpack folder %2").arg(kept, top)))
                << log().toStdString();
        }
        EXPECT_FALSE(log().contains(QStringLiteral("The package")) && c.kept.isEmpty()) << log().toStdString();
        // Nothing is ever removed through a link.
        EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Through.ozip")));
    }
    QDir::setCurrent(working);
}

// A live run's lock (a folder's, or the turn) that a process of the same user
// gave a second name is still that run's: its folder and its turn stay, and
// the log says it is in use, never that no run holds it. Once nobody holds it,
// the name goes and the file's other name keeps its bytes.
TEST_F(UnpackClearing, ALiveRunsLockWithASecondNameStaysHeld)
{
    const QString folder = root() + QStringLiteral("/100");
    const QString otherName = sandbox.base() + QStringLiteral("/other-name");
    const struct
    {
        const char *what;
        QString lock;
        QString inUse;
    } cases[] = {
        {"a folder's lock", UpdaterApp::UnpackFolderLock(folder),
         QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays").arg(folder)},
        {"the turn", turnFile(),
         QStringLiteral("The unpack folder %1 was not emptied: another run of the updater is emptying it")
             .arg(root())},
    };
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "UnpackTurn=50");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(otherName);
        QFile::remove(sandbox.logFile());
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/1/Setup.xml"), "<setup/>"));
        auto run = std::make_unique<LockHolder>(c.lock);
        ASSERT_TRUE(run->holds());
        ASSERT_EQ(::link(QFile::encodeName(c.lock).constData(), QFile::encodeName(otherName).constData()), 0);

        UpdaterApp::ClearUnpackFolders({});
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/1/Setup.xml")));
        EXPECT_TRUE(FileLock::isHeld(c.lock));
        EXPECT_TRUE(log().contains(c.inUse)) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("no run of the updater holds"))) << log().toStdString();

        const QByteArray bytes = sandbox.readFile(otherName);
        run.reset();
        UpdaterApp::ClearUnpackFolders({});
        EXPECT_FALSE(QFileInfo::exists(root())) << log().toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.lock));
        EXPECT_EQ(sandbox.readFile(otherName), bytes);
        EXPECT_TRUE(log().contains(QStringLiteral("The lock file %1 was a file that has another name too, which no run "
                                                  "of the updater holds: it was removed")
                                       .arg(c.lock)))
            << log().toStdString();
    }
}

} // namespace
