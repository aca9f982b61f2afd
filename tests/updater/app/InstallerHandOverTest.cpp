// The Installer's hand-over through the executable, with another user (a
// stand-in acting with the same user id) swapping a folder he can write as the
// Installer starts: on the home's way, through an ACL entry, a group he holds
// outside /etc/group, or the folder holding the home.

#include "FakeInstaller.h"
#include "FreshProcess.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "OzipWriter.h"
#include "Sandbox.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kInstaller = "installer Good.pkg\n";

QByteArray goodPackage()
{
    return OzipWriter()
        .file("Setup.xml", "<setup><file name=\"Good.pkg\" parameter=\"\" iscommon=\"false\"/></setup>")
        .file("Good.pkg", kInstaller)
        .bytes();
}

// A group nobody has as his own or is listed in: the stand-in for one another
// user holds outside /etc/group (given by a directory service, or at login).
gid_t groupOfNobodyListed()
{
    for (gid_t gid = 40000;; ++gid) {
        bool someone = ::getgrgid(gid) != nullptr;
        ::setpwent();
        while (const struct passwd *user = ::getpwent())
            someone = someone || user->pw_gid == gid;
        ::endpwent();
        if (!someone)
            return gid;
    }
}

QString quotedForShell(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Puts at the Installer's path a script that first does what another user
// does as the Installer starts: `swap` (shell commands), after which a package
// handed over below `his` is his file. It then keeps what it finds at its
// package in `record` and runs the stand-in Installer on it.
bool installSwappingInstaller(const Sandbox &sandbox, const QString &swap, const QString &his, const QString &record)
{
    const QString target =
        sandbox.systemPath(QStringLiteral("/System/Library/CoreServices/Installer.app/Contents/MacOS/Installer"));
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "%1 || exit 3\n"
                                          "case \"$1\" in %2/*) printf 'his' > \"$1\" ;; esac\n"
                                          "/bin/cat \"$1\" > %3\n"
                                          "exec %4 \"$1\"\n")
                               .arg(swap, quotedForShell(his), quotedForShell(record),
                                    quotedForShell(QStringLiteral(ORBEL_TOOLS_DIR "/orbel_fake_installer")));
    return sandbox.writeFile(target, script.toUtf8())
           && QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The folder moved aside and a copy of it put in its place.
QString swapForCopy(const QString &folder)
{
    return QStringLiteral("/bin/mv %1 %2 && /bin/cp -a %2 %1")
        .arg(quotedForShell(folder), quotedForShell(folder + QStringLiteral(".moved")));
}

class InstallerHandOver : public SandboxTest
{
};

// (a) the home writable by another user through an ACL entry alone (its group
// nobody's), (b) .local writable by a group another user holds outside
// /etc/group, (c) the home in a folder another user can write, (d) the
// runtime folder named through a link in such a folder, repointed: each
// swapped as the Installer starts. The Installer reads the file the package
// unpacked, and the folder it was handed goes once it is done.
TEST_F(InstallerHandOver, AFolderAnotherUserSwapsAsTheInstallerStartsChangesNothing)
{
    const QString setfacl = QStringLiteral("/usr/bin/setfacl");
    ASSERT_TRUE(QFileInfo(setfacl).isExecutable()) << "the acl package (scripts/setup) gives setfacl";
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, goodPackage()));
    const QString record = sandbox.base() + QStringLiteral("/handed");
    const gid_t nobodysGroup = groupOfNobodyListed();
    const struct passwd *nobody = ::getpwnam("nobody");
    const QString other = QString::number(nobody ? nobody->pw_uid : 65534);

    struct Case
    {
        const char *what;
        // Lays out the case under its folder; returns the home, empty on a failure
        // (with skip set when the file system takes no ACL).
        std::function<QString(const QString &folder, bool *skip)> layOut;
    };
    // Only root gives a folder a group it is not in: another user's folders
    // keep the user's own group, which the ACL entry or the stand-in group
    // outsider opens all the same.
    const auto chownGroup = [](const QString &path, gid_t gid, mode_t mode) {
        return (::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), uid_t(-1), gid) == 0)
               && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
    };
    Case cases[] = {
        {"an ACL entry on the home", [&](const QString &folder, bool *skip) {
             const QString home = folder + QStringLiteral("/home");
             if (!QDir().mkpath(home) || !chownGroup(home, nobodysGroup, 0700))
                 return QString();
             QProcess acl;
             acl.start(setfacl, {QStringLiteral("-m"), QStringLiteral("u:%1:rwx").arg(other), home});
             acl.waitForFinished(kHangGuardMs);
             *skip = acl.exitCode() != 0 && acl.readAllStandardError().contains("Operation not supported");
             return acl.exitCode() == 0 ? home : QString();
         }},
        {"a group held outside /etc/group", [&](const QString &folder, bool *) {
             const QString home = folder + QStringLiteral("/home");
             return QDir().mkpath(home + QStringLiteral("/.local")) && chownGroup(home + QStringLiteral("/.local"),
                                                                                   nobodysGroup, 0775)
                        ? home
                        : QString();
         }},
        {"the home in a folder others can write", [&](const QString &folder, bool *) {
             const QString home = folder + QStringLiteral("/open/home");
             const QByteArray open = QFile::encodeName(folder + QStringLiteral("/open"));
             return QDir().mkpath(home) && ::chmod(open.constData(), 0777) == 0
                        ? home
                        : QString();
         }},
        {"the runtime folder named through a link in a folder others can write", [&](const QString &folder, bool *) {
             const QString home = folder + QStringLiteral("/home");
             const QString run = folder + QStringLiteral("/run");
             return QDir().mkpath(home) && QDir().mkpath(run) && QDir().mkpath(folder + QStringLiteral("/open"))
                        && ::chmod(QFile::encodeName(run).constData(), 0700) == 0
                        && ::chmod(QFile::encodeName(folder + QStringLiteral("/open")).constData(), 0777) == 0
                        && QFile::link(run, folder + QStringLiteral("/open/run"))
                        ? home
                        : QString();
         }},
    };
    int n = 0;
    bool noAcl = false;
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = sandbox.base() + QStringLiteral("/case%1").arg(++n);
        bool skip = false;
        const QString home = c.layOut(folder, &skip);
        if (skip) {
            noAcl = true;
            continue;
        }
        ASSERT_FALSE(home.isEmpty());
        QProcessEnvironment environment = sandbox.environment();
        environment.insert(QStringLiteral("HOME"), home);
        QString swap;
        QString his;
        QString stagedIn = sandbox.tmp();
        switch (n) {
        case 1:
            his = home + QStringLiteral("/.local");
            swap = swapForCopy(his);
            break;
        case 2:
            his = home + QStringLiteral("/.local/share");
            swap = swapForCopy(his);
            break;
        case 3:
            his = home;
            swap = swapForCopy(his);
            break;
        default: {
            his = folder + QStringLiteral("/open/run");
            stagedIn = folder + QStringLiteral("/run");
            const QString copy = folder + QStringLiteral("/open/run.his");
            swap = QStringLiteral("/bin/cp -a %1 %2 && /bin/ln -sfn %2 %3")
                       .arg(quotedForShell(stagedIn), quotedForShell(copy), quotedForShell(his));
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), his);
        }
        }
        ASSERT_TRUE(installSwappingInstaller(sandbox, swap, his, record));
        QFile::remove(record);
        QFile::remove(InstallHistory::path());

        auto process = startUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), package},
                                    environment);
        ASSERT_TRUE(process->waitForFinished(kHangGuardMs));
        const QString err = QString::fromUtf8(process->readAllStandardError());
        // The other user did swap the folder.
        ASSERT_TRUE(QFileInfo::exists(record)) << err.toStdString();
        EXPECT_EQ(sandbox.readFile(record), kInstaller) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("package installed: ") + package)) << err.toStdString();
        QVector<InstallReceipt> receipts;
        InstallHistory::read(receipts);
        EXPECT_EQ(receipts.size(), 1);
        const QString stage = stagedIn + QStringLiteral("/Orbel PDF Reader Install-%1").arg(::geteuid());
        EXPECT_TRUE(err.contains(QStringLiteral("excute shell: \"") + stage + QLatin1Char('/'))) << err.toStdString();
        EXPECT_TRUE(QDir(stage).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
    if (noAcl)
        GTEST_SKIP() << "the sandbox's file system takes no ACL entry: that case was not tried";
}

