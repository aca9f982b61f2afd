/*
 * Runs the updater as a child process in its certificate-list mode against a local HTTP server and
 * checks the single result line it prints, the target files it leaves and the requests the server
 * saw. Each list is first probed and then downloaded. A failure of any kind must keep the previous
 * list in place and leave no ".tmp" or ".part" file behind. The last test puts another user's link
 * or FIFO at those side names in a folder anyone can write, and checks that the run neither
 * follows it nor waits on it.
 */
#include "PlistTool.h"
#include "Sandbox.h"
#include "TestHttpServer.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The body the service sends with a success status to mean a resource is missing; a probe that
// sees it leaves the list alone.
const QByteArray kNotFound = "{\"code\":1000003,\"msg\":\"no such resource\"}";
// Another user, as the stand-ins for a neighbour are given.
const uid_t kListNeighbour = 65534;

// The certificate-list mode as the reader starts it: a child process whose one
// output line is the result code.
class CertificateLists : public SandboxTest
{
protected:
    // The server must be listening before any file is registered. Both lists are then served as
    // plain files unless a test replaces them.
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        server.setFile(QStringLiteral("/eutl.xml"), eutl);
        server.setFile(QStringLiteral("/oatl.xml"), oatl);
    }

    // A list whose server path is empty is left out entirely, both its URL and its target file, so
    // one helper covers runs with one list, both lists or none.
    QStringList arguments(const QString &eutlPath, const QString &oatlPath, const QString &downType = QString()) const
    {
        QStringList args{QStringLiteral("-downloadTrustCertfile")};
        if (!eutlPath.isEmpty())
            args << QStringLiteral("-certeutlurl") << server.urlString(eutlPath) << QStringLiteral("-eutlfile")
                 << eutlFile;
        if (!oatlPath.isEmpty())
            args << QStringLiteral("-certoatlurl") << server.urlString(oatlPath) << QStringLiteral("-oatlfile")
                 << oatlFile;
        if (!downType.isEmpty())
            args << QStringLiteral("-downtype") << downType;
        return args;
    }

    // The outcome is read from standard output, not the exit status, which must be 0 even when a
    // list fails.
    QString run(const QStringList &args)
    {
        const UpdaterRun result = runUpdater(sandbox, args);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0);
        return result.out;
    }

    TestHttpServer server;
    // The two bodies are repeated to different lengths, so one list can never pass for the other.
    const QByteArray eutl = QByteArray("<TrustServiceStatusList>eutl</TrustServiceStatusList>").repeated(50);
    const QByteArray oatl = QByteArray("<TrustServiceStatusList>oatl</TrustServiceStatusList>").repeated(40);
    // The space in this file name makes the updater handle a target path with a space in it.
    const QString eutlFile = sandbox.base() + QStringLiteral("/certs/eutl list.xml");
    const QString oatlFile = sandbox.base() + QStringLiteral("/certs/oatl.xml");
};

TEST_F(CertificateLists, BothListsFetched)
{
    for (const QString &downType : {QStringLiteral("manual"), QStringLiteral("auto")}) {
        SCOPED_TRACE(downType.toStdString());
        // The old content is written again on each pass, so the second download type also has to
        // replace an existing file.
        ASSERT_TRUE(sandbox.writeFile(eutlFile, "old eutl"));
        const QString out = run(arguments(QStringLiteral("/eutl.xml"), QStringLiteral("/oatl.xml"), downType));
        // The expected code here depends only on the download type, since both lists succeed in
        // each pass.
        EXPECT_EQ(out, downType == QLatin1String("auto") ? QStringLiteral("285278208\n") : QStringLiteral("16842752\n"));
        EXPECT_TRUE(sandbox.readFile(eutlFile) == eutl);
        EXPECT_TRUE(sandbox.readFile(oatlFile) == oatl);
        EXPECT_FALSE(QFileInfo::exists(eutlFile + QStringLiteral(".tmp")));
    }
}

