// The install road of the executable: packages named on the command line are
// unpacked and installed one after another through the (stand-in) Installer.

#include "CRegister.h"
#include "CUP_Log.h"
#include "DlgDownload.h"
#include "FakeInstaller.h"
#include "FreshProcess.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "OzipWriter.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "TakenUnpackNames.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A package whose "Setup.xml" lists its installers; every package also carries
// a "readme.txt" of its own, so that mixed folders would show.
QByteArray package(const QByteArray &name, const QList<QByteArray> &installers)
{
    QByteArray setup = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setup>\n";
    for (const QByteArray &installer : installers)
        setup += "  <file name=\"" + installer + "\" parameter=\"\" iscommon=\"false\"/>\n";
    setup += "</setup>\n";
    OzipWriter writer;
    writer.file("Setup.xml", setup).file("readme.txt", "package " + name);
    for (const QByteArray &installer : installers)
        writer.file(installer, "installer " + installer);
    return writer.bytes();
}

// Relative paths of the files under a folder, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class InstallRoad : public SandboxTest
{
};

TEST_F(InstallRoad, PackagesInstallInTurnEachInItsOwnFolderAndABrokenOneIsSkipped)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString first = sandbox.base() + QStringLiteral("/pkgs/first.ozip");
    const QString broken = sandbox.base() + QStringLiteral("/pkgs/broken.ozip");
    const QString last = sandbox.base() + QStringLiteral("/pkgs/last.ozip");
    ASSERT_TRUE(sandbox.writeFile(first, package("first", {"FirstA.pkg", "FirstB.pkg"})));
    QByteArray damaged = package("broken", {"Broken.pkg"});
    damaged[40] = char(damaged.at(40) ^ 0x55);
    ASSERT_TRUE(sandbox.writeFile(broken, damaged));
    ASSERT_TRUE(sandbox.writeFile(last, package("last", {"Last.pkg"})));

    const UpdaterRun run = runUpdater(
        sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), first + '|' + broken + '|' + last});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);

    // Every installer of a package ends before the next package starts, in order.
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read) << run.err.toStdString();
    QStringList names;
    for (const InstallReceipt &receipt : receipts)
        names << receipt.displayName;
    EXPECT_EQ(names, (QStringList{QStringLiteral("FirstA"), QStringLiteral("FirstB"), QStringLiteral("Last")}))
        << run.err.toStdString();
    // The line names why, in the log's words; a package named on the command line is its owner's and stays.
    EXPECT_NE(run.err.indexOf(QStringLiteral("package skipped: %1: the package is damaged (its checksum does not "
                                             "match); download it again\n").arg(broken)),
              -1)
        << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(broken));

    // One folder per package under the run's unpack folder: nothing mixed or replaced.
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress/");
    const QStringList runs = QDir(uncompress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    const QString folder = uncompress + runs.first();
    EXPECT_EQ(filesUnder(folder + QStringLiteral("/1")),
              (QStringList{QStringLiteral("FirstA.pkg"), QStringLiteral("FirstB.pkg"), QStringLiteral("Setup.xml"),
                           QStringLiteral("readme.txt")}));
    EXPECT_EQ(sandbox.readFile(folder + QStringLiteral("/1/readme.txt")), QByteArray("package first"));
    EXPECT_EQ(filesUnder(folder + QStringLiteral("/3")),
              (QStringList{QStringLiteral("Last.pkg"), QStringLiteral("Setup.xml"), QStringLiteral("readme.txt")}));
    EXPECT_EQ(sandbox.readFile(folder + QStringLiteral("/3/readme.txt")), QByteArray("package last"));
}