// The runtime folder on a file system of its own: the installer is copied
// there whole from the unpack folder; where that file system has no room for
// it, the temporary folder takes it. The Installer reads the bytes unpacked.
TEST_F(InstallerHandOver, AnInstallerIsCopiedToAnotherFileSystemOrPlacedWhereThereIsRoom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser mounts a file system";
    runInFreshProcess([this] {
        QByteArray bytes = "installer Big.pkg\n";
        bytes += QByteArray(256 * 1024, 'b');
        const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
        ASSERT_TRUE(sandbox.writeFile(package, OzipWriter()
                                                   .file("Setup.xml", "<setup><file name=\"Big.pkg\"/></setup>")
                                                   .file("Big.pkg", bytes)
                                                   .bytes()));
        const QString record = sandbox.base() + QStringLiteral("/handed");
        ASSERT_TRUE(installSwappingInstaller(sandbox, QStringLiteral(":"), sandbox.base() + QStringLiteral("/none"),
                                             record));
        const QString run = sandbox.base() + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(run));
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        QProcessEnvironment environment = sandbox.environment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        const struct
        {
            QByteArray size;
            QString stagedIn;
        } cases[] = {{"1m", run}, {"64k", sandbox.tmp()}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.size.constData());
            QFile::remove(record);
            QFile::remove(InstallHistory::path());
            ASSERT_EQ(::mount("orbel-test", QFile::encodeName(run).constData(), "tmpfs", 0,
                              ("mode=0700,size=" + c.size).constData()),
                      0)
                << std::strerror(errno);
            auto process = startUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), package},
                                        environment);
            ASSERT_TRUE(process->waitForFinished(kHangGuardMs));
            const QString err = QString::fromUtf8(process->readAllStandardError());
            EXPECT_TRUE(sandbox.readFile(record) == bytes) << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("excute shell: \"") + c.stagedIn
                                     + QStringLiteral("/Orbel PDF Reader Install-")))
                << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("package installed: ") + package)) << err.toStdString();
            ASSERT_EQ(::umount2(QFile::encodeName(run).constData(), MNT_DETACH), 0);
        }
    });
}