TEST_F(CertificateLists, OneListAlone)
{
    // An empty eutl file is already in place, so the first run, which gets only the oatl list, has
    // to leave it alone.
    ASSERT_TRUE(sandbox.writeFile(eutlFile, QByteArray()));
    EXPECT_EQ(run(arguments(QString(), QStringLiteral("/oatl.xml"))), QStringLiteral("16777216\n"));
    EXPECT_TRUE(sandbox.readFile(oatlFile) == oatl);
    EXPECT_EQ(run(arguments(QStringLiteral("/eutl.xml"), QString())), QStringLiteral("65536\n"));
    EXPECT_TRUE(sandbox.readFile(eutlFile) == eutl);
}

TEST_F(CertificateLists, NoListNoOutput)
{
    // With no list given, nothing is printed, not even a zero code, whatever the download type.
    EXPECT_EQ(run(arguments(QString(), QString(), QStringLiteral("auto"))), QString());
}

TEST_F(CertificateLists, ListLockedByAnotherProcess)
{
    ASSERT_TRUE(sandbox.writeFile(eutlFile, "old eutl"));
    QLockFile lock(eutlFile + QStringLiteral(".tmp"));
    // The test holds the eutl lock itself, taken without waiting. The updater must then skip that
    // list without a single request, as the request count below shows.
    ASSERT_TRUE(lock.tryLock(0));
    // The other list is still fetched.
    EXPECT_EQ(run(arguments(QStringLiteral("/eutl.xml"), QStringLiteral("/oatl.xml"))), QStringLiteral("16842754\n"));
    EXPECT_EQ(sandbox.readFile(eutlFile), "old eutl");
    EXPECT_TRUE(sandbox.readFile(oatlFile) == oatl);
    EXPECT_EQ(server.requests(QStringLiteral("/eutl.xml")).size(), 0);
}

TEST_F(CertificateLists, ListWithoutATargetIsNotDownloaded)
{
    const QStringList args{QStringLiteral("-downloadTrustCertfile"), QStringLiteral("-certeutlurl"),
                           server.urlString(QStringLiteral("/eutl.xml"))};
    // Without "-eutlfile" there is nowhere to write, so the server sees exactly one request, the
    // probe, and the run fails with the same code as a failed download.
    EXPECT_EQ(run(args), QStringLiteral("65538\n"));
    EXPECT_EQ(server.requests(QStringLiteral("/eutl.xml")).size(), 1) << "probed, not downloaded";
}

TEST_F(CertificateLists, ListReportedUnavailableIsLeftAlone)
{
    ASSERT_TRUE(sandbox.writeFile(eutlFile, "old eutl"));
    server.setFile(QStringLiteral("/eutl.xml"), kNotFound);
    // A list the service reports as missing gives the same code as the successful eutl-only run in
    // OneListAlone, and the old file stays.
    EXPECT_EQ(run(arguments(QStringLiteral("/eutl.xml"), QString())), QStringLiteral("65536\n"));
    EXPECT_EQ(sandbox.readFile(eutlFile), "old eutl");
    EXPECT_EQ(server.requests(QStringLiteral("/eutl.xml")).size(), 1) << "probed, not downloaded";
}

TEST_F(CertificateLists, FailedDownloadKeepsThePreviousList)
{
    // The probe sees a list; the download itself then fails in one of several ways.
    TestHttpServer::Response serverError;
    serverError.status = 500;
    serverError.body = QByteArray(300, 'e');
    TestHttpServer::Response cut;
    cut.body = eutl;
    cut.dropAtByte = eutl.size() / 2;
    TestHttpServer::Response stalled;
    stalled.body = eutl;
    stalled.stallAtByte = 100;
    // Every case here fails, so a short stall wait cannot fail one wrongly; the
    // probe's wait stays long.
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "TransferStall=300");
    struct Case { const char *name; TestHttpServer::Response download; };
    for (const Case &c : {Case{"500", serverError}, Case{"cut short", cut}, Case{"stalled", stalled}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sandbox.writeFile(eutlFile, "old eutl"));
        // The counter is reset on each pass because the handler is replaced. The first request,
        // the probe, gets the whole list, and every later one gets the failing response.
        int served = 0;
        // Copied so that the handler holds its own response and body, apart from the loop's
        // values.
        const TestHttpServer::Response download = c.download;
        const QByteArray whole = eutl;
        server.setHandler(QStringLiteral("/eutl.xml"), [&served, download, whole](const TestHttpServer::Request &) {
            TestHttpServer::Response probeAnswer;
            probeAnswer.body = whole;
            return served++ == 0 ? probeAnswer : download;
        });
        EXPECT_EQ(run(arguments(QStringLiteral("/eutl.xml"), QString())), QStringLiteral("65538\n"));
        EXPECT_EQ(sandbox.readFile(eutlFile), "old eutl");
        // A failed download must not leave its partial file behind.
        EXPECT_FALSE(QFileInfo::exists(eutlFile + QStringLiteral(".part")));
    }
}

