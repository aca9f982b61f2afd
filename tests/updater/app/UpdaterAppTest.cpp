#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "FileLock.h"
#include "FolderRemoval.h"
#include "HangGuard.h"
#include "LockHolder.h"
#include "OpenFolder.h"
#include "PlistTool.h"
#include "RunningProgram.h"
#include "Sandbox.h"
#include "FreshProcess.h"
#include "UnpackFoldersFixture.h"
#include "UpdaterApp.h"
#include "UpdaterProcess.h"
#include "UsedUpDescriptors.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QLocalServer>
#include <QProcess>
#include <QScreen>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UpdaterAppTest : public SandboxTest
{
protected:
    QString layoutFile() const
    {
        return sandbox.systemPath(
            QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/LocalMachine/LocalMachine.plist"));
    }
};

TEST_F(UpdaterAppTest, DataFoldersFollowTheLayout)
{
    EXPECT_EQ(UpdaterApp::GetAppDateRootPath(), sandbox.dataRoot(QStringLiteral("Continuous")));
    EXPECT_EQ(UpdaterApp::GetAppDatePath(), sandbox.dataRoot(QStringLiteral("Continuous"))
                                                + QStringLiteral("Orbel PDF Reader/"));
    ASSERT_TRUE(PlistTool::write(
        layoutFile(), QStringLiteral("{'HKEY_LOCAL_MACHINE.SOFTWARE.Orbel Software.Orbel PDF Reader.bContinue': '0'}")));
    EXPECT_EQ(UpdaterApp::GetAppDateRootPath(), sandbox.dataRoot(QStringLiteral("Classic")));
    EXPECT_EQ(UpdaterApp::GetAppDatePath(), sandbox.dataRoot(QStringLiteral("Classic"))
                                                + QStringLiteral("Orbel PDF Reader/"));
    // Nothing is made on disk.
    EXPECT_FALSE(QFileInfo::exists(sandbox.dataRoot(QStringLiteral("Classic"))));
    EXPECT_EQ(UpdaterApp::GetCurrentUserPlist(), sandbox.userPlist().toStdString());
}

TEST_F(UpdaterAppTest, MajorVersion)
{
    const struct
    {
        const char *version;
        const char *major;
    } cases[] = {{"12.1.0.1234", "12.1"}, {"12.1", ""}, {"12..3", "12."}, {"", ""}, {"12.1.0", "12.1"},
                 {"...", "."}};
    for (const auto &c : cases) {
        CSetup_CommandLine commandLine;
        commandLine.ProcessCmdLine(QStringLiteral("-version ") + QLatin1String(c.version));
        UpdaterApp app(&commandLine);
        EXPECT_EQ(app.GetBigVersioin(), QLatin1String(c.major)) << c.version;
    }
}

TEST_F(UpdaterAppTest, ReaderWindowCentre)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    const struct
    {
        const char *entries;
        QPoint centre;
    } cases[] = {
        {"'Window Position': '@Point(100 200)', 'Window Size': '@Size(800 600)'", QPoint(499, 499)},
        {"'Window Position': '@Point(-5 -5)', 'Window Size': '@Size(2 2)'", QPoint(-4, -4)},
        {"'Window Position': '@Point(100 0)'", QPoint(99, -1)},
        {"'Window Position': '@Point(0 0)', 'Window Size': '@Size(800 600)'", screen},
        {"'Window Position': '@Point(-10 -10)', 'Window Size': '@Size(21 21)'", screen},
        {"'Window Size': '@Size(800 600)'", screen},
    };
    QStringList values;
    for (const auto &c : cases)
        values << QStringLiteral("{%1}").arg(c.entries);
    const QList<QByteArray> files = PlistTool::make(values);
    for (const auto &c : cases) {
        ASSERT_TRUE(PlistTool::put(sandbox.userPlist(), files.at(int(&c - cases))));
        EXPECT_EQ(UpdaterApp::GetMainAppCenterPos(), c.centre) << c.entries;
    }
    QFile::remove(sandbox.userPlist());
    EXPECT_EQ(UpdaterApp::GetMainAppCenterPos(), screen);
}

TEST_F(UpdaterAppTest, HardwareAddressesLeaveOutEmptyAndVirtualOnes)
{
    EXPECT_EQ(UpdaterApp::FormatMacAddress({QStringLiteral("00:00:00:00:00:00"), QStringLiteral("AA:BB:CC:DD:EE:0F"),
                                            QString(), QStringLiteral("00:50:56:C0:00:01"),
                                            QStringLiteral("00:50:56:C0:00:08"), QStringLiteral("00:50:56:c0:00:01"),
                                            QStringLiteral("00:50:56:C0:00:02")},
                                           QStringLiteral("host")),
              "AA-BB-CC-DD-EE-0F|00-50-56-c0-00-01|00-50-56-C0-00-02|host");
    EXPECT_EQ(UpdaterApp::FormatMacAddress({QStringLiteral("00:00:00:00:00:00")}, QStringLiteral("host")), "host");
    const std::string real = UpdaterApp::GetMacAddress();
    const std::string host = QHostInfo::localHostName().toStdString();
    ASSERT_GE(real.size(), host.size());
    EXPECT_EQ(real.substr(real.size() - host.size()), host);
    EXPECT_EQ(real.find("00-00-00-00-00-00"), std::string::npos);
}

