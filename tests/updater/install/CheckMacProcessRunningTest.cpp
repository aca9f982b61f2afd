#include "CheckMacProcessRunning.h"
#include "HangGuard.h"

#include "Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The process list is the whole machine's, and other tests run beside this one:
// every test looks for a name of its own. The program lies under the sandbox's
// root, the machine the updater sees there.
class CheckMacProcessRunningTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        name = QStringLiteral("Orbel PDF Reader %1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QRandomGenerator::global()->generate());
        program = place(sandbox.systemPath(QStringLiteral("/Applications")));
        ASSERT_FALSE(program.isEmpty());
    }

    // A copy of cat named for the test in folder; empty when it cannot be made.
    QString place(const QString &folder) const
    {
        const QString path = folder + QLatin1Char('/') + name;
        return QDir().mkpath(folder) && QFile::copy(QStringLiteral("/bin/cat"), path) ? path : QString();
    }

    void TearDown() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // cat waits on its open input for as long as the test runs.
    void run(const QStringList &arguments, const QString &which = QString())
    {
        process.start(which.isEmpty() ? program : which, arguments);
        ASSERT_TRUE(process.waitForStarted(kHangGuardMs));
    }

    QString name;
    QString program;
    QProcess process;
};

TEST_F(CheckMacProcessRunningTest, FindsAProcessWhoseCommandEndsWithTheName)
{
    QList<qulonglong> found;
    EXPECT_FALSE(CheckMacProcessRunning(name, found));

    run({});
    found.clear();
    EXPECT_TRUE(CheckMacProcessRunning(name, found));
    EXPECT_FALSE(found.isEmpty());
}

TEST_F(CheckMacProcessRunningTest, ACommandWithArgumentsAfterTheNameDoesNotCount)
{
    run({QStringLiteral("-")});
    QList<qulonglong> found;
    EXPECT_FALSE(CheckMacProcessRunning(name, found));
    EXPECT_FALSE(found.isEmpty()); // the line was seen, it just does not end with the name
}

// The answer comes from the system's process table: a `ps` or a `grep` first on
// the PATH, or a shell, is neither run nor believed.
TEST_F(CheckMacProcessRunningTest, NoProgramOnThePathIsRunOrBelieved)
{
    const QString marker = sandbox.base() + QStringLiteral("/ran");
    const QString bin = sandbox.base() + QStringLiteral("/bin");
    const QByteArray script = "#!/bin/sh\n: > '" + QFile::encodeName(marker)
                              + "'\necho 'root 1 0 0 00:00 ? 00:00:00 " + QFile::encodeName(program) + "'\n";
    for (const char *tool : {"ps", "grep", "sh"}) {
        const QString path = bin + QLatin1Char('/') + QLatin1String(tool);
        ASSERT_TRUE(sandbox.writeFile(path, script));
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    sandbox.setEnv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    QList<qulonglong> found;
    EXPECT_FALSE(CheckMacProcessRunning(name, found));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// Which running programs count: only a command ending with the name, not a
// search for it nor an installer package, and in a sandbox only a program its
// root holds.
TEST_F(CheckMacProcessRunningTest, OnlyTheProgramItselfUnderTheRootCounts)
{
    const struct
    {
        const char *folder; // below the sandbox's base
        bool counts;
    } cases[] = {
        {"root/Applications/Reader.app/Contents/MacOS", true},
        {"root/Applications/grep", false},
        {"root/Applications/Reader.pkg", false},
        {"outside/Applications", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString which = place(sandbox.base() + QLatin1Char('/') + QLatin1String(c.folder));
        ASSERT_FALSE(which.isEmpty());
        run({}, which);
        QList<qulonglong> found;
        EXPECT_EQ(CheckMacProcessRunning(name, found), c.counts);
        process.kill();
        process.waitForFinished();
    }
}

TEST_F(CheckMacProcessRunningTest, ANameCannotEscapeIntoTheShell)
{
    const QString marker = sandbox.base() + QStringLiteral("/escaped");
    QList<qulonglong> found;
    EXPECT_FALSE(CheckMacProcessRunning(QStringLiteral("x'; touch '") + marker + QStringLiteral("'; echo '"), found));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

} // namespace