// With few descriptors left, from too few to unpack anything to enough for
// the whole road, every run ends, and one that installs nothing says the
// system's reason (no descriptor left): never that a descriptor is bad, and
// an Installer that is not started says why.
TEST_F(InstallerHandOver, EveryRunShortOfDescriptorsEndsAndSaysTheRealCause)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString prlimit = QStringLiteral("/usr/bin/prlimit");
    ASSERT_TRUE(QFileInfo(prlimit).isExecutable());
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, goodPackage()));
    const QString noDescriptor = QString::fromLocal8Bit(std::strerror(EMFILE));
    const QString badDescriptor = QString::fromLocal8Bit(std::strerror(EBADF));
    QProcessEnvironment environment = sandbox.environment();
    // The undefined-behaviour checker tells a sound object from a bad one by
    // probing its memory through a pipe: with no descriptor left it reports
    // every object whose type it has not seen yet as bad. Its type checks are
    // left out of these runs, the only ones short of descriptors.
    if (environment.contains(QStringLiteral("UBSAN_OPTIONS"))) {
        const QString suppressions = sandbox.base() + QStringLiteral("/type-checks.supp");
        ASSERT_TRUE(sandbox.writeFile(suppressions, QByteArrayLiteral("vptr:*\n")));
        environment.insert(QStringLiteral("UBSAN_OPTIONS"), environment.value(QStringLiteral("UBSAN_OPTIONS")) +
                                                                QStringLiteral(":suppressions=") + suppressions);
    }
    int installed = 0;
    int notStarted = 0;
    // Up from a limit the run starts with; done once a few runs have installed.
    for (int limit = 12; limit < 200 && installed < 3; ++limit) {
        SCOPED_TRACE(limit);
        QDir(sandbox.home() + QStringLiteral("/.local")).removeRecursively();
        QFile::remove(InstallHistory::path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(sandbox.base());
        process.start(prlimit, {QStringLiteral("--nofile=%1").arg(limit), QStringLiteral("--"),
                                sandbox.installUpdater(), QStringLiteral("-install"), QStringLiteral("-OzipPath"),
                                package});
        ASSERT_TRUE(process.waitForFinished(kHangGuardMs));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_FALSE(err.contains(badDescriptor)) << err.toStdString();
        if (err.contains(QStringLiteral("package installed: ") + package)) {
            ++installed;
            continue;
        }
        EXPECT_TRUE(err.contains(QStringLiteral("package skipped: ") + package)) << err.toStdString();
        EXPECT_TRUE(err.contains(noDescriptor)) << err.toStdString();
        for (const QString &line : err.split(QLatin1Char('\n'))) {
            if (!line.contains(QStringLiteral("cannot be started")))
                continue;
            ++notStarted;
            EXPECT_TRUE(line.contains(noDescriptor)) << line.toStdString();
        }
    }
    EXPECT_EQ(installed, 3);
    EXPECT_GE(notStarted, 1);
}

} // namespace