TEST_F(InstallRoad, EmptyEntriesAreSkippedAndAFailingInstallerDoesNotStopTheRoad)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString failing = sandbox.base() + QStringLiteral("/pkgs/failing.ozip");
    const QString good = sandbox.base() + QStringLiteral("/pkgs/good.ozip");
    ASSERT_TRUE(sandbox.writeFile(good, package("good", {"Good.pkg"})));
    // The stand-in fails an installer whose first line tells it to.
    QByteArray withMarker;
    {
        OzipWriter writer;
        writer.file("Setup.xml",
                    "<setup><file name=\"Failing.pkg\" parameter=\"\" iscommon=\"false\"/></setup>")
            .file("Failing.pkg", "stand-in: fail\n");
        withMarker = writer.bytes();
    }
    ASSERT_TRUE(sandbox.writeFile(failing, withMarker));

    const UpdaterRun run = runUpdater(
        sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), failing + QStringLiteral("||") + good});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read) << run.err.toStdString();
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Good"));
    const QRegularExpression skipped(QStringLiteral("package skipped: %1: the installer .*/Failing\\.pkg failed with "
                                                    "exit code 1\n").arg(QRegularExpression::escape(failing)));
    EXPECT_TRUE(run.err.contains(skipped)) << run.err.toStdString();
    EXPECT_NE(run.err.indexOf(QStringLiteral("package installed: ") + good), -1) << run.err.toStdString();
}

// A package whose Setup.xml names an installer of a megabyte, as long as the
// list may be: the line that skips it, in the output and in the log, quotes a
// readable start of the name and its whole length, and the next package
// installs.
TEST_F(InstallRoad, AnInstallerNamedInMegabytesIsQuotedCut)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const QString huge = sandbox.base() + QStringLiteral("/pkgs/huge.ozip");
    const QString good = sandbox.base() + QStringLiteral("/pkgs/good.ozip");
    ASSERT_TRUE(sandbox.writeFile(
        huge, OzipWriter()
                  .file("Setup.xml", "<setup><file name=\"" + QByteArray(DlgDownload::kLargestSetupInfo - 64, 'u') + "\" parameter=\"\"/></setup>")
                  .bytes()));
    ASSERT_TRUE(sandbox.writeFile(good, package("good", {"Good.pkg"})));

    const UpdaterRun run =
        runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), huge + '|' + good});
    ASSERT_TRUE(run.finished) << run.err.left(2000).toStdString();
    EXPECT_EQ(run.exitCode, 0);
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read) << run.err.left(2000).toStdString();
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Good"));

    // A line quotes a few values at most.
    for (const QString &output : {run.err, run.log}) {
        for (const QString &line : output.split(QLatin1Char('\n')))
            EXPECT_LE(line.size(), 4 * CUP_Log::kQuotedLength) << line.left(200).toStdString();
    }
    const QRegularExpression skipped(
        QStringLiteral("package skipped: %1: refused installer: .*/uuu+%2 \\(%3 characters in all\\) is not in the package\n")
            .arg(QRegularExpression::escape(huge), QString(QChar(0x2026)))
            .arg(QStringLiteral("\\d+")));
    EXPECT_TRUE(run.err.contains(skipped)) << run.err.left(4000).toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral(" characters in all) is not in the package"))) << run.log.left(4000).toStdString();
}

// Other runs hold every name an unpack folder may take: each package is said
// to be skipped, and why, as any package that cannot be installed is.
TEST_F(InstallRoad, NoUnpackFolderSkipsEveryPackageAndSaysWhy)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString root = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    const TakenUnpackNames taken(root);
    ASSERT_TRUE(taken.isSet());
    const QString first = sandbox.base() + QStringLiteral("/pkgs/first.ozip");
    const QString last = sandbox.base() + QStringLiteral("/pkgs/last.ozip");
    ASSERT_TRUE(sandbox.writeFile(first, package("first", {"First.pkg"})));
    ASSERT_TRUE(sandbox.writeFile(last, package("last", {"Last.pkg"})));

    const UpdaterRun run =
        runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), first + '|' + last});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    for (const QString &package : {first, last}) {
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("package skipped: %1: no unpack folder can be made in %2\n").arg(package, root)))
            << run.err.right(4000).toStdString();
    }
    QVector<InstallReceipt> receipts;
    InstallHistory::read(receipts);
    EXPECT_TRUE(receipts.isEmpty());
}