// The package type decides the language table; the updater shows it by the
// translation file it looks for ("qm path:"), or by looking for none.
TEST_F(UpdaterAppTest, PackageTypeFromEitherResourcesFolder)
{
    const QString own = QFileInfo(sandbox.updaterExecutable()).path() + QStringLiteral("/../Resources/packagetype.xml");
    const QString reader = sandbox.readerBundle() + QStringLiteral("/Contents/Resources/packagetype.xml");
    auto packageFile = [](const char *type) {
        return QByteArray("<?xml version=\"1.0\"?>\n<package name=\"") + type + "\"/>\n";
    };
    const struct
    {
        QByteArray ownFile; // empty: none
        QByteArray readerFile;
        int language;
        const char *code; // null: no translation file looked for
    } cases[] = {
        {{}, {}, 59, "ja-JP"},
        {packageFile("zh-CN"), {}, 59, nullptr},
        {packageFile("zh-CN"), {}, 25, "zh-CN"},
        {{}, packageFile("ja-JP"), 59, "ja-JP"},
        {{}, packageFile("ja-JP"), 25, nullptr},
        {packageFile("zh-CN"), packageFile("ja-JP"), 59, nullptr},
        // A broken first file is not passed over for the second: no type, the general table.
        {QByteArray("<package name="), packageFile("zh-CN"), 59, "ja-JP"},
        {QByteArray("<package/>"), packageFile("zh-CN"), 42, "de-DE"},
        {packageFile("zh-cn"), {}, 42, "de-DE"},
    };
    sandbox.installUpdater();
    QStringList values;
    for (const auto &c : cases)
        values << QStringLiteral("{'Preferences.Languages.nChooseLan': %1}").arg(c.language);
    const QList<QByteArray> files = PlistTool::make(values);
    for (const auto &c : cases) {
        QFile::remove(own);
        QFile::remove(reader);
        if (!c.ownFile.isEmpty()) {
            ASSERT_TRUE(sandbox.writeFile(own, c.ownFile));
        }
        if (!c.readerFile.isEmpty()) {
            ASSERT_TRUE(sandbox.writeFile(reader, c.readerFile));
        }
        ASSERT_TRUE(PlistTool::put(sandbox.userPlist(), files.at(int(&c - cases))));
        const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet")});
        ASSERT_TRUE(run.finished);
        const QString label = QString::fromLatin1(c.ownFile) + QLatin1Char('|') + QString::fromLatin1(c.readerFile)
                              + QLatin1Char('|') + QString::number(c.language);
        if (c.code) {
            const QString expected = QStringLiteral("/lang/%1/leafviewer_%1.qm").arg(QLatin1String(c.code));
            EXPECT_TRUE(run.err.contains(expected)) << label.toStdString() << "\n" << run.err.toStdString();
        } else {
            EXPECT_FALSE(run.err.contains(QStringLiteral("qm path:"))) << label.toStdString();
        }
    }
}

// The clearing of the unpack folders at a run's start and between downloads:
// a folder another live run holds stays, whatever that run's temporary folder;
// what a run that ended left goes, its lock included; a package named stays
// reachable as named, and the log says where it lies. Nothing another run or a
// link puts in a lock's place keeps a folder, and no wait on another run
// holds the window for long.
class UnpackFolders : public UnpackFoldersFixture
{
};

