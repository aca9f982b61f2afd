/*
 * Tests how MacInstaller starts the Installer on packages in a sandbox whose system paths hold the
 * program that installFakeInstaller lays down, and how InstallHistory confirms the receipts those
 * runs leave in the sandbox's InstallHistory.plist. Each test writes packages into its own folder
 * and runs them through MacInstaller::start or execute. It then reads the history back, either
 * through InstallHistory or through PlistTool, so the file's format is checked by a second reader.
 * Empty marker files beside a package steer the run: with a .fail sibling it exits 1, and with a
 * .noreceipt sibling it exits 0 without a receipt.
 */
#include "MacInstaller.h"

#include "FakeInstaller.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "PlistTool.h"
#include "Sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace {

class MacInstallerTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
        // The trailing slash is needed because package() joins names onto folder with no
        // separator.
        folder = sandbox.base() + QStringLiteral("/uncompress/1714564800/");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Writes the package, plus an empty sibling when marker is set: for example, Failing.pkg with
    // "fail" also gets Failing.pkg.fail.
    QString package(const QString &name, const QByteArray &marker = QByteArray()) const
    {
        const QString path = folder + name;
        sandbox.writeFile(path, "package");
        if (!marker.isEmpty())
            sandbox.writeFile(path + QLatin1Char('.') + QString::fromLatin1(marker), QByteArray());
        return path;
    }

    // The receipt history at the machine's usual path, mapped into the sandbox by systemPath.
    QString historyFile() const { return sandbox.systemPath(QStringLiteral("/Library/Receipts/InstallHistory.plist")); }

    // Starts the way the updater does and waits for the end: the exit code, or -2
    // when nothing started.
    static int startAndWait(const QString &program, const QString &argument)
    {
        QProcess process;
        if (!MacInstaller::start(process, program, argument))
            return -2;
        EXPECT_TRUE(process.waitForFinished(kHangGuardMs));
        // A crash gives -1 instead of exitCode, which carries no meaning without a normal exit, so
        // it can't be mistaken for the 0 or 1 the tests expect.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString folder;
};

// Both ways of starting the Installer run the stand-in at the Installer's path.
TEST_F(MacInstallerTest, TheInstallerAndOpenBothInstallThePackage)
{
    // The test runs once with the Installer's program path and once with open. The history is
    // removed at the start of each pass so that the second pass can't be confirmed by the first
    // pass's receipt.
    for (const QString &program : {MacInstaller::installerProgram(), QStringLiteral("open")}) {
        SCOPED_TRACE(program.toStdString());
        QFile::remove(historyFile());
        const QDateTime started = QDateTime::currentDateTimeUtc();
        const QString pkg = package(QStringLiteral("Reader Update.pkg"));
        EXPECT_EQ(startAndWait(program, pkg), 0);
        EXPECT_EQ(InstallHistory::confirm(pkg, started), InstallHistory::Confirmed);
        // Other.pkg is written but never run, so it must get NoReceipt: a receipt in the file
        // confirms only the package it names.
        EXPECT_EQ(InstallHistory::confirm(package(QStringLiteral("Other.pkg")), started), InstallHistory::NoReceipt);
    }
}

// The receipt is checked with another tool: it must be what macOS writes.
TEST_F(MacInstallerTest, TheStandInAppendsAReceiptInTheMacFormat)
{
    // A binary history with one older entry is seeded first, so the run must read that format and
    // append to it rather than replace it.
    ASSERT_TRUE(PlistTool::write(historyFile(),
                                 QStringLiteral("[{'date': datetime.datetime(2020, 1, 1), 'displayName': 'Old',"
                                                " 'displayVersion': '1', 'packageIdentifiers': ['com.old'],"
                                                " 'processName': 'softwareupdated'}]"),
                                 PlistTool::Format::Binary));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(startAndWait(MacInstaller::installerProgram(), package(QStringLiteral("Reader_12.1.pkg"))), 0);
    // before and after bracket the run in whole seconds, and the receipt's date, also read in
    // whole seconds, must fall between them.
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QJsonValue history = PlistTool::read(historyFile());
    ASSERT_TRUE(history.isArray());
    const QJsonArray receipts = history.toArray();
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(receipts[0].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("Old"));

    const QJsonObject receipt = receipts[1].toObject();
    // QJsonObject::keys() comes back sorted, so the expected list is alphabetical, and equality
    // also rules out any extra key.
    EXPECT_EQ(receipt.keys(), (QStringList{QStringLiteral("date"), QStringLiteral("displayName"),
                                           QStringLiteral("displayVersion"), QStringLiteral("packageIdentifiers"),
                                           QStringLiteral("processName")}));
    // The display name is the file name without .pkg, for example Reader_12.1.pkg gives
    // Reader_12.1, and the single identifier is a fixed prefix plus that name.
    EXPECT_EQ(receipt.value(QStringLiteral("displayName")).toString(), QStringLiteral("Reader_12.1"));
    EXPECT_EQ(receipt.value(QStringLiteral("packageIdentifiers")).toArray(),
              QJsonArray{QStringLiteral("com.orbel-software.pkg.Reader_12.1")});
    EXPECT_EQ(receipt.value(QStringLiteral("processName")).toString(), QStringLiteral("Installer"));
    EXPECT_TRUE(receipt.value(QStringLiteral("displayVersion")).isString());
    // plistlib gives dates as naive UTC.
    const QDateTime date = QDateTime::fromString(
        receipt.value(QStringLiteral("date")).toObject().value(QStringLiteral("date")).toString(), Qt::ISODate);
    ASSERT_TRUE(date.isValid());
    QDateTime utc = date;
    // fromString reads text without an offset as local time, so setTimeSpec relabels the same
    // clock reading as UTC rather than converting it.
    utc.setTimeSpec(Qt::UTC);
    EXPECT_GE(utc.toSecsSinceEpoch(), before);
    EXPECT_LE(utc.toSecsSinceEpoch(), after);
}