// The updater's folder on a small file system, at every count of inodes from
// too few for the run's folder to enough for both packages: a package skipped
// because its folder cannot be made is said in Update.log as on the standard
// error, with the system's reason, and no empty folder is left behind.
TEST_F(InstallRoad, AFolderTheSystemCannotMakeIsLoggedAndLeavesNoEmptyFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser mounts a small file system";
    runInFreshProcess([this] {
        ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
        ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
        const QString updater = sandbox.dataRoot() + QStringLiteral("updater");
        const QString first = sandbox.base() + QStringLiteral("/pkgs/first.ozip");
        const QString last = sandbox.base() + QStringLiteral("/pkgs/last.ozip");
        ASSERT_TRUE(sandbox.writeFile(first, package("first", {"First.pkg"})));
        ASSERT_TRUE(sandbox.writeFile(last, package("last", {"Last.pkg"})));
        ASSERT_TRUE(QDir().mkpath(updater));
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        const QRegularExpression skipped(QStringLiteral("package skipped: [^\\n]*: the folder [^\\n]* cannot be made: ")
                                         + QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(ENOSPC))));
        int skippedRuns = 0;
        for (int inodes = 3; inodes < 10; ++inodes) {
            SCOPED_TRACE(inodes);
            QFile::remove(sandbox.logFile());
            const QByteArray options = "mode=0700,size=1m,nr_inodes=" + QByteArray::number(inodes);
            ASSERT_EQ(::mount("orbel-test", QFile::encodeName(updater).constData(), "tmpfs", 0, options.constData()), 0)
                << std::strerror(errno);
            const UpdaterRun run =
                runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), first + '|' + last});
            EXPECT_TRUE(run.finished) << run.err.toStdString();
            const QRegularExpressionMatch said = skipped.match(run.err);
            if (said.hasMatch()) {
                ++skippedRuns;
                EXPECT_TRUE(run.log.contains(said.captured(0))) << run.log.toStdString();
            }
            QDirIterator it(updater, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString folder = it.next();
                EXPECT_FALSE(QDir(folder).isEmpty()) << folder.toStdString() << " is left empty";
            }
            ASSERT_EQ(::umount2(QFile::encodeName(updater).constData(), MNT_DETACH), 0);
        }
        EXPECT_GT(skippedRuns, 0);
    });
}

// Decompression bombs made by the package writer: one whose directory lists more
// than the disk holds, one whose data goes on behind its listed entries. Each
// fails with its reason in the log and leaves nothing on disk; the road goes on.
TEST_F(InstallRoad, BombsAreStoppedAtTheirListedSizesLoggedAndLeaveNothing)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const QString huge = sandbox.base() + QStringLiteral("/pkgs/huge.ozip");
    const QString behind = sandbox.base() + QStringLiteral("/pkgs/behind.ozip");
    const QString good = sandbox.base() + QStringLiteral("/pkgs/good.ozip");
    ASSERT_TRUE(QDir().mkpath(sandbox.base() + QStringLiteral("/pkgs")));
    {
        OzipWriter writer;
        ASSERT_TRUE(writer.listBeyondAnyDisk(65535).write(huge));
    }
    const QByteArray setup = "<setup><file name=\"Behind.pkg\"/></setup>";
    {
        OzipWriter writer;
        writer.options().endMark = true;
        writer.options().trailingData = QByteArray(16 << 20, '\0');
        writer.file("Setup.xml", setup).file("Behind.pkg", "x");
        ASSERT_TRUE(writer.write(behind));
    }
    ASSERT_TRUE(sandbox.writeFile(good, package("good", {"Good.pkg"})));

    const UpdaterRun run = runUpdater(
        sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), huge + '|' + behind + '|' + good});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read) << run.err.toStdString();
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Good"));

    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    EXPECT_NE(log.indexOf(QStringLiteral("Failed to extract the package %1: not enough disk space to unpack the "
                                         "package: it needs ").arg(huge)),
              -1)
        << log.toStdString();
    EXPECT_NE(log.indexOf(QStringLiteral("Failed to extract the package %1: the package is damaged: its data goes on "
                                         "past the %2 bytes its directory lists").arg(behind).arg(setup.size() + 1)),
              -1)
        << log.toStdString();

    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress/");
    const QStringList runs = QDir(uncompress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(QDir(uncompress + runs.first()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("3")});
}