TEST_F(UnpackFolders, OnlyFoldersNoLiveRunHoldsAreCleared)
{
    const QString byChild = root() + QStringLiteral("/100");
    const QString byThisProcess = root() + QStringLiteral("/200");
    const QString byDeadRun = root() + QStringLiteral("/300");
    const QString unlocked = root() + QStringLiteral("/400");
    // Only the lock a run makes beside its folder counts: a file inside the
    // folder (a package's entry, where an earlier version kept its lock) keeps
    // nothing, held or not.
    const QString heldInside = root() + QStringLiteral("/500");
    for (const QString &folder : {byChild, byThisProcess, byDeadRun, unlocked, heldInside})
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/1/Setup.xml"), "<setup/>"));
    ASSERT_TRUE(sandbox.writeFile(unlocked + QStringLiteral("/.unpack.lock"), "1\n"));
    LockHolder child(UpdaterApp::UnpackFolderLock(byChild));
    ASSERT_TRUE(child.holds());
    LockHolder inside(heldInside + QStringLiteral("/.unpack.lock"));
    ASSERT_TRUE(inside.holds());
    FileLock mine(UpdaterApp::UnpackFolderLock(byThisProcess));
    ASSERT_TRUE(mine.tryLock());
    {
        LockHolder dead(UpdaterApp::UnpackFolderLock(byDeadRun));
        ASSERT_TRUE(dead.holds());
    }
    ASSERT_TRUE(QFileInfo::exists(UpdaterApp::UnpackFolderLock(byDeadRun)));

    UpdaterApp::ClearUnpackFolders({});

    for (const QString &folder : {byChild, byThisProcess}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/1/Setup.xml")));
        EXPECT_TRUE(FileLock::isHeld(UpdaterApp::UnpackFolderLock(folder)));
        EXPECT_TRUE(log().contains(
            QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays").arg(folder)))
            << log().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(byDeadRun));
    EXPECT_FALSE(QFileInfo::exists(unlocked));
    EXPECT_FALSE(QFileInfo::exists(heldInside)) << log().toStdString();
    EXPECT_FALSE(log().contains(heldInside)) << log().toStdString();

    // Once their runs have ended, the next clearing takes them too.
    child.end();
    inside.end();
    mine.unlock();
    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo::exists(root())) << QDir(root()).entryList().join(QLatin1Char(' ')).toStdString();
}

// A run holds the folders it makes, for other runs to see, and lets them go at
// its own next clearing: by then it is done with them.
TEST_F(UnpackFolders, ARunHoldsItsFoldersUntilItClearsAgain)
{
    const QString first = UpdaterApp::NewUnpackFolder();
    ASSERT_TRUE(QFileInfo(first).isDir()) << first.toStdString();
    EXPECT_TRUE(FileLock::isHeld(UpdaterApp::UnpackFolderLock(first)));
    ASSERT_TRUE(sandbox.writeFile(first + QStringLiteral("/Setup.xml"), "<setup/>"));
    const QString second = UpdaterApp::NewUnpackFolder();
    EXPECT_NE(second, first);
    EXPECT_TRUE(FileLock::isHeld(UpdaterApp::UnpackFolderLock(second)));

    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo::exists(root())) << QDir(root()).entryList().join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("in use"))) << log().toStdString();
    // Nor is the turn the runs take to clear left behind.
    EXPECT_EQ(QDir(QFileInfo(root()).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Every name a new folder may take is taken (by other runs' folders, or by
// anything else standing there): no folder is handed out, not even one of
// theirs to unpack into, and the log says why.
TEST_F(UnpackFolders, NoFolderIsHandedOutWhenEveryNameIsTaken)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The hundred names a making tries, with minutes to spare for the clock that
    // goes on while a loaded machine makes them.
    for (qint64 second = now - 5; second < now + 100 + kHangGuardMs / 1000; ++second)
        ASSERT_TRUE(QDir().mkpath(root() + QLatin1Char('/') + QString::number(second)));
    const QStringList before = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    EXPECT_EQ(UpdaterApp::NewUnpackFolder(), QString());
    EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(log().contains(QStringLiteral("No unpack folder could be made in %1").arg(root()))) << log().toStdString();
}

// The system fails the making, short of descriptors at every limit from none
// spare to enough, or of inodes on a small file system holding the updater's
// folder at every count from one to enough: whenever no folder is handed out,
// the line that says so gives the system's reason.
TEST_F(UnpackFolders, NoFolderMadeSaysTheSystemsReason)
{
    static QStringList lines;
    const auto collect = [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; };
    // Whether a making that handed out nothing said why, in words holding `reason`.
    const auto saidWhy = [this](const QString &made, const QString &reason) {
        if (!made.isEmpty())
            return true;
        for (const QString &line : qAsConst(lines)) {
            if (line.startsWith(QStringLiteral("No unpack folder could be made in %1: ").arg(root())))
                return line.contains(reason);
        }
        return false;
    };
    runInFreshProcess([&] {
        struct rlimit was = {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
        // Once with every descriptor it needs first: a sanitized build checks a
        // type the first time it meets it, and needs descriptors for that. The
        // lines are read from the debug output: no settings are read for a log.
        ASSERT_TRUE(QFile::remove(sandbox.userPlist()));
        EXPECT_FALSE(UpdaterApp::NewUnpackFolder().isEmpty());
        UpdaterApp::ClearUnpackFolders({});
        int failed = 0;
        for (int spare = 0; spare < 16; ++spare) {
            SCOPED_TRACE(spare);
            lines.clear();
            const int before = UsedUpDescriptors::openNow();
            struct rlimit low = was;
            low.rlim_cur = rlim_t(before + spare);
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
            const QtMessageHandler handler = qInstallMessageHandler(collect);
            const QString made = UpdaterApp::NewUnpackFolder();
            qInstallMessageHandler(handler);
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &was), 0);
            failed += made.isEmpty();
            EXPECT_TRUE(saidWhy(made, QString::fromLocal8Bit(std::strerror(EMFILE)))) << lines.join('\n').toStdString();
            UpdaterApp::ClearUnpackFolders({});
        }
        EXPECT_GT(failed, 0);
    });
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser mounts a small file system";
    runInFreshProcess([&] {
        const QString updater = sandbox.dataRoot() + QStringLiteral("updater");
        ASSERT_TRUE(QDir().mkpath(updater));
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        int failed = 0;
        for (int inodes = 1; inodes < 6; ++inodes) {
            SCOPED_TRACE(inodes);
            lines.clear();
            const QByteArray options = "mode=0700,size=1m,nr_inodes=" + QByteArray::number(inodes);
            ASSERT_EQ(::mount("orbel-test", QFile::encodeName(updater).constData(), "tmpfs", 0, options.constData()), 0)
                << std::strerror(errno);
            const QtMessageHandler handler = qInstallMessageHandler(collect);
            const QString made = UpdaterApp::NewUnpackFolder();
            qInstallMessageHandler(handler);
            failed += made.isEmpty();
            EXPECT_TRUE(saidWhy(made, QString::fromLocal8Bit(std::strerror(ENOSPC)))) << lines.join('\n').toStdString();
            UpdaterApp::ClearUnpackFolders({});
            ASSERT_EQ(::umount2(QFile::encodeName(updater).constData(), MNT_DETACH), 0);
        }
        EXPECT_GT(failed, 0);
    });
}

// The unpack root replaced by a link to another folder, and the install mode
// named a package through it: the link stays while a run names the package, and
// goes with the next that does not; the package itself never goes.
TEST_F(UnpackFolders, APackageNamedThroughARootThatIsALinkStaysReachable)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString real = outside + QStringLiteral("/Signature_3.2.0.0.ozip");
    ASSERT_TRUE(sandbox.writeFile(real, "package"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(root()).path()));
    ASSERT_TRUE(QFile::link(outside, root()));
    const QString named = root() + QStringLiteral("/Signature_3.2.0.0.ozip");

    UpdaterApp::ClearUnpackFolders({named});
    EXPECT_TRUE(QFileInfo(root()).isSymLink());
    EXPECT_EQ(sandbox.readFile(named), QByteArray("package"));
    EXPECT_TRUE(log().contains(QStringLiteral("The package %1 is reached through the unpack folder %2, a link to %3, "
                                              "and lies in %4: the link was kept")
                                   .arg(named, root(), outside, QFileInfo(real).canonicalFilePath())))
        << log().toStdString();

    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo(root()).isSymLink());
    EXPECT_EQ(sandbox.readFile(real), QByteArray("package"));
}

