// The download window keeps to the folders it made: the package's unpack
// folder is reached through what was opened, a Setup.xml that is no regular
// file is named for what it is, everything made is private whatever the umask,
// and an installer from a long path starts and is quoted cut.

#include "DlgDownloadFixture.h"

#include "CUP_Log.h"
#include "OpenFolder.h"
#include "PlistTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace dlgdownload;

// A Setup.xml that another process replaces, once unpacked, by a FIFO, a link
// to /dev/zero or a folder: the run neither waits for a writer nor reads a
// device, and the reason says what stood there rather than blaming the list.
// No unpack makes a FIFO or a link: the download is not to blame, and stays;
// a folder of that name may be the package's own, which is fetched again.
TEST_F(DlgDownloadTest, ASetupListThatIsNoRegularFileIsNamedForWhatItIs)
{
    struct HookReset
    {
        ~HookReset() { OpenFolder::setStepHook(nullptr); }
    } reset;
    const struct
    {
        const char *what;
        std::function<bool(const QByteArray &path)> replace;
        const char *why;
        bool downloadKept;
    } cases[] = {
        {"a FIFO", [](const QByteArray &path) { return ::unlink(path) == 0 && ::mkfifo(path, 0600) == 0; },
         "its Setup.xml is not a regular file: it is a FIFO", true},
        {"a link to /dev/zero", [](const QByteArray &path) { return ::unlink(path) == 0 && ::symlink("/dev/zero", path) == 0; },
         "its Setup.xml is not a regular file: it is a link", true},
        {"a folder", [](const QByteArray &path) { return ::unlink(path) == 0 && ::mkdir(path, 0700) == 0; },
         "its Setup.xml is not a regular file: it is a folder", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        reasons.clear();
        const QString root = UpdaterApp::UnpackRoot();
        bool replaced = false;
        OpenFolder::setStepHook([&](const QByteArray &name) {
            if (replaced || name != "Setup.xml")
                return;
            for (const QString &run : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QByteArray path = QFile::encodeName(root + QLatin1Char('/') + run + QStringLiteral("/Setup.xml"));
                struct stat st = {};
                if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
                    replaced = c.replace(path);
            }
        });
        MODULEINFO *m = module(QStringLiteral("Listed"), package({QStringLiteral("Listed.pkg")}));
        run({m});
        OpenFolder::setStepHook(nullptr);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(progress.value(title(QStringLiteral("Listed"))), (Values{0, 20, -1}));
        EXPECT_EQ(reasons.value(title(QStringLiteral("Listed"))).toStdString(), std::string(c.why));
        EXPECT_TRUE(installed().isEmpty());
        EXPECT_EQ(QFileInfo::exists(downloads() + QStringLiteral("Listed.ozip")), c.downloadKept);
        QFile::remove(downloads() + QStringLiteral("Listed.ozip"));
    }
}

// The window's road: another process renames the folder the package unpacks
// into, while it unpacks, and puts a link to a folder V in its place. V is
// untouched, nothing is installed from it, and the failure says why.
TEST_F(DlgDownloadTest, TheUnpackFolderSwappedForALinkLeadsNothingIntoItsTarget)
{
    struct HookReset
    {
        ~HookReset() { OpenFolder::setStepHook(nullptr); }
    } reset;
    const QString v = sandbox.base() + QStringLiteral("/V");
    ASSERT_TRUE(sandbox.writeFile(v + QStringLiteral("/Setup.xml"), setupXml({QStringLiteral("Swapped.pkg")})));
    ASSERT_TRUE(sandbox.writeFile(v + QStringLiteral("/Swapped.pkg"), "V's own"));
    const QString root = UpdaterApp::UnpackRoot();
    bool swapped = false;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (swapped || name != "Swapped.pkg")
            return;
        const QStringList runs = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (runs.size() != 1)
            return;
        const QString folder = root + QLatin1Char('/') + runs.first();
        swapped = QFile::rename(folder, root + QStringLiteral("/moved")) && QFile::link(v, folder);
    });
    MODULEINFO *m = module(QStringLiteral("Swapped"), package({QStringLiteral("Swapped.pkg")}));
    run({m});
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(swapped);

    EXPECT_EQ(progress.value(title(QStringLiteral("Swapped"))), (Values{0, 20, -1}));
    EXPECT_TRUE(reasons.value(title(QStringLiteral("Swapped")))
                    .endsWith(QStringLiteral(" was moved or replaced while the package was unpacked: nothing is "
                                             "installed from it")))
        << reasons.value(title(QStringLiteral("Swapped"))).toStdString();
    EXPECT_TRUE(installed().isEmpty());
    EXPECT_EQ(sandbox.readFile(v + QStringLiteral("/Swapped.pkg")), QByteArray("V's own"));
    EXPECT_EQ(sandbox.readFile(v + QStringLiteral("/Setup.xml")), setupXml({QStringLiteral("Swapped.pkg")}));
    EXPECT_EQ(QDir(v).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Setup.xml"), QStringLiteral("Swapped.pkg")}));
}

