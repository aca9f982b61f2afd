// Whatever umask it is started with, everything a run of the updater makes,
// anywhere, is its user's alone: folders 0700, files 0600. Each road runs as
// the real program under umask 000, and every entry it added to the sandbox
// is looked at.

#include "DemoService.h"
#include "FakeInstaller.h"
#include "OzipWriter.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The umask for one run, the old one back at its end whatever happens.
struct Umask
{
    // Checks that each file and folder a real updater run adds is private to its user, whatever
    // umask it starts with. Each case prepares a fresh sandbox and returns the run's arguments.
    // Every entry under the sandbox is listed with lstat before the run, and again after it is run
    // under umask 000. Each listed path must be new, and each added entry must be a folder at 0700
    // or a plain file at 0600 owned by the test's user.
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

// Every entry under a folder, links themselves, with what lstat says of it.
QMap<QString, struct stat> entriesUnder(const QString &folder)
{
    QMap<QString, struct stat> entries;
    // Hidden and System are included so dot-entries, FIFOs, sockets and dangling links are listed
    // too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st = {};
        // lstat judges a link itself rather than its target; an entry that vanishes before it is
        // looked at is left out.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            entries.insert(path, st);
    }
    return entries;
}

class PrivatePlaces : public ::testing::Test
{
};

TEST_F(PrivatePlaces, EverythingARunMakesIsItsUsersAloneUnderAnOpenUmask)
{
    DemoService service;
    ASSERT_FALSE(service.url().isEmpty());
    // The trailing slash lets paths be built by concatenation; chopped(1) below drops it to name
    // the folder itself.
    const QString data = QStringLiteral("/.local/share/Orbel Software/Continuous/");
    const QString log = data + QStringLiteral("Orbel PDF Reader/Log/UpdaterApp/Update.log");
    const struct
    {
        const char *road;
        std::function<QStringList(Sandbox &)> prepare; // the arguments
        QStringList made;                              // under the home: made by the run, each looked at
    } cases[] = {
        {"install",
         [](Sandbox &box) {
             const QString package = box.base() + QStringLiteral("/pkgs/package.ozip");
             box.writeFile(package, OzipWriter()
                                        .file("Setup.xml", "<setup><file name=\"Good.pkg\" parameter=\"\"/></setup>")
                                        .file("Good.pkg", "installer")
                                        .bytes());
             return QStringList{QStringLiteral("-install"), QStringLiteral("-OzipPath"), package};
         },
         {QStringLiteral("/.local"), QStringLiteral("/.local/share"), data.chopped(1), data + QStringLiteral("Orbel PDF Reader"),
          data + QStringLiteral("Orbel PDF Reader/Log"), log, data + QStringLiteral("updater")}},
        {"reminder, into preferences it makes",
         [](Sandbox &box) {
             // The plist written before prepare is removed here, so this road runs without the
             // debug setting and must create the preferences folders itself.
             QFile::remove(box.userPlist());
             QDir(box.home() + QStringLiteral("/Library")).removeRecursively();
             return QStringList{QStringLiteral("setnextautoupdatetime:2026-12-24"), QStringLiteral("10:00")};
         },
         {QStringLiteral("/Library"), QStringLiteral("/Library/Preferences"),
          QStringLiteral("/Library/Preferences/com.orbel-software.Orbel.PDF.Reader.plist")}},
        {"certificate lists",
         [&service](Sandbox &box) {
             // The folder is made before the snapshot, so only the two downloaded lists count as
             // made by the run.
             QDir().mkpath(box.home() + QStringLiteral("/certs"));
             return QStringList{QStringLiteral("-downloadTrustCertfile"),
                                QStringLiteral("-certeutlurl"),
                                service.url() + QStringLiteral("/certs/eutl.xml"),
                                QStringLiteral("-eutlfile"),
                                box.home() + QStringLiteral("/certs/eutl.xml"),
                                QStringLiteral("-certoatlurl"),
                                service.url() + QStringLiteral("/certs/oatl.xml"),
                                QStringLiteral("-oatlfile"),
                                box.home() + QStringLiteral("/certs/oatl.xml"),
                                QStringLiteral("-downtype"),
                                QStringLiteral("manual")};
         },
         {QStringLiteral("/certs/eutl.xml"), QStringLiteral("/certs/oatl.xml")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.road);
        Sandbox box;
        ASSERT_FALSE(installFakeInstaller(box).isEmpty());
        ASSERT_TRUE(PlistTool::write(box.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
        ASSERT_FALSE(box.installUpdater().isEmpty());
        // The receipts are the system's, where the stand-in Installer writes them.
        ASSERT_TRUE(QDir().mkpath(box.systemPath(QStringLiteral("/Library/Receipts"))));
        // prepare runs before the snapshot, so the package and folders it writes count as already
        // present.
        const QStringList arguments = c.prepare(box);
        const QMap<QString, struct stat> before = entriesUnder(box.base());
        UpdaterRun run;
        {
            // The umask is open only for the run itself; setup above used the test's own umask.
            const Umask open(0);
            run = runUpdater(box, arguments);
        }
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

        const QMap<QString, struct stat> after = entriesUnder(box.base());
        for (const QString &made : c.made)
            EXPECT_TRUE(after.contains(box.home() + made) && !before.contains(box.home() + made)) << made.toStdString();
        QStringList wrong;
        int looked = 0;
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            if (before.contains(it.key()) || it.key().startsWith(box.systemPath(QStringLiteral("/Library/Receipts/"))))
                continue;
            ++looked;
            const struct stat &st = it.value();
            // Every added folder is held to 0700; anything else is held to 0600.
            const mode_t expected = S_ISDIR(st.st_mode) ? 0700 : 0600;
            // The type check rejects links, FIFOs and sockets even at mode 0600. For example, a
            // file with st_mode 0100644 masks to 0644 and is reported as "path mode 100644 uid N",
            // with the mode in octal including its type bits.
            if ((st.st_mode & 07777) != expected || st.st_uid != ::geteuid() || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
                wrong << QStringLiteral("%1 mode %2 uid %3").arg(it.key()).arg(st.st_mode, 0, 8).arg(st.st_uid);
        }
        // The count of added entries must be at least the number of listed paths, so a road that
        // adds nothing cannot pass.
        EXPECT_GE(looked, c.made.size());
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