// Another run clearing at the same time (or hanging, or stopped, while it
// clears) holds the turn: this run's clearing waits briefly, then leaves the
// folders for the next one and says so; a making needs no turn and never waits.
TEST_F(UnpackFolders, AnotherRunsClearingIsNotWaitedForLong)
{
    const QString leftover = root() + QStringLiteral("/100/1/Setup.xml");
    ASSERT_TRUE(sandbox.writeFile(leftover, "<setup/>"));
    LockHolder clearing(turnFile());
    ASSERT_TRUE(clearing.holds());

    sandbox.setEnv("ORBEL_UPDATER_WAITS", "UnpackTurn=50");
    UpdaterApp::ClearUnpackFolders({});
    EXPECT_TRUE(QFileInfo::exists(leftover));
    EXPECT_TRUE(log().contains(QStringLiteral("The unpack folder %1 was not emptied: another run of the updater is "
                                              "emptying it")
                                   .arg(root())))
        << log().toStdString();

    // A making that waited for the turn would wait ten minutes.
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "UnpackTurn=600000");
    std::future<QString> making = std::async(std::launch::async, [] { return UpdaterApp::NewUnpackFolder(); });
    const bool made = making.wait_for(std::chrono::milliseconds(kHangGuardMs)) == std::future_status::ready;
    if (!made)
        clearing.end(); // lets the making end, and the test with it
    const QString folder = making.get();
    EXPECT_TRUE(made);
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(FileLock::isHeld(UpdaterApp::UnpackFolderLock(folder)));

    clearing.end();
    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo::exists(root())) << QDir(root()).entryList().join(QLatin1Char(' ')).toStdString();
}

// Another run's clearing that ends within the wait gives this run its turn: the
// clearing waits for it, then empties the folders as if it had come first.
TEST_F(UnpackFolders, AnotherRunsClearingThatEndsWithinTheWaitIsWaitedFor)
{
    const QString leftover = root() + QStringLiteral("/100/1/Setup.xml");
    ASSERT_TRUE(sandbox.writeFile(leftover, "<setup/>"));
    LockHolder clearing(turnFile());
    ASSERT_TRUE(clearing.holds());
    // A try of the turn that fails closes the turn's file, which nothing else
    // opens meanwhile: the other run lets go once this one has found it taken.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(turnFile()).constData(), IN_CLOSE), 0);

    sandbox.setEnv("ORBEL_UPDATER_WAITS", "UnpackTurn=" + QByteArray::number(kHangGuardMs));
    std::future<void> clearingHere = std::async(std::launch::async, [] { UpdaterApp::ClearUnpackFolders({}); });
    pollfd closed = {watch, POLLIN, 0};
    const bool tried = ::poll(&closed, 1, kHangGuardMs) == 1;
    clearing.end();
    clearingHere.get();
    ::close(watch);
    EXPECT_TRUE(tried) << "the clearing never asked for the turn";
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(log().contains(QStringLiteral("was not emptied"))) << log().toStdString();
}

