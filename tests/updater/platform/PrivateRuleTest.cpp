// The one rule for what "private" means, on real folders whose mode and group
// the test sets, and a private file made beside a name another process chose.

#include "OpenFolder.h"
#include "PrivateFile.h"
#include "PrivateRule.h"
#include "Sandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether some user's own (primary) group is gid.
bool someonesOwnGroup(gid_t gid)
{
    bool found = false;
    ::setpwent();
    while (const struct passwd *user = ::getpwent())
        found = found || user->pw_gid == gid;
    ::endpwent();
    return found;
}

// A group that lists another user as a member and is nobody's own group: only
// its member list tells that someone else is in it. -1 when the system has none.
gid_t groupListingAnotherUser()
{
    const struct passwd *me = ::getpwuid(::geteuid());
    const QByteArray myName = me ? QByteArray(me->pw_name) : QByteArray();
    gid_t found = gid_t(-1);
    ::setgrent();
    while (const struct group *entry = ::getgrent()) {
        for (char **member = entry->gr_mem; member && *member && found == gid_t(-1); ++member) {
            if (myName != *member)
                found = entry->gr_gid;
        }
        if (found != gid_t(-1) && someonesOwnGroup(found))
            found = gid_t(-1);
        if (found != gid_t(-1))
            break;
    }
    ::endgrent();
    return found;
}

class PrivateRuleTest : public SandboxTest
{
protected:
    // A folder of the user's with that mode and group; false when the group cannot be given.
    bool folderWith(mode_t mode, gid_t gid, struct stat *st)
    {
        const QByteArray path = QFile::encodeName(sandbox.base() + QStringLiteral("/judged"));
        ::rmdir(path.constData());
        return QDir().mkpath(QFile::decodeName(path)) && ::chown(path.constData(), uid_t(-1), gid) == 0
               && ::chmod(path.constData(), mode) == 0 && ::stat(path.constData(), st) == 0;
    }
};

TEST_F(PrivateRuleTest, TheTwoVerdictsOnTheModeBits)
{
    const gid_t mine = ::getegid();
    const struct
    {
        mode_t mode;
        PrivateRule::Verdict closed;
        PrivateRule::Verdict unwritable;
    } cases[] = {
        {0700, PrivateRule::Private, PrivateRule::Private},
        {0750, PrivateRule::OpenToOthers, PrivateRule::Private},
        {0705, PrivateRule::OpenToOthers, PrivateRule::Private},
        {0777, PrivateRule::OpenToOthers, PrivateRule::OpenToOthers},
        {01777, PrivateRule::OpenToOthers, PrivateRule::Private},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        struct stat st = {};
        ASSERT_TRUE(folderWith(c.mode, mine, &st));
        EXPECT_EQ(PrivateRule::closedToOthers(st), c.closed);
        EXPECT_EQ(PrivateRule::writableByNobodyElse(st), c.unwritable);
    }
}

// Debian's private group: the user's own primary group, nobody else's and
// listing nobody, may write in the user's folders (umask 002).
TEST_F(PrivateRuleTest, AFolderWritableByTheUsersOwnGroupIsWritableByNobodyElse)
{
    const struct passwd *me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    const gid_t own = me->pw_gid;
    const uid_t myUid = me->pw_uid;
    const QByteArray myName(me->pw_name);
    const struct group *entry = ::getgrgid(own);
    for (char **member = entry ? entry->gr_mem : nullptr; member && *member; ++member) {
        if (QByteArray(*member) != myName)
            GTEST_SKIP() << "the user's own group lists another member here";
    }
    ::setpwent();
    while (const struct passwd *user = ::getpwent()) {
        if (user->pw_gid == own && user->pw_uid != myUid) {
            ::endpwent();
            GTEST_SKIP() << "the user's own group is another user's own group too here";
        }
    }
    ::endpwent();
    struct stat st = {};
    ASSERT_TRUE(folderWith(0770, own, &st));
    EXPECT_EQ(PrivateRule::writableByNobodyElse(st), PrivateRule::Private);
    EXPECT_EQ(PrivateRule::closedToOthers(st), PrivateRule::OpenToOthers);
}

TEST_F(PrivateRuleTest, AFolderWritableByAGroupListingAnotherUserIsOpen)
{
    const gid_t group = groupListingAnotherUser();
    if (group == gid_t(-1))
        GTEST_SKIP() << "this system has no group that lists another user and is nobody's own";
    struct stat st = {};
    if (!folderWith(0770, group, &st))
        GTEST_SKIP() << "this user cannot give a folder to a group it is not in";
    EXPECT_EQ(PrivateRule::writableByNobodyElse(st), PrivateRule::OpenToOthers);
}

// A hard link of the user's file at the name the copy is first written to:
// the copy is made as a new file, and the user's file keeps its bytes and mode.
TEST_F(PrivateRuleTest, APrivateFileIsMadeNewBesideAHardLinkAtItsName)
{
    const QString from = sandbox.base() + QStringLiteral("/from");
    const QString to = sandbox.base() + QStringLiteral("/to");
    const QString mine = sandbox.base() + QStringLiteral("/to/mine.txt");
    ASSERT_TRUE(sandbox.writeFile(from + QStringLiteral("/JS1"), "the new script"));
    ASSERT_TRUE(sandbox.writeFile(mine, "the user's own"));
    ASSERT_EQ(::chmod(QFile::encodeName(mine).constData(), 0644), 0);
    const QByteArray linked = QFile::encodeName(to + QStringLiteral("/.JS1.new"));
    ASSERT_EQ(::link(QFile::encodeName(mine).constData(), linked.constData()), 0);

    QString why;
    EXPECT_TRUE(PrivateFile::copyInto(OpenFolder::atPath(from), "JS1", OpenFolder::atPath(to), &why))
        << why.toStdString();
    EXPECT_EQ(sandbox.readFile(mine), "the user's own");
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(mine).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0644));
    EXPECT_EQ(sandbox.readFile(to + QStringLiteral("/JS1")), "the new script");
}

} // namespace