TEST_F(MacInstallerTest, TheStandInCanBeToldToFailOrToLeaveNoReceipt)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    // A .fail marker and a missing package both exit 1, and neither leaves a history, so confirm
    // answers HistoryMissing rather than NoReceipt.
    EXPECT_EQ(startAndWait(QStringLiteral("open"), package(QStringLiteral("Failing.pkg"), "fail")), 1);
    EXPECT_EQ(startAndWait(QStringLiteral("open"), folder + QStringLiteral("Missing.pkg")), 1);
    EXPECT_EQ(InstallHistory::confirm(folder + QStringLiteral("Failing.pkg"), started), InstallHistory::HistoryMissing);

    const QString quiet = package(QStringLiteral("Quiet.pkg"), "noreceipt");
    // A .noreceipt run exits 0 yet records nothing, so an exit code of 0 alone is no proof that a
    // package was installed.
    EXPECT_EQ(startAndWait(QStringLiteral("open"), quiet), 0);
    EXPECT_EQ(InstallHistory::confirm(quiet, started), InstallHistory::HistoryMissing);

    // The stand-in never writes over a history it cannot read, nor one whose text
    // (a NUL, kept whole from a binary file) it could not write back readable.
    const QByteArray nulInReceipt = sandbox.readFile(QStringLiteral(ORBEL_TEST_DATA_DIR "/plist/nul-in-receipt.bplist"));
    // Each unreadable history must make the run exit 1 and stay byte for byte as it was written.
    for (const QByteArray &contents : {QByteArray("garbage"), nulInReceipt}) {
        ASSERT_TRUE(sandbox.writeFile(historyFile(), contents));
        EXPECT_EQ(startAndWait(QStringLiteral("open"), package(QStringLiteral("Reader.pkg"))), 1);
        EXPECT_EQ(sandbox.readFile(historyFile()), contents);
    }
}

TEST_F(MacInstallerTest, InstallersEndingTogetherKeepEveryReceipt)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList packages;
    // All eight are started before any is waited on, so their writes to the one history file
    // overlap, and a count below eight means one write replaced another.
    for (int i = 0; i < 8; ++i) {
        packages << package(QStringLiteral("Part%1.pkg").arg(i));
        processes.push_back(std::make_unique<QProcess>());
        ASSERT_TRUE(MacInstaller::start(*processes.back(), MacInstaller::installerProgram(), packages.last()));
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(kHangGuardMs));
        EXPECT_EQ(process->exitCode(), 0);
    }
    QVector<InstallReceipt> receipts;
    // The history must still read cleanly after the overlapping writes.
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    EXPECT_EQ(receipts.size(), 8);
    for (const QString &pkg : packages)
        EXPECT_EQ(InstallHistory::confirm(pkg, started), InstallHistory::Confirmed) << pkg.toStdString();
}

// Bringing the Installer to the front has no meaning here; nothing runs.
TEST_F(MacInstallerTest, OpeningTheInstallerApplicationDoesNothing)
{
    QProcess process;
    // start refuses the Installer application and leaves the process unstarted, while execute
    // answers 0 for it, and no history appears.
    EXPECT_FALSE(MacInstaller::start(process, QStringLiteral("open"), MacInstaller::installerApplication()));
    EXPECT_EQ(process.state(), QProcess::NotRunning);
    EXPECT_EQ(MacInstaller::execute(QStringLiteral("open"), MacInstaller::installerApplication()), 0);
    EXPECT_FALSE(QFileInfo::exists(historyFile()));

    // A real package through execute does write the history, which shows the absence above comes
    // from the application case and not from execute failing.
    EXPECT_EQ(MacInstaller::execute(QStringLiteral("open"), package(QStringLiteral("Reader.pkg"))), 0);
    EXPECT_TRUE(QFileInfo::exists(historyFile()));
}

// Without an Installer nothing starts, and the caller learns it at once instead
// of waiting for an end that never comes.
TEST(MacInstallerMissingTest, NoInstallerMeansNothingStarts)
{
    // This plain Sandbox never calls installFakeInstaller, so no Installer program exists at its
    // path.
    Sandbox sandbox;
    sandbox.writeFile(sandbox.base() + QStringLiteral("/Reader.pkg"), "package");
    QProcess process;
    EXPECT_FALSE(MacInstaller::start(process, MacInstaller::installerProgram(),
                                     sandbox.base() + QStringLiteral("/Reader.pkg")));
    // execute answers -1 when nothing could start, unlike the 0 it gives for the application case.
    EXPECT_EQ(MacInstaller::execute(QStringLiteral("open"), sandbox.base() + QStringLiteral("/Reader.pkg")), -1);
}

} // namespace