// What stands in the place of the turn's lock or of a folder's lock is none
// that a run holds: it goes (a link alone, never what it leads to), the log
// names it, and the clearing goes on as if it had never been there. A FIFO left
// in a folder goes too, named in the log.
TEST_F(UnpackFolders, WhatStandsInALocksPlaceIsNamedRemovedAndTheFolderCleared)
{
    const QString folder = root() + QStringLiteral("/100");
    const QString target = sandbox.base() + QStringLiteral("/outside/target");
    const QString nowhere = sandbox.base() + QStringLiteral("/outside/nowhere");
    const QString pipe = folder + QStringLiteral("/1/pipe");
    QLocalServer socket;
    auto link = [](const QString &to) { return [to](const QString &lock) { return QFile::link(to, lock); }; };
    auto fifo = [](const QString &lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0644) == 0; };
    auto folderWithin = [&](const QString &lock) { return sandbox.writeFile(lock + QStringLiteral("/x"), "x"); };
    const struct
    {
        const char *what;
        QString lockFile;
        std::function<bool(const QString &)> lay;
        QString was;
    } cases[] = {
        {"turn: a link to a file", turnFile(), link(target), QStringLiteral("a link to ") + target},
        {"turn: a link to nothing", turnFile(), link(nowhere),
         QStringLiteral("a link to %1, which does not exist").arg(nowhere)},
        {"turn: a folder", turnFile(), folderWithin, QStringLiteral("a folder")},
        {"turn: a FIFO", turnFile(), fifo, QStringLiteral("a FIFO")},
        {"folder's: a link to a file", UpdaterApp::UnpackFolderLock(folder), link(target),
         QStringLiteral("a link to ") + target},
        {"folder's: a link to nothing", UpdaterApp::UnpackFolderLock(folder), link(nowhere),
         QStringLiteral("a link to %1, which does not exist").arg(nowhere)},
        {"folder's: a folder", UpdaterApp::UnpackFolderLock(folder), folderWithin, QStringLiteral("a folder")},
        {"folder's: a FIFO", UpdaterApp::UnpackFolderLock(folder), fifo, QStringLiteral("a FIFO")},
        {"folder's: a socket", UpdaterApp::UnpackFolderLock(folder),
         [&](const QString &lock) { return socket.listen(lock); }, QStringLiteral("a socket")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        socket.close();
        FolderRemoval::removeEntry(root());
        FolderRemoval::removeEntry(turnFile());
        QFile::remove(sandbox.logFile());
        ASSERT_TRUE(sandbox.writeFile(target, "theirs"));
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/1/Setup.xml"), "<setup/>"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        ASSERT_TRUE(c.lay(c.lockFile));

        UpdaterApp::ClearUnpackFolders({});
        EXPECT_FALSE(QFileInfo::exists(root())) << QDir(root()).entryList().join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.lockFile) || QFileInfo(c.lockFile).isSymLink());
        EXPECT_EQ(sandbox.readFile(target), QByteArray("theirs"));
        EXPECT_FALSE(QFileInfo::exists(nowhere));
        EXPECT_TRUE(log().contains(QStringLiteral("The lock file %1 was %2, which no run of the updater holds: it was "
                                                  "removed")
                                       .arg(c.lockFile, c.was)))
            << log().toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("Removed %1, a FIFO").arg(pipe))) << log().toStdString();
    }
}

// A name in a lock's place, or in an old unpack folder, that is another file's
// too (a hard link), or a file that cannot be opened for writing (a running
// program's, by the superuser either), that nobody holds: the name goes, and
// the file keeps its permissions and its bytes.
TEST_F(UnpackFolders, AnotherFilesNameIsRemovedAndTheFileLeftAsItIs)
{
    const QString folder = root() + QStringLiteral("/100");
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString theirs = outside + QStringLiteral("/theirs.txt");
    const QString program = outside + QStringLiteral("/program");
    ASSERT_TRUE(sandbox.writeFile(theirs, "theirs"));
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0400), 0);
    RunningProgram running(program, 0500);
    ASSERT_TRUE(running.runs());
    auto modeOf = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList makingsLocks; // a few seconds to spare, for the clock that goes on
    for (qint64 second = now; second < now + 4; ++second)
        makingsLocks << UpdaterApp::UnpackFolderLock(root() + QLatin1Char('/') + QString::number(second));
    const struct
    {
        const char *what;
        QStringList places;
        QString file;
        bool making; // the making of a folder, not a clearing
    } cases[] = {
        {"in an old unpack folder: a file", {folder + QStringLiteral("/1/theirs.txt")}, theirs, false},
        {"a folder's lock: a running program", {UpdaterApp::UnpackFolderLock(folder)}, program, false},
        {"the turn: a running program", {turnFile()}, program, false},
        {"the making's next locks: a running program", makingsLocks, program, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FolderRemoval::removeEntry(root());
        FolderRemoval::removeEntry(turnFile());
        QFile::remove(sandbox.logFile());
        const unsigned mode = modeOf(c.file);
        const QByteArray bytes = sandbox.readFile(c.file);
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/1/Setup.xml"), "<setup/>"));
        for (const QString &place : c.places)
            ASSERT_EQ(::link(QFile::encodeName(c.file).constData(), QFile::encodeName(place).constData()), 0);

        if (c.making) {
            const QString made = UpdaterApp::NewUnpackFolder();
            EXPECT_TRUE(QFileInfo(made).isDir()) << log().toStdString();
            EXPECT_TRUE(FileLock::isHeld(UpdaterApp::UnpackFolderLock(made)));
            UpdaterApp::ClearUnpackFolders({});
        } else {
            UpdaterApp::ClearUnpackFolders({});
            EXPECT_FALSE(QFileInfo::exists(root())) << log().toStdString();
        }
        EXPECT_EQ(modeOf(c.file), mode);
        EXPECT_EQ(sandbox.readFile(c.file), bytes);
        if (c.places.first() != folder + QStringLiteral("/1/theirs.txt")) {
            EXPECT_TRUE(log().contains(QStringLiteral("The lock file %1 was a file that ").arg(c.places.first())))
                << log().toStdString();
        }
    }
}

