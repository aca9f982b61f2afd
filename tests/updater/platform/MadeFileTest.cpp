// MadeFile: a new file in an opened folder is made there by name, in place of
// what stood at the name, and never opens another file: not through a link, not
// a file linked in under another name, not one put there at the last moment.

#include "MadeFile.h"
#include "OpenFolder.h"
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class MadeFileTest : public SandboxTest
{
protected:
    void TearDown() override { OpenFolder::setStepHook(nullptr); }

    QString path(const QString &name) const { return sandbox.base() + QLatin1Char('/') + name; }
};

TEST_F(MadeFileTest, WhatStandsAtTheNameIsReplacedAndNeverOpened)
{
    const struct
    {
        const char *what;
        // Puts what stands at folder/made before the making; victim is the user's own file.
        void (*stand)(const QString &made, const QString &victim);
        bool lastMoment; // put there by the step hook, after the look
        int error;       // 0: made
    } cases[] = {
        {"nothing", [](const QString &, const QString &) {}, false, 0},
        {"an earlier file", [](const QString &made, const QString &) { QFile(made).open(QIODevice::WriteOnly); }, false,
         0},
        {"a link to the user's file",
         [](const QString &made, const QString &victim) { QFile::link(victim, made); }, false, 0},
        {"a dangling link",
         [](const QString &made, const QString &victim) { QFile::link(victim + QLatin1Char('x'), made); }, false, 0},
        {"a hard link to the user's file",
         [](const QString &made, const QString &victim) {
             ::link(QFile::encodeName(victim).constData(), QFile::encodeName(made).constData());
         },
         false, 0},
        {"a folder", [](const QString &made, const QString &) { QDir().mkpath(made); }, false, EEXIST},
        {"a link put there after the look",
         [](const QString &made, const QString &victim) { QFile::link(victim, made); }, true, EEXIST},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("folder")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path("folder")));
        ASSERT_TRUE(sandbox.writeFile(path("victim"), "the user's own"));
        const QString made = path("folder/made");
        if (c.lastMoment)
            OpenFolder::setStepHook([&](const QByteArray &) { c.stand(made, path("victim")); });
        else
            c.stand(made, path("victim"));
        const OpenFolder folder = OpenFolder::atPath(path("folder"));
        const mode_t old = ::umask(0);
        const int fd = MadeFile::replace(folder, "made");
        const int error = errno;
        ::umask(old);
        OpenFolder::setStepHook(nullptr);
        if (c.error == 0) {
            ASSERT_GE(fd, 0) << error;
            EXPECT_EQ(::write(fd, "new", 3), 3);
            struct stat st = {};
            ASSERT_EQ(::fstat(fd, &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_nlink, 1u);
            ::close(fd);
            EXPECT_FALSE(QFileInfo(made).isSymLink());
            EXPECT_EQ(sandbox.readFile(made), QByteArray("new"));
        } else {
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(sandbox.readFile(path("victim")), QByteArray("the user's own"));
    }

    // A folder that is not open makes nothing, and says why.
    errno = 0;
    EXPECT_EQ(MadeFile::replace(OpenFolder::atPath(path("none")), "made"), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
