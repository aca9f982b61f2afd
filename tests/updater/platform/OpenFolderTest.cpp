// OpenFolder and MadeFolder: what lies below a folder held open is reached
// through it, never through a link, even one swapped in between a caller's
// look and its act; a folder of the updater's own is private to its user.

#include "MadeFolder.h"
#include "OpenFolder.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The umask for one test, the old one back at its end whatever happens.
struct Umask
{
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

class OpenFolderTest : public SandboxTest
{
protected:
    void TearDown() override { OpenFolder::setStepHook(nullptr); }

    QString path(const QString &name) const { return sandbox.base() + QLatin1Char('/') + name; }

    // Puts a link to target where path stands, the folder there moved aside.
    static bool swapForLink(const QString &path, const QString &target)
    {
        return QFile::rename(path, path + QStringLiteral(".moved")) && QFile::link(target, path);
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }
};

// A link in a child's place is never opened as the folder it leads to, whether
// it stood there when the caller looked or was swapped in right after.
TEST_F(OpenFolderTest, AChildIsNeverOpenedThroughALink)
{
    ASSERT_TRUE(QDir().mkpath(path("base/real")));
    ASSERT_TRUE(QDir().mkpath(path("V")));
    ASSERT_TRUE(QFile::link(path("V"), path("base/link")));
    const OpenFolder base = OpenFolder::atPath(path("base"));
    ASSERT_TRUE(base.isOpen());
    EXPECT_TRUE(base.child("real").isOpen());
    EXPECT_FALSE(base.child("link").isOpen());

    struct stat st = {};
    ASSERT_TRUE(base.statAt("real", &st));
    ASSERT_TRUE(S_ISDIR(st.st_mode));
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (name == "real")
            swapForLink(path("base/real"), path("V"));
    });
    const OpenFolder swapped = base.child("real");
    OpenFolder::setStepHook(nullptr);
    EXPECT_TRUE(QFileInfo(path("base/real")).isSymLink());
    EXPECT_FALSE(swapped.isOpen());
}

// A folder is made relative to the folder holding it as opened, private
// whatever the umask; a folder above it swapped for a link before the making,
// or the new folder swapped right after it, leads nothing into the link's target.
TEST_F(OpenFolderTest, AMadeFolderIsPrivateAndMadeOnlyWhereItsParentWasOpened)
{
    const Umask open(0);
    ASSERT_TRUE(QDir().mkpath(path("root")));
    ASSERT_TRUE(QDir().mkpath(path("V")));
    const OpenFolder root = OpenFolder::atPath(path("root"));

    MadeFolder plain = MadeFolder::make(root, "plain", path("root/plain"));
    ASSERT_TRUE(plain.isOpen());
    EXPECT_EQ(modeOf(path("root/plain")), mode_t(0700));
    EXPECT_TRUE(plain.atItsPath());
    EXPECT_TRUE(plain.standsInParent());
    EXPECT_EQ(MadeFolder::make(root, "plain", path("root/plain")).error(), EEXIST);

    // The root goes for a link to V before the making: the folder is made in the root as opened.
    int calls = 0;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (name == "inner" && calls++ == 0)
            swapForLink(path("root"), path("V"));
    });
    MadeFolder inner = MadeFolder::make(root, "inner", path("root/inner"));
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(inner.isOpen());
    EXPECT_TRUE(QDir(path("V")).isEmpty());
    EXPECT_TRUE(QFileInfo(path("root.moved/inner")).isDir());
    EXPECT_FALSE(inner.atItsPath());

    // The new folder goes for a link between its making and its opening: not the folder made.
    const OpenFolder moved = OpenFolder::atPath(path("root.moved"));
    calls = 0;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (name == "late" && calls++ == 1)
            swapForLink(path("root.moved/late"), path("V"));
    });
    const MadeFolder late = MadeFolder::make(moved, "late", path("root.moved/late"));
    OpenFolder::setStepHook(nullptr);
    EXPECT_FALSE(late.isOpen());
    EXPECT_TRUE(QDir(path("V")).isEmpty());
}

// A real folder renamed into place between the making and the opening is not
// the folder made: the making fails, and that folder keeps its mode and files.
TEST_F(OpenFolderTest, AFolderRenamedInAfterTheMakingIsNotTakenForIt)
{
    ASSERT_TRUE(QDir().mkpath(path("root")));
    ASSERT_TRUE(sandbox.writeFile(path("theirs/file"), "theirs"));
    ASSERT_EQ(::chmod(QFile::encodeName(path("theirs")).constData(), 0755), 0);
    const OpenFolder root = OpenFolder::atPath(path("root"));
    int calls = 0;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        // The second step is the opening; an empty folder is replaced by a rename.
        if (name == "made" && calls++ == 1)
            ::rename(QFile::encodeName(path("theirs")).constData(), QFile::encodeName(path("root/made")).constData());
    });
    const MadeFolder made = MadeFolder::make(root, "made", path("root/made"));
    OpenFolder::setStepHook(nullptr);
    ASSERT_FALSE(QFileInfo::exists(path("theirs")));
    EXPECT_FALSE(made.isOpen());
    EXPECT_EQ(made.error(), EEXIST);
    EXPECT_EQ(modeOf(path("root/made")), mode_t(0755));
    EXPECT_EQ(sandbox.readFile(path("root/made/file")), QByteArray("theirs"));
}

// The updater's own folder: made private when missing, made private when
// others can write it, and not used when it is a link, no folder, or another
// user's; the log's words say which.
TEST_F(OpenFolderTest, AnOwnFolderIsPrivateOrNotUsed)
{
    const Umask open(0);
    ASSERT_TRUE(QDir().mkpath(path("data/V")));
    const OpenFolder data = OpenFolder::atPath(path("data"));
    ASSERT_TRUE(QDir().mkpath(path("data/loose")));
    ASSERT_EQ(::chmod(QFile::encodeName(path("data/loose")).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(path("data/V"), path("data/link")));
    ASSERT_TRUE(sandbox.writeFile(path("data/file"), "x"));
    ASSERT_TRUE(QDir().mkpath(path("data/theirs")));
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ASSERT_EQ(::chown(QFile::encodeName(path("data/theirs")).constData(), 1, 1), 0);
    }

    const struct
    {
        const char *name;
        bool used;
        QString why; // the start of what the log is told
    } cases[] = {
        {"fresh", true, QString()},
        {"loose", true, path("data/loose") + QStringLiteral(" was open to other users (mode 0777): it was made private")},
        {"link", false, path("data/link") + QStringLiteral(" is a link, not the updater's own folder: it is not used")},
        {"file", false, path("data/file") + QStringLiteral(" is no folder: it is not used")},
        {"theirs", false, path("data/theirs") + QStringLiteral(" belongs to another user (uid 1): it is not used")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name) == "theirs" && !asRoot)
            continue; // only root can give a folder away
        QString why;
        const MadeFolder own = MadeFolder::own(data, c.name, path("data/") + c.name, &why);
        EXPECT_EQ(own.isOpen(), c.used);
        EXPECT_TRUE(why.contains(c.why)) << why.toStdString();
        EXPECT_EQ(why.isEmpty(), c.why.isEmpty()) << why.toStdString();
        if (c.used) {
            EXPECT_EQ(modeOf(path("data/") + c.name), mode_t(0700));
        }
    }
    EXPECT_TRUE(QDir(path("data/V")).isEmpty());
}

} // namespace