// Another process renames a folder the clearing walks and puts a link to
// another folder in its place: nothing behind the link is removed. The walk
// goes on in the folder it opened, and the name it cannot remove at the end is
// said in the log.
TEST_F(UnpackFolders, AFolderSwappedForALinkWhileItIsClearedLeadsNowhere)
{
    const QString victim = sandbox.base() + QStringLiteral("/victim");
    const struct
    {
        const char *what;
        QString swapped;
        QStringList named;
        bool removedAtTheEnd; // the clearing removes the swapped folder once empty
    } cases[] = {
        {"a folder being removed", root() + QStringLiteral("/100"), {}, true},
        {"a folder inside it", root() + QStringLiteral("/100/sub"), {}, true},
        {"the unpack root", root(), {}, true},
        {"a folder emptied around a named package", root() + QStringLiteral("/100"),
         {root() + QStringLiteral("/100/keep/Kept.ozip")}, false},
    };
    struct HookReset
    {
        ~HookReset() { FolderRemoval::setEntryHook(nullptr); }
    } hookReset;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FolderRemoval::setEntryHook(nullptr);
        for (const QString &gone : {root(), root() + QStringLiteral(".moved"), victim})
            FolderRemoval::removeEntry(gone);
        QFile::remove(sandbox.logFile());
        for (const char *file : {"/100/a.txt", "/100/b.txt", "/100/c.txt", "/100/sub/d.txt", "/100/sub/e.txt",
                                 "/100/sub/f.txt", "/100/keep/Kept.ozip", "/200/g.txt", "/200/h.txt"})
            ASSERT_TRUE(sandbox.writeFile(root() + QLatin1String(file), "old"));
        // The folder the link leads to holds the same names as the one it replaces.
        QStringList theirs;
        QDirIterator it(c.swapped, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            theirs << victim + it.next().mid(c.swapped.size());
            ASSERT_TRUE(sandbox.writeFile(theirs.last(), "theirs"));
        }
        bool swapped = false;
        FolderRemoval::setEntryHook([&](const QString &walked) {
            if (swapped || walked != c.swapped)
                return;
            swapped = QDir().rename(c.swapped, c.swapped + QStringLiteral(".moved")) && QFile::link(victim, c.swapped);
        });

        UpdaterApp::ClearUnpackFolders(c.named);
        FolderRemoval::setEntryHook(nullptr);
        ASSERT_TRUE(swapped);
        for (const QString &file : theirs)
            EXPECT_EQ(sandbox.readFile(file), QByteArray("theirs")) << file.toStdString();
        EXPECT_TRUE(QFileInfo(c.swapped).isSymLink());
        if (c.removedAtTheEnd) {
            EXPECT_TRUE(log().contains(QStringLiteral("Could not remove %1: Not a directory").arg(c.swapped)))
                << log().toStdString();
        }
    }
}

// A link swapped in between a look and the act it guards: the root for a link
// to V as the run's folder is made in it, and a folder emptied around a named
// package for a link to V as the clearing opens it. Each is reached through
// the folder opened before, never by its path again: V is untouched.
TEST_F(UnpackFolders, ALinkSwappedInBetweenALookAndTheActLeadsNowhere)
{
    struct HookReset
    {
        ~HookReset() { OpenFolder::setStepHook(nullptr); }
    } hookReset;
    const QString v = sandbox.base() + QStringLiteral("/V");
    ASSERT_TRUE(sandbox.writeFile(v + QStringLiteral("/theirs.txt"), "theirs"));
    ASSERT_TRUE(QDir().mkpath(root()));

    bool swapped = false;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        bool number = false;
        name.toLongLong(&number);
        if (!swapped && number)
            swapped = QDir().rename(root(), root() + QStringLiteral(".moved")) && QFile::link(v, root());
    });
    const QString folder = UpdaterApp::NewUnpackFolder();
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_EQ(QDir(v).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("theirs.txt")});
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral(".moved/") + QFileInfo(folder).fileName()).isDir());
    EXPECT_FALSE(UpdaterApp::HeldUnpackFolder(folder).atItsPath());
    UpdaterApp::ClearUnpackFolders({});
    QFile::remove(root());
    QDir(root() + QStringLiteral(".moved")).removeRecursively();

    const QString kept = root() + QStringLiteral("/100/keep/Kept.ozip");
    ASSERT_TRUE(sandbox.writeFile(kept, "kept"));
    ASSERT_TRUE(sandbox.writeFile(root() + QStringLiteral("/100/old.txt"), "old"));
    ASSERT_TRUE(sandbox.writeFile(v + QStringLiteral("/keep/Kept.ozip"), "theirs"));
    swapped = false;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (!swapped && name == "100")
            swapped = QDir().rename(root() + QStringLiteral("/100"), root() + QStringLiteral("/100.moved"))
                      && QFile::link(v, root() + QStringLiteral("/100"));
    });
    UpdaterApp::ClearUnpackFolders({kept});
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(sandbox.readFile(v + QStringLiteral("/theirs.txt")), QByteArray("theirs"));
    EXPECT_EQ(sandbox.readFile(v + QStringLiteral("/keep/Kept.ozip")), QByteArray("theirs"));
}

