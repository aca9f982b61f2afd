// What an earlier version left standing, open to others, and what another
// user put there meanwhile: the real program follows no link of another
// user's on the way to its data folders or its preferences, makes what is its
// user's and open to others private, and never waits on a FIFO.

#include "PlistTool.h"
#include "Sandbox.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another user, as the stand-ins for a neighbour are given.
const uid_t kStandingNeighbour = 65534;

mode_t standingMode(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The umask for a few lines, the old one back at their end.
struct UmaskOfTheSetUp
{
    explicit UmaskOfTheSetUp(mode_t mask) : old(::umask(mask)) {}
    ~UmaskOfTheSetUp() { ::umask(old); }
    mode_t old;
};

class StandingPlaces : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
        ASSERT_FALSE(sandbox.installUpdater().isEmpty());
    }

    // A link of the neighbour's at path, leading to target.
    static bool neighboursLink(const QString &target, const QString &path)
    {
        return QFile::link(target, path) && ::lchown(QFile::encodeName(path).constData(), kStandingNeighbour, kStandingNeighbour) == 0;
    }

    UpdaterRun run(const QStringList &arguments)
    {
        const UpdaterRun result = runUpdater(sandbox, arguments);
        EXPECT_TRUE(result.finished) << "the run hung";
        return result;
    }

    const QString software = sandbox.home() + QStringLiteral("/.local/share/Orbel Software");
};

// The rows with a link of the neighbour's.
class NeighboursLinks : public StandingPlaces
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only the superuser can give a link to another user, who stands in for the neighbour";
        StandingPlaces::SetUp();
    }
};

// The data folders an earlier version made 0777, the neighbour's link at
// `Continuous` leading into a project of the user's that holds
// `updater/uncompress/work/thesis.txt`: the emptying of the unpack folders
// does not reach it.
TEST_F(NeighboursLinks, AnotherUsersLinkAmongOpenDataFoldersLeadsNowhere)
{
    const QString project = sandbox.home() + QStringLiteral("/project");
    const QString thesis = project + QStringLiteral("/updater/uncompress/work/thesis.txt");
    {
        const UmaskOfTheSetUp open(0);
        ASSERT_TRUE(QDir().mkpath(software));
        ASSERT_TRUE(sandbox.writeFile(thesis, "chapter one"));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(software).constData(), 0777), 0);
    ASSERT_TRUE(neighboursLink(project, software + QStringLiteral("/Continuous")));
    const mode_t projectMode = standingMode(project + QStringLiteral("/updater"));

    // The install road empties the unpack folders first, whatever it is given.
    const UpdaterRun result = run({QStringLiteral("-install"), QStringLiteral("-OzipPath"),
                                   sandbox.base() + QStringLiteral("/pkgs/none.ozip")});
    EXPECT_EQ(sandbox.readFile(thesis), "chapter one");
    EXPECT_EQ(standingMode(project + QStringLiteral("/updater")), projectMode);
    EXPECT_EQ(standingMode(software), mode_t(S_IFDIR | 0755)) << "the open folder of the user's was made private";
    EXPECT_TRUE(result.err.contains(software + QStringLiteral("/Continuous is a link of another user's (uid 65534): "
                                                              "it is not followed")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("the folder %1 could be written by other users (mode 0777): it was "
                                                   "made private")
                                        .arg(software)))
        << result.err.toStdString();
}

// The neighbour's link at `Orbel PDF Reader` leading to the user's Documents:
// no log, and nothing else, is written there.
TEST_F(NeighboursLinks, AnotherUsersLinkAtTheDataFolderGetsNothingWritten)
{
    const QString documents = sandbox.home() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QDir().mkpath(sandbox.dataRoot()));
    ASSERT_TRUE(neighboursLink(documents, sandbox.dataRoot() + QStringLiteral("Orbel PDF Reader")));

    const UpdaterRun result = run({QStringLiteral("checkbDisableInternet")});
    EXPECT_TRUE(QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(result.err.contains(QStringLiteral("Orbel PDF Reader is a link of another user's (uid 65534): it is "
                                                   "not followed")))
        << result.err.toStdString();
}

// A preferences folder left 0777 with the neighbour's link at the preferences
// file, leading to another program's file: the save replaces the link with a
// file of the user's, and the other file keeps its bytes.
TEST_F(NeighboursLinks, TheSaveOfThePreferencesNeverWritesThroughAnotherUsersLink)
{
    const QString preferences = QFileInfo(sandbox.userPlist()).path();
    const QString other = sandbox.home() + QStringLiteral("/other.plist");
    ASSERT_TRUE(PlistTool::write(other, QStringLiteral("{'theirs': 1}"), PlistTool::Format::Xml));
    const QByteArray otherBytes = sandbox.readFile(other);
    ASSERT_EQ(::chmod(QFile::encodeName(preferences).constData(), 0777), 0);
    ASSERT_TRUE(QFile::remove(sandbox.userPlist()));
    ASSERT_TRUE(neighboursLink(other, sandbox.userPlist()));

    const UpdaterRun result = run({QStringLiteral("setnextautoupdatetime:2026-12-24"), QStringLiteral("10:00")});
    EXPECT_EQ(sandbox.readFile(other), otherBytes);
    EXPECT_TRUE(S_ISREG(standingMode(sandbox.userPlist()))) << "the save replaced the name";
    EXPECT_EQ(standingMode(preferences) & 022, 0u) << "the open folder of the user's was made private";
    EXPECT_TRUE(result.err.contains(QStringLiteral("was a link of another user's (uid 65534): it was removed, not "
                                                   "followed")))
        << result.err.toStdString();
}

// A FIFO at the preferences file: it is not read, and the road goes on to its end.
TEST_F(StandingPlaces, AFifoAtThePreferencesFileIsNotRead)
{
    ASSERT_TRUE(QFile::remove(sandbox.userPlist()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(sandbox.userPlist()).constData(), 0600), 0);

    const UpdaterRun result = run({QStringLiteral("checkbDisableInternet")});
    EXPECT_TRUE(S_ISFIFO(standingMode(sandbox.userPlist())));
    EXPECT_TRUE(result.err.contains(QStringLiteral("is a FIFO: it is neither read nor written")))
        << result.err.toStdString();
}

} // namespace