// Another user's entries at a list's names, in a folder others can write (not
// sticky): a link at the part's name, dangling or leading to a file of the
// user's, and a FIFO at the lock's. Nothing is made or written through the
// link and nothing waits on the FIFO: the list fails with its reason in the
// log, and the last list stays in place, not a link.
TEST_F(CertificateLists, AnotherUsersEntriesAtTheListsNamesAreNeitherFollowedNorWaitedOn)
{
    // Turns on the debug preference before the runs; the log of each run is then searched for the
    // case's reason.
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const QString folder = QFileInfo(eutlFile).path();
    const QString part = eutlFile + QStringLiteral(".part");
    const QString lock = eutlFile + QStringLiteral(".tmp");
    const QString profile = sandbox.home() + QStringLiteral("/.profile");
    // The target of the dangling link; if anything were written through that link, this file would
    // exist.
    const QString autostart = sandbox.home() + QStringLiteral("/.config/autostart/list.desktop");
    // Each case pairs the entry path with the call that plants it there and the text the log must
    // contain.
    const struct
    {
        const char *what;
        QString entry;
        std::function<bool()> make;
        const char *reason;
    } cases[] = {
        {"a dangling link at the part", part, [&] { return QFile::link(autostart, part); },
         " is a link, not a file of the updater's"},
        {"a link to the user's file at the part", part, [&] { return QFile::link(profile, part); },
         " is a link, not a file of the updater's"},
        {"a FIFO at the lock", lock, [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0666) == 0; },
         " is a FIFO, not a file of the updater's"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sandbox.writeFile(eutlFile, "old eutl"));
        ASSERT_TRUE(sandbox.writeFile(profile, "the user's own"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(autostart).path()));
        // Anyone can write the list folder, and it has no sticky bit, so another user could put
        // entries in it.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        ASSERT_TRUE(c.make());
        // Only root can give the entry to another user. Otherwise the entry stays the test user's
        // own, and the run must still refuse it.
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(QFile::encodeName(c.entry).constData(), kListNeighbour, kListNeighbour), 0);
        }
        const UpdaterRun result = runUpdater(sandbox, arguments(QStringLiteral("/eutl.xml"), QString()));
        // Opening the FIFO would block, so a hung run is a failure by itself.
        ASSERT_TRUE(result.finished) << "the run hung";
        EXPECT_EQ(result.out, QStringLiteral("65538\n"));
        EXPECT_FALSE(QFileInfo(eutlFile).isSymLink());
        EXPECT_EQ(sandbox.readFile(eutlFile), "old eutl");
        EXPECT_EQ(sandbox.readFile(profile), "the user's own");
        struct stat profileStat = {};
        ASSERT_EQ(::lstat(QFile::encodeName(profile).constData(), &profileStat), 0);
        // lstat and the full mode show the profile is still a regular file with mode 0644, not
        // replaced or changed through the link.
        EXPECT_EQ(profileStat.st_mode, mode_t(S_IFREG | 0644)) << "the user's file keeps its mode";
        EXPECT_FALSE(QFileInfo::exists(autostart));
        EXPECT_TRUE(result.log.contains(QLatin1String(c.reason))) << result.log.toStdString();
        // Removes the planted link or FIFO itself, not what it points to, so the next case starts
        // clean.
        QFile::remove(c.entry);
    }
}

} // namespace