// The data folder swapped for a link once the clearing has opened the folders
// below it: the unpack root is reached inside the updater's folder as opened,
// never by its path again, which now leads to a tree of the same names.
TEST_F(UnpackFolders, TheRootIsClearedInsideTheFolderOpenedBeforeIt)
{
    struct HookReset
    {
        ~HookReset() { OpenFolder::setStepHook(nullptr); }
    } hookReset;
    QString data = sandbox.dataRoot();
    data.chop(1);
    const QString v = sandbox.base() + QStringLiteral("/V");
    const QString theirs = v + QStringLiteral("/updater/uncompress/100/theirs.txt");
    ASSERT_TRUE(sandbox.writeFile(theirs, "theirs"));
    ASSERT_TRUE(sandbox.writeFile(root() + QStringLiteral("/100/old.txt"), "old"));
    bool swapped = false;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (!swapped && name == "updater")
            swapped = QDir().rename(data, data + QStringLiteral(".moved")) && QFile::link(v, data);
    });
    UpdaterApp::ClearUnpackFolders({});
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(sandbox.readFile(theirs), QByteArray("theirs"));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral(".moved/updater/uncompress")));
    ASSERT_TRUE(QFile::remove(data));
    ASSERT_TRUE(QDir().rename(data + QStringLiteral(".moved"), data));
}

// The updater's own folder replaced by a link to a folder of this user, or
// given to another user: the clearing empties nothing behind it, no unpack
// folder is made there, and the log says why.
TEST_F(UnpackFolders, AnUpdaterFolderThatIsALinkOrAnotherUsersIsNotUsed)
{
    const QString updater = sandbox.dataRoot() + QStringLiteral("updater");
    const QString w = sandbox.base() + QStringLiteral("/W");
    const bool asRoot = ::geteuid() == 0;
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "another user's folder");
        if (!link && !asRoot)
            continue; // only the superuser can give a folder away
        QFile::remove(updater);
        QDir(updater).removeRecursively();
        QDir(w).removeRecursively();
        const QString folder = link ? w : updater;
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/uncompress/100/1/Setup.xml"), "<setup/>"));
        if (link) {
            ASSERT_TRUE(QFile::link(w, updater));
        } else {
            ASSERT_EQ(::chown(QFile::encodeName(updater).constData(), 1, 1), 0);
        }

        UpdaterApp::ClearUnpackFolders({});
        EXPECT_TRUE(UpdaterApp::NewUnpackFolder().isEmpty());
        UpdaterApp::ClearUnpackFolders({});
        EXPECT_EQ(sandbox.readFile(folder + QStringLiteral("/uncompress/100/1/Setup.xml")), QByteArray("<setup/>"));
        EXPECT_EQ(QDir(folder + QStringLiteral("/uncompress")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("100")});
        EXPECT_TRUE(log().contains(link ? updater + QStringLiteral(" is a link, not the updater's own folder: it is not used")
                                        : updater + QStringLiteral(" belongs to another user (uid 1): it is not used")))
            << log().toStdString();
    }
}

// Another user's file where an earlier version of the updater kept its lock
// (in the folder), held or not, keeps no folder: only this user's runs count.
TEST_F(UnpackFolders, AnotherUsersLockInAFolderKeepsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    const QString folder = root() + QStringLiteral("/500");
    ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/1/Setup.xml"), "<setup/>"));
    const QString lock = folder + QStringLiteral("/.unpack.lock");
    ASSERT_TRUE(sandbox.writeFile(lock, ""));
    ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 12345, 12345), 0);
    LockHolder theirs(lock);
    ASSERT_TRUE(theirs.holds());

    UpdaterApp::ClearUnpackFolders({});
    EXPECT_FALSE(QFileInfo::exists(folder)) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("in use"))) << log().toStdString();
}