// Packages named on the command line are their owner's, even in the download
// folder: refused for their own bytes, they stay where they are, and the log says
// what the owner can do. Failed packages leave no folder, empty or not.
TEST_F(InstallRoad, NamedPackagesStayAndFailedOnesLeaveNoFolder)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const QString updater = sandbox.dataRoot() + QStringLiteral("updater/");
    QByteArray damaged = package("damaged", {"Damaged.pkg"});
    damaged[40] = char(damaged.at(40) ^ 0x55);
    const struct
    {
        QString path;
        QByteArray bytes;
    } packages[] = {
        {updater + QStringLiteral("Damaged.ozip"), damaged},
        {updater + QStringLiteral("Leaving.ozip"), OzipWriter().file("../leaving.pkg", "x").bytes()},
        {updater + QStringLiteral("NoSetup.ozip"), OzipWriter().file("NoSetup.pkg", "x").bytes()},
        {sandbox.base() + QStringLiteral("/pkgs/Empty.ozip"), OzipWriter().bytes()},
    };
    QStringList named;
    for (const auto &p : packages) {
        ASSERT_TRUE(sandbox.writeFile(p.path, p.bytes));
        named << p.path;
    }

    const UpdaterRun run =
        runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), named.join(QLatin1Char('|'))});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);

    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    for (const auto &p : packages) {
        SCOPED_TRACE(p.path.toStdString());
        EXPECT_EQ(sandbox.readFile(p.path), p.bytes);
        EXPECT_NE(log.indexOf(QStringLiteral("The package %1 cannot be installed as it is and stays where it is: "
                                             "fetch it again from where it came from, then install the new copy")
                                  .arg(p.path)),
                  -1)
            << log.toStdString();
    }
    EXPECT_EQ(log.indexOf(QStringLiteral("downloaded again")), -1) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(updater + QStringLiteral("uncompress")))
        << QDir(updater + QStringLiteral("uncompress")).entryList().join(QLatin1Char(' ')).toStdString();
}

// The unpack root replaced by a link to another folder, and the package named
// through it: the start's clearing leaves the link and the log says where the
// package lies; but a link is not the updater's own folder, and nothing is
// unpacked behind it: the package is skipped, and the log says why.
TEST_F(InstallRoad, APackageNamedThroughAnUnpackRootThatIsALinkStaysAndNothingIsUnpackedThere)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString real = outside + QStringLiteral("/Signature_3.2.0.0.ozip");
    ASSERT_TRUE(sandbox.writeFile(real, package("signature", {"Signature.pkg"})));
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    ASSERT_TRUE(QDir().mkpath(sandbox.dataRoot() + QStringLiteral("updater")));
    ASSERT_TRUE(QFile::link(outside, uncompress));
    const QString named = uncompress + QStringLiteral("/Signature_3.2.0.0.ozip");

    const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), named});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    QVector<InstallReceipt> receipts;
    InstallHistory::read(receipts);
    EXPECT_TRUE(receipts.isEmpty());
    EXPECT_TRUE(QFileInfo(uncompress).isSymLink());
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Signature_3.2.0.0.ozip")});
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("package skipped: %1: no unpack folder can be made in %2\n").arg(named, uncompress)))
        << run.err.toStdString();
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("The package %1 is reached through the unpack folder %2, a link to %3, "
                                            "and lies in %4")
                                 .arg(named, uncompress, outside, QFileInfo(real).canonicalFilePath())))
        << log.toStdString();
    EXPECT_TRUE(log.contains(uncompress + QStringLiteral(" is a link, not the updater's own folder: it is not used")))
        << log.toStdString();
}