// Under umask 000 the window's road makes everything private to its user: the
// download folder, the download and its lock, the unpack folders, their locks
// and what the package unpacks, looked at as the installer is handed over.
TEST_F(DlgDownloadTest, EverythingTheWindowsRoadMakesIsPrivate)
{
    struct Reset
    {
        mode_t old = ::umask(0);
        ~Reset()
        {
            ::umask(old);
            OpenFolder::setStepHook(nullptr);
        }
    } reset;
    QStringList wrong;
    int looked = 0;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (name != "Private.pkg" || !QFileInfo::exists(UpdaterApp::UnpackRoot()))
            return;
        QDirIterator it(downloads(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st = {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            ++looked;
            if ((st.st_mode & 07777) != (S_ISDIR(st.st_mode) ? 0700 : 0600))
                wrong << QStringLiteral("%1 %2").arg(path).arg(st.st_mode & 07777, 0, 8);
        }
        struct stat st = {};
        ::lstat(QFile::encodeName(downloads()).constData(), &st);
        if ((st.st_mode & 07777) != 0700)
            wrong << QStringLiteral("%1 %2").arg(downloads()).arg(st.st_mode & 07777, 0, 8);
    });
    MODULEINFO *m = module(QStringLiteral("Private"), package({QStringLiteral("Private.pkg")}));
    run({m});
    OpenFolder::setStepHook(nullptr);
    EXPECT_EQ(progress.value(title(QStringLiteral("Private"))), (Values{0, 20, 90, 100}));
    EXPECT_GE(looked, 6); // the package, uncompress/, the run's folder and lock, Setup.xml, the installer
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The JavaScript files go into SilentInstall/JavaScripts, made private under
// umask 000 (a file of the same name replaced whole); a link in its place to
// a folder of the user's leaves that folder as it was, and the module fails.
TEST_F(DlgDownloadTest, JavaScriptFilesGoOnlyIntoTheUpdatersOwnPrivateFolder)
{
    struct Reset
    {
        mode_t old = ::umask(0);
        ~Reset() { ::umask(old); }
    } reset;
    const QString silent = UpdaterApp::GetAppDatePath() + QStringLiteral("SilentInstall");
    const QString scripts = silent + QStringLiteral("/JavaScripts");
    const QString users = sandbox.home() + QStringLiteral("/Scripts");
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a folder of the user's in its place" : "made by the run");
        QDir(silent).removeRecursively();
        ASSERT_TRUE(sandbox.writeFile(users + QStringLiteral("/JSplugin.ozip"), "the user's own"));
        if (linked) {
            ASSERT_TRUE(QDir().mkpath(silent));
            ASSERT_TRUE(QFile::link(users, scripts));
        }
        progress.clear();
        run({module(QStringLiteral("JSplugin"), QByteArray("new scripts"), QStringLiteral("plugin"))});

        EXPECT_EQ(sandbox.readFile(users + QStringLiteral("/JSplugin.ozip")), QByteArray("the user's own"));
        EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("JSplugin.ozip")});
        if (linked) {
            EXPECT_EQ(progress.value(title(QStringLiteral("JSplugin"))), (Values{-1}));
            EXPECT_TRUE(QFileInfo(scripts).isSymLink());
            continue;
        }
        EXPECT_EQ(progress.value(title(QStringLiteral("JSplugin"))), (Values{100}));
        EXPECT_EQ(sandbox.readFile(scripts + QStringLiteral("/JSplugin.ozip")), QByteArray("new scripts"));
        const struct
        {
            QString path;
            mode_t mode;
        } made[] = {{silent, 0700}, {scripts, 0700}, {scripts + QStringLiteral("/JSplugin.ozip"), 0600}};
        for (const auto &m : made) {
            struct stat st = {};
            ASSERT_EQ(::lstat(QFile::encodeName(m.path).constData(), &st), 0) << m.path.toStdString();
            EXPECT_EQ(st.st_mode & 07777, m.mode) << m.path.toStdString();
        }
        EXPECT_EQ(QDir(scripts).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("JSplugin.ozip")});
    }
}

// An installer whose path is longer than a line quotes, in folders a file
// system can hold (the data folder's, and the temporary folder's it is handed
// over from): it really starts and installs, and the line that says so
// quotes its path cut, with its whole length.
TEST_F(DlgDownloadTest, AnInstallerStartedFromALongPathIsQuotedCut)
{
    QString deep = sandbox.base() + QStringLiteral("/data");
    while (deep.size() < 3000)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    sandbox.setEnv("XDG_DATA_HOME", QFile::encodeName(deep));
    const QString deepTmp = deep + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(deepTmp));
    sandbox.setEnv("TMPDIR", QFile::encodeName(deepTmp));
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    ASSERT_TRUE(downloads().startsWith(deep));
    MODULEINFO *m = module(QStringLiteral("Long"), package({QStringLiteral("Long.pkg")}));
    run({m});

    EXPECT_EQ(progress.value(title(QStringLiteral("Long"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(installed(), QStringList{QStringLiteral("Long")});
    const QString log =
        QString::fromUtf8(sandbox.readFile(UpdaterApp::GetAppDatePath() + QStringLiteral("Log/UpdaterApp/Update.log")));
    const QStringList lines = log.split(QLatin1Char('\n'));
    int opened = 0;
    for (const QString &line : lines) {
        if (!line.contains(QLatin1String("beign open: ")))
            continue;
        ++opened;
        EXPECT_LE(line.size(), 2 * CUP_Log::kQuotedLength) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral(" characters in all)"))) << line.toStdString();
    }
    EXPECT_EQ(opened, 1) << log.right(3000).toStdString();
}

} // namespace