// A link to nothing at a folder's name takes the name as anything else
// standing there does: the making goes on to a later name and makes a folder.
TEST_F(UnpackFolders, ALinkToNothingAtAFoldersNameIsPassedOver)
{
    const QString nowhere = sandbox.base() + QStringLiteral("/nowhere");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(QDir().mkpath(root()));
    for (qint64 second = now - 5; second <= now + 5; ++second) {
        ASSERT_TRUE(QFile::link(nowhere + QLatin1Char('/') + QString::number(second),
                                root() + QLatin1Char('/') + QString::number(second)));
    }

    const QString folder = UpdaterApp::NewUnpackFolder();
    ASSERT_FALSE(folder.isEmpty()) << log().toStdString();
    EXPECT_GT(QFileInfo(folder).fileName().toLongLong(), now + 5);
    EXPECT_TRUE(QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// What a named path passes stays, the unpack root included: a name that leaves
// the root again ("uncompress/../x.ozip") still opens after the clearing,
// whether the root is a folder or a link, and nothing behind a link is
// touched. A link that only leads onto a named path's way is no part of it,
// and goes.
TEST_F(UnpackFolders, WhatANamedPathPassesStaysTheRootIncluded)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString updater = QFileInfo(root()).path();
    const struct
    {
        const char *what;
        bool linkedRoot; // the unpack root a link to outside
        QString named;
        QString lies;
        QStringList stays;
        QStringList goes;
    } cases[] = {
        {"out of a root that is a folder", false, root() + QStringLiteral("/../Up.ozip"),
         updater + QStringLiteral("/Up.ozip"), {root()},
         {root() + QStringLiteral("/100"), root() + QStringLiteral("/junk.txt")}},
        {"out of a root that is a link", true, root() + QStringLiteral("/../Up.ozip"),
         sandbox.base() + QStringLiteral("/Up.ozip"),
         {root(), outside + QStringLiteral("/100/1/Setup.xml"), outside + QStringLiteral("/junk.txt")}, {}},
        {"a link off the way that leads onto it", false, root() + QStringLiteral("/100/1/Kept.ozip"),
         root() + QStringLiteral("/100/1/Kept.ozip"), {},
         {root() + QStringLiteral("/onto"), root() + QStringLiteral("/ontoPackage"),
          root() + QStringLiteral("/100/1/Setup.xml")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &gone : {root(), outside, c.lies})
            FolderRemoval::removeEntry(gone);
        const QString behind = c.linkedRoot ? outside : root();
        ASSERT_TRUE(QDir().mkpath(updater));
        if (c.linkedRoot) {
            ASSERT_TRUE(QFile::link(outside, root()));
        }
        ASSERT_TRUE(sandbox.writeFile(behind + QStringLiteral("/100/1/Setup.xml"), "<setup/>"));
        ASSERT_TRUE(sandbox.writeFile(behind + QStringLiteral("/junk.txt"), "junk"));
        ASSERT_TRUE(QFile::link(behind + QStringLiteral("/100/1"), behind + QStringLiteral("/onto")));
        ASSERT_TRUE(sandbox.writeFile(c.lies, "package"));
        ASSERT_TRUE(QFile::link(c.lies, behind + QStringLiteral("/ontoPackage")));
        ASSERT_EQ(sandbox.readFile(c.named), QByteArray("package"));

        UpdaterApp::ClearUnpackFolders({c.named});
        EXPECT_EQ(sandbox.readFile(c.named), QByteArray("package"));
        for (const QString &path : c.stays)
            EXPECT_TRUE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();
        for (const QString &path : c.goes)
            EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();

        // The next run that does not name it leaves nothing of the root.
        UpdaterApp::ClearUnpackFolders({});
        EXPECT_FALSE(QFileInfo::exists(root()) || QFileInfo(root()).isSymLink());
        if (!c.lies.startsWith(root())) {
            EXPECT_EQ(sandbox.readFile(c.lies), QByteArray("package"));
        }
    }
}

// A named package stays reachable as it was named, also through a folder or a
// link in the unpack folder that a ".." then leaves: what lies on its way is
// compared by where it leads, not by the letters of the path.
TEST_F(UnpackFolders, NamedPackagesStayReachableThroughTheFoldersAndLinksTheirNamesPass)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString far = sandbox.base() + QStringLiteral("/far");
    const struct
    {
        const char *what;
        bool linkedRoot; // the unpack folder a link to outside
        QString named;   // under the unpack folder
        QString lies;    // where the package lies, under the sandbox
        QString passed;  // a folder or link it passes, under the unpack folder; a link when it leads to far
    } cases[] = {
        {"a folder before ..", false, QStringLiteral("1600/../Top.ozip"), QStringLiteral("/data/Top.ozip"),
         QStringLiteral("1600")},
        {"a link before ..", false, QStringLiteral("away/../Far.ozip"), QStringLiteral("/far/Far.ozip"),
         QStringLiteral("away")},
        {"a folder behind a linked unpack folder, before ..", true, QStringLiteral("1600/../Top.ozip"),
         QStringLiteral("/outside/Top.ozip"), QStringLiteral("1600")},
        {"a link behind a linked unpack folder, before ..", true, QStringLiteral("away/../Far.ozip"),
         QStringLiteral("/far/Far.ozip"), QStringLiteral("away")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FolderRemoval::removeEntry(root());
        FolderRemoval::removeEntry(outside);
        FolderRemoval::removeEntry(far);
        QFile::remove(sandbox.logFile());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(root()).path()));
        const QString behind = c.linkedRoot ? outside : root();
        ASSERT_TRUE(QDir().mkpath(behind));
        if (c.linkedRoot) {
            ASSERT_TRUE(QFile::link(outside, root()));
        }
        const QString lies = c.lies.startsWith(QLatin1String("/data/")) ? root() + c.lies.mid(5)
                                                                         : sandbox.base() + c.lies;
        ASSERT_TRUE(sandbox.writeFile(lies, "package"));
        if (c.passed == QLatin1String("away")) {
            ASSERT_TRUE(QDir().mkpath(far + QStringLiteral("/deep")));
            ASSERT_TRUE(QFile::link(far + QStringLiteral("/deep"), behind + QStringLiteral("/away")));
        } else {
            ASSERT_TRUE(sandbox.writeFile(behind + QLatin1Char('/') + c.passed + QStringLiteral("/junk.txt"), "x"));
        }
        const QString named = root() + QLatin1Char('/') + c.named;
        ASSERT_EQ(sandbox.readFile(named), QByteArray("package"));

        UpdaterApp::ClearUnpackFolders({named});
        EXPECT_EQ(sandbox.readFile(named), QByteArray("package"));
        EXPECT_TRUE(log().contains(QStringLiteral("The package %1 ").arg(named))) << log().toStdString();
        // Nothing else is left in a real unpack folder: the folder passed is emptied.
        if (!c.linkedRoot && c.passed == QLatin1String("1600")) {
            EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/1600/junk.txt")));
        }

        // The next run that does not name it leaves nothing of the road to it,
        // and never what lies behind a link.
        UpdaterApp::ClearUnpackFolders({});
        EXPECT_FALSE(QFileInfo::exists(root()) || QFileInfo(root()).isSymLink());
        if (!lies.startsWith(root())) {
            EXPECT_EQ(sandbox.readFile(lies), QByteArray("package"));
        }
    }
}

} // namespace