// A package named through a link loop in the unpack folder leads nowhere: the
// run's clearing follows the loop no further than the system would, keeps
// nothing for it, and goes on; the run ends.
TEST_F(InstallRoad, APackageNamedThroughALinkLoopKeepsNothingAndTheRunEnds)
{
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    const QString leftover = uncompress + QStringLiteral("/100/1/Setup.xml");
    ASSERT_TRUE(sandbox.writeFile(leftover, "<setup/>"));
    ASSERT_TRUE(QFile::link(uncompress + QStringLiteral("/there"), uncompress + QStringLiteral("/back")));
    ASSERT_TRUE(QFile::link(uncompress + QStringLiteral("/back"), uncompress + QStringLiteral("/there")));
    const QString named = uncompress + QStringLiteral("/there/Loop.ozip");

    const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), named});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const char *link : {"/there", "/back"})
        EXPECT_FALSE(QFileInfo(uncompress + QLatin1String(link)).isSymLink()) << link;
}

// Two runs for one home folder. With different temporary folders the single
// instance guard does not meet: the second run's start leaves the folder the
// first run's installer works in, and that install succeeds. With the same one,
// the second run drops its request, and says so in the log too.
TEST_F(InstallRoad, ASecondRunLeavesTheFirstRunsFolderOrSaysItDropsItsRequest)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    // The stand-in Installer works on while the file its package names is there.
    const QString slow = sandbox.base() + QStringLiteral("/pkgs/Slow.ozip");
    const QString wait = sandbox.base() + QStringLiteral("/Slow.wait");
    ASSERT_TRUE(sandbox.writeFile(wait, ""));
    ASSERT_TRUE(sandbox.writeFile(slow, OzipWriter()
                                            .file("Setup.xml", "<setup><file name=\"Slow.pkg\"/></setup>")
                                            .file("Slow.pkg", "stand-in: wait " + QFile::encodeName(wait) + "\n")
                                            .bytes()));
    auto first = startUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), slow});
    first->setReadChannel(QProcess::StandardError);
    QString firstErr;
    do
        firstErr += QString::fromUtf8(first->readAllStandardError());
    while (!firstErr.contains(QStringLiteral("excute shell:")) && first->waitForReadyRead(kHangGuardMs));
    ASSERT_TRUE(firstErr.contains(QStringLiteral("excute shell:"))) << firstErr.toStdString();
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress/");
    const QStringList folders = QDir(uncompress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    const QString unpacked = uncompress + folders.first() + QStringLiteral("/1/Slow.pkg");
    ASSERT_TRUE(QFileInfo::exists(unpacked));

    QProcessEnvironment elsewhere = sandbox.environment();
    const QString otherTmp = sandbox.base() + QStringLiteral("/tmp2");
    ASSERT_TRUE(QDir().mkpath(otherTmp));
    elsewhere.insert(QStringLiteral("TMPDIR"), otherTmp);
    auto second = startUpdater(sandbox, {QStringLiteral("-install")}, elsewhere);
    ASSERT_TRUE(second->waitForFinished(kHangGuardMs));
    const QString secondErr = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(secondErr.contains(QStringLiteral("is not running ,start One!"))) << secondErr.toStdString();
    EXPECT_TRUE(secondErr.contains(QStringLiteral("is in use by another run"))) << secondErr.toStdString();
    EXPECT_TRUE(QFileInfo::exists(unpacked)) << secondErr.toStdString();

    const QString dropped = sandbox.base() + QStringLiteral("/pkgs/Dropped.ozip");
    const UpdaterRun third =
        runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), dropped});
    ASSERT_TRUE(third.finished);
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_TRUE(third.err.contains(QStringLiteral("Orbel PDF Reader Updater is already running ,quit!")))
        << third.err.toStdString();
    EXPECT_TRUE(third.log.contains(QStringLiteral("Another run of the updater is already running: this run ends "
                                                  "without doing what its command line asks: -install -OzipPath ")
                                   + dropped))
        << third.log.toStdString();

    ASSERT_TRUE(QFile::remove(wait));
    ASSERT_TRUE(first->waitForFinished(kHangGuardMs));
    firstErr += QString::fromUtf8(first->readAllStandardError());
    EXPECT_TRUE(firstErr.contains(QStringLiteral("package installed: ") + slow)) << firstErr.toStdString();
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Slow"));
}

