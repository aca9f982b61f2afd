#include "Comm.h"
#include "Sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class CommTest : public SandboxTest
{
};

TEST_F(CommTest, RemovesATreeWithHiddenAndReadOnlyFilesAndFIFOs)
{
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        const QString top = sandbox.base() + QStringLiteral("/unpack");
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/a.txt"), "a"));
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/.hidden"), "h"));
        ASSERT_TRUE(sandbox.writeFile(top + QStringLiteral("/sub/deeper/b.pkg"), "b"));
        ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/empty")));
        const QString readOnly = top + QStringLiteral("/sub/locked.txt");
        ASSERT_TRUE(sandbox.writeFile(readOnly, "r"));
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
        // No other step would ever remove a FIFO: left, it would keep the tree for good.
        ASSERT_EQ(::mkfifo(QFile::encodeName(top + QStringLiteral("/sub/pipe")).constData(), 0644), 0);

        EXPECT_TRUE(Comm::deleteDir(top + suffix));
        EXPECT_FALSE(QFileInfo::exists(top));
    }
    EXPECT_TRUE(Comm::deleteDir(sandbox.base() + QStringLiteral("/never-there")));
}

TEST_F(CommTest, SymbolicLinksAreRemovedNeverFollowed)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    ASSERT_TRUE(sandbox.writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString outsideFile = outside + QStringLiteral("/readonly.txt");
    ASSERT_TRUE(sandbox.writeFile(outsideFile, "ro"));
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(outsideFile, readOnly));

    const QString top = sandbox.base() + QStringLiteral("/unpack");
    ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::link(outside, top + QStringLiteral("/dirlink")));
    ASSERT_TRUE(QFile::link(outsideFile, top + QStringLiteral("/sub/filelink")));
    ASSERT_TRUE(QFile::link(sandbox.base() + QStringLiteral("/nothing"), top + QStringLiteral("/dangling")));

    EXPECT_TRUE(Comm::deleteDir(top));
    EXPECT_FALSE(QFileInfo::exists(top));
    EXPECT_EQ(sandbox.readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(sandbox.readFile(outsideFile), QByteArray("ro"));
    // The link's target keeps its permissions: nothing was changed through the link.
    EXPECT_EQ(QFile::permissions(outsideFile) & 0x7077, readOnly);
}

TEST_F(CommTest, FolderThatIsItselfALinkLosesOnlyTheLink)
{
    // The unpack root replaced by a link to another folder: that folder's files stay.
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    ASSERT_TRUE(sandbox.writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    const QString link = sandbox.base() + QStringLiteral("/uncompress");
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        ASSERT_TRUE(QFile::link(outside, link));
        EXPECT_TRUE(Comm::deleteDir(link + suffix));
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(sandbox.readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep")) << suffix.toStdString();
    }
}

// The unpack root replaced by a link to another folder that holds a kept path,
// named through the link, in the folder it leads to or through a link to the
// link: the link stays, or the path as named would be gone, and nothing behind
// it is touched. Otherwise only the link goes.
TEST_F(CommTest, FolderThatIsALinkLeadingToAKeptPathStays)
{
    const QString outside = sandbox.base() + QStringLiteral("/outside");
    const QString package = outside + QStringLiteral("/Signature_3.2.0.0.ozip");
    const QString junk = outside + QStringLiteral("/1700000000/junk.txt");
    const QString link = sandbox.base() + QStringLiteral("/uncompress");
    const QString alias = sandbox.base() + QStringLiteral("/alias");
    const QString elsewhere = sandbox.base() + QStringLiteral("/Elsewhere.ozip");
    for (const QString &file : {package, junk, elsewhere})
        ASSERT_TRUE(sandbox.writeFile(file, "x"));
    ASSERT_TRUE(QFile::link(link, alias));
    const struct
    {
        const char *what;
        QStringList keep;
        bool stays;
    } cases[] = {
        {"nothing named", {}, false},
        {"through the link", {link + QStringLiteral("/Signature_3.2.0.0.ozip")}, true},
        {"through the link, untidily", {link + QStringLiteral("//./1700000000/../Signature_3.2.0.0.ozip")}, true},
        {"a folder behind the link", {link + QStringLiteral("/1700000000")}, true},
        {"in the folder it leads to", {package}, true},
        {"through a link to the link", {alias + QStringLiteral("/Signature_3.2.0.0.ozip")}, true},
        {"elsewhere or missing", {elsewhere, link + QStringLiteral("/None.ozip"), link}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(outside, link));
        EXPECT_EQ(Comm::deleteDirKeeping(link + QLatin1Char('/'), c.keep), c.stays ? c.keep : QStringList());
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.stays);
        for (const QString &file : {package, junk, elsewhere})
            EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
}

// What is kept stays in place with the folders that lead to it, however it is
// named: as written, relative to the working folder, through a link outside the
// folder that leads into it, or through a link inside it that leads out, also
// when a ".." follows the folder or link.
// Everything else goes; paths that are not inside, or not there, keep nothing.
TEST_F(CommTest, DeletingKeepsNamedPathsInPlace)
{
    const QString top = sandbox.base() + QStringLiteral("/uncompress");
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
        QStringList keep;
        QStringList kept;
        QStringList left; // under top, sorted
    } cases[] = {
        {"nothing named", {}, {}, {}},
        {"outside, missing or the folder itself",
         {elsewhere + QStringLiteral("/Through.ozip"), top + QStringLiteral("/none.ozip"), top, QString()},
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
    };
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox.base()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Comm::deleteDir(top);
        QFile::remove(linkIn);
        lay();
        EXPECT_EQ(Comm::deleteDirKeeping(top + QLatin1Char('/'), c.keep), c.kept);
        QStringList left;
        QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            left << QDir(top).relativeFilePath(it.next());
        left.sort();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(QFileInfo::exists(top), !c.kept.isEmpty());
        // Nothing is ever removed through a link.
        EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Through.ozip")));
    }
    QDir::setCurrent(working);
}

} // namespace