TEST_F(InstallRoad, ForcedUpdateIsHandedOverAsAnInstallCommandLine)
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel Software\\Orbel PDF Reader\\InstallAppName");
    const QStringList arguments = {QStringLiteral("-insForceUpdate"), QStringLiteral("-SessionID"), QStringLiteral("S1"),
                                   QStringLiteral("-readerpath"), QStringLiteral("/Applications/Reader.app")};

    // Without the reader's application nothing is handed over, and the run ends.
    UpdaterRun run = runUpdater(sandbox, arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.indexOf(QStringLiteral("qsAppName文件不存在")), -1) << run.err.toStdString();
    EXPECT_EQ(run.err.indexOf(QStringLiteral("csCommandLine=")), -1);

    ASSERT_TRUE(CRegister::regSetString(key, QStringLiteral("Orbel PDF Reader.app"),
                                        QStringLiteral("/Applications/Orbel PDF Reader.app")));
    ASSERT_TRUE(QDir().mkpath(sandbox.systemPath(QStringLiteral("/Applications/Orbel PDF Reader.app"))));
    ASSERT_TRUE(sandbox.writeFile(QStringLiteral("ForceUpdateList.txt"), "/u/a.ozip|\n/u/b.ozip\n"));
    run = runUpdater(sandbox, arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The list's line breaks stay in the command line; its debug line shows them escaped.
    EXPECT_NE(run.err.indexOf(QStringLiteral(
                  "||strTempUpdaterPath=||csCommandLine= -insForceUpdate -SessionID \"S1\" -readerpath "
                  "\"/Applications/Reader.app\" -readerlang \"31\" -install -OzipPath \"/u/a.ozip|\\x0A/u/b.ozip\\x0A\"")),
              -1)
        << run.err.toStdString();
}

// The forced-update list lies in the working folder: a FIFO there does not hold
// the hand-over up, and a link or a file too large to be a list is not read.
// The hand-over still goes, with no package named.
TEST_F(InstallRoad, AForcedUpdateListThatIsNoPlainFileIsNotRead)
{
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel Software\\Orbel PDF Reader\\InstallAppName");
    ASSERT_TRUE(CRegister::regSetString(key, QStringLiteral("Orbel PDF Reader.app"),
                                        QStringLiteral("/Applications/Orbel PDF Reader.app")));
    ASSERT_TRUE(QDir().mkpath(sandbox.systemPath(QStringLiteral("/Applications/Orbel PDF Reader.app"))));
    const QString list = sandbox.base() + QStringLiteral("/ForceUpdateList.txt");
    const QString elsewhere = sandbox.base() + QStringLiteral("/elsewhere.txt");
    ASSERT_TRUE(sandbox.writeFile(elsewhere, "/u/theirs.ozip\n"));
    const struct
    {
        const char *what;
        std::function<bool()> lay;
        const char *why;
    } cases[] = {
        {"a link", [&] { return QFile::link(elsewhere, list); }, "it is a link"},
        {"too large",
         [&] { return sandbox.writeFile(list, QByteArray("/u/a.ozip\n").repeated(110 * 1024)); },
         "is too large"},
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(list).constData(), 0600) == 0; }, "it is a FIFO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(list);
        ASSERT_TRUE(c.lay());
        const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("-insForceUpdate"), QStringLiteral("-SessionID"),
                                                    QStringLiteral("S1")});
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Can't open the file!"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.why))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("-install -OzipPath \"\""))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("theirs.ozip"))) << run.err.toStdString();
    }
}

} // namespace
