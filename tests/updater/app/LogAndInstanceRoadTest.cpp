// What the real program makes of the places a neighbour on the same machine can
// reach: the update log and the single-instance socket, under umask 000, and
// values of the update service quoted in the log.

#include "FakeReader.h"
#include "ForeignListener.h"
#include "HangGuard.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "TestHttpServer.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const uid_t kNobody = ForeignListener::kNobody;

// The umask for one test, the old one back at its end whatever happens.
struct UmaskOfTheRun
{
    explicit UmaskOfTheRun(mode_t mask) : old(::umask(mask)) {}
    ~UmaskOfTheRun() { ::umask(old); }
    mode_t old;
};

mode_t lstatMode(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

bool debugLogOn(const Sandbox &sandbox)
{
    return PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}"));
}

// Where a run of this user's listens while TMPDIR is the sandbox's and no
// runtime folder is named.
QString privateSocketFolder(const Sandbox &sandbox)
{
    return sandbox.tmp() + QStringLiteral("/Orbel PDF Reader Update-%1").arg(::geteuid());
}

QString privateSocket(const Sandbox &sandbox)
{
    return privateSocketFolder(sandbox) + QStringLiteral("/Orbel PDF Reader Update");
}

// Connects to a local socket as another user (euid `uid`, reaching the path as
// the test's user) and offers it `bytes`; true once it was connected.
bool sendAsAnotherUser(const QString &path, const QByteArray &bytes, uid_t uid = kNobody)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const pid_t child = ::fork();
    if (child == 0) {
        // The peer's credentials are its effective user's; the path is looked
        // up as the file-system user, which stays the test's.
        if (::setresuid(uid_t(-1), uid, uid_t(-1)) != 0)
            ::_exit(2);
        ::setfsuid(0);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        // The listener may close the connection before a byte goes: offered is
        // enough, and a closed end must not end the child by a signal.
        if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) < 0 && errno != EPIPE
            && errno != ECONNRESET)
            ::_exit(4);
        ::close(fd);
        ::_exit(0);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Under umask 000 Update.log is written only when it is a plain file of this
// user's with no other name, made private; whatever else stands at its name is
// left as it was, the line goes to the standard error with the reason, and the
// run ends as it would have: a FIFO held open with a full buffer blocks nothing.
TEST(LogAndInstanceRoad, UpdateLogIsWrittenOnlyAsAPrivatePlainFileOfTheUsers)
{
    const QByteArray mine = "the user's own file\n";
    int heldFifo = -1;
    const struct
    {
        const char *what;
        std::function<bool(const QString &log, const QString &victim)> put;
        const char *refusal; // null: the line is in the file
    } cases[] = {
        {"nothing yet", [](const QString &, const QString &) { return true; }, nullptr},
        {"the user's log, open to all",
         [&](const QString &log, const QString &) {
             QFile file(log);
             return file.open(QIODevice::WriteOnly) && file.write(mine) == mine.size()
                    && ::chmod(QFile::encodeName(log).constData(), 0666) == 0;
         },
         nullptr},
        {"a link to a file of the user's",
         [](const QString &log, const QString &victim) { return QFile::link(victim, log); }, " is a link"},
        {"a second name of a file of the user's",
         [](const QString &log, const QString &victim) {
             return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(log).constData()) == 0;
         },
         " has 2 names"},
        {"a file of another user's",
         [&](const QString &log, const QString &) {
             QFile file(log);
             return file.open(QIODevice::WriteOnly) && file.write(mine) == mine.size()
                    && ::chown(QFile::encodeName(log).constData(), kNobody, kNobody) == 0;
         },
         " belongs to another user (uid 65534)"},
        {"a FIFO nobody reads",
         [](const QString &log, const QString &) { return ::mkfifo(QFile::encodeName(log).constData(), 0600) == 0; },
         " is a FIFO or a socket"},
        {"a FIFO held open with a full buffer",
         [&](const QString &log, const QString &) {
             if (::mkfifo(QFile::encodeName(log).constData(), 0666) != 0)
                 return false;
             heldFifo = ::open(QFile::encodeName(log).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             const QByteArray chunk(4096, 'f');
             while (heldFifo >= 0 && ::write(heldFifo, chunk.constData(), size_t(chunk.size())) > 0) {
             }
             return heldFifo >= 0 && errno == EAGAIN;
         },
         " is no plain file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox));
        const QString log = sandbox.logFile();
        const QString victim = sandbox.base() + QStringLiteral("/victim");
        ASSERT_TRUE(sandbox.writeFile(victim, mine));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
        ASSERT_TRUE(c.put(log, victim));
        const mode_t before = lstatMode(log);
        UpdaterRun run;
        {
            UmaskOfTheRun open(0);
            run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet")});
        }
        if (heldFifo >= 0)
            ::close(heldFifo);
        heldFifo = -1;
        EXPECT_TRUE(run.finished) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(sandbox.readFile(victim), mine);
        if (c.refusal) {
            const int at = run.err.indexOf(log + QLatin1String(c.refusal));
            EXPECT_NE(at, -1) << run.err.toStdString();
            const QString refused = run.err.mid(at, run.err.indexOf(QLatin1Char('\n'), at) - at);
            EXPECT_TRUE(at != -1 && refused.contains(QStringLiteral("; the line: [CUP_Log]"))) << refused.toStdString();
            EXPECT_TRUE(at != -1 && run.err.indexOf(QStringLiteral("qsCmd: checkbDisableInternet"), at) != -1);
            EXPECT_EQ(lstatMode(log), before);
            if (S_ISREG(before)) {
                EXPECT_EQ(sandbox.readFile(log), mine);
            }
        } else {
            EXPECT_TRUE(run.log.contains(QStringLiteral("qsCmd: checkbDisableInternet"))) << run.err.toStdString();
            EXPECT_TRUE(run.log.startsWith(before ? QString::fromUtf8(mine) : QStringLiteral("[CUP_Log]")));
            EXPECT_EQ(lstatMode(log), mode_t(S_IFREG | 0600));
            EXPECT_EQ(lstatMode(QFileInfo(log).path()), mode_t(S_IFDIR | 0700));
        }
    }
}

// A run connects to the socket at the name and finds another user listening
// there (here a stand-in for a neighbour: a listener that took uid 65534 before
// it listened, in the run's own folder and where older runs looked, in TMPDIR):
// nothing is handed to it, the run is not taken for this user's running one,
// and the log says what was found. The run then listens in its place.
TEST(LogAndInstanceRoad, ASocketOfAnotherUserNeitherStopsARunNorIsHandedItsArgument)
{
    Sandbox sandbox;
    ASSERT_TRUE(debugLogOn(sandbox));
    ASSERT_TRUE(QDir().mkpath(privateSocketFolder(sandbox)));
    ASSERT_EQ(::chmod(QFile::encodeName(privateSocketFolder(sandbox)).constData(), 0700), 0);
    ForeignListener neighbour({privateSocket(sandbox), sandbox.tmp() + QStringLiteral("/Orbel PDF Reader Update")});
    ASSERT_TRUE(neighbour.isListening());
    UpdaterRun run;
    {
        UmaskOfTheRun open(0);
        run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet")});
    }
    long long connections = -1;
    long long bytes = -1;
    ASSERT_TRUE(neighbour.finish(&connections, &bytes));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(connections, 1);
    EXPECT_FALSE(run.err.contains(QStringLiteral("already running"))) << run.err.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("qsCmd: checkbDisableInternet"))) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains(QStringLiteral("The single-instance socket %1 is held by another user (uid 65534): "
                                                "nothing was handed to it")
                                     .arg(privateSocket(sandbox))))
        << run.log.toStdString();
    EXPECT_EQ(lstatMode(privateSocketFolder(sandbox)), mode_t(S_IFDIR | 0700));
}

// The user's runtime folder holds the socket only while it is this user's and
// closed to others, to reading and entering too; otherwise the run says so
// and looks in its own folder.
TEST(LogAndInstanceRoad, TheRuntimeFolderHoldsTheSocketOnlyWhenItIsTheUsersAlone)
{
    const struct
    {
        mode_t mode;
        uid_t owner;
        const char *refusal; // null: the socket is looked for there
    } cases[] = {
        {0700, ::geteuid(), nullptr},
        {0777, ::geteuid(), "is open to other users (mode 0777)"},
        {0770, ::geteuid(), "is open to other users (mode 0770)"},
        {0750, ::geteuid(), "is open to other users (mode 0750)"},
        {0705, ::geteuid(), "is open to other users (mode 0705)"},
        {0700, kNobody, "belongs to another user (uid 65534)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "private");
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox));
        const QString runtime = sandbox.base() + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        const QByteArray runtimeName = QFile::encodeName(runtime);
        sandbox.setEnv("XDG_RUNTIME_DIR", runtimeName);
        const QString socket = runtime + QStringLiteral("/Orbel PDF Reader Update");
        // Bound before the folder is given its mode and owner: the stand-in looks
        // for nothing there, it only shows whether the run looked.
        ForeignListener neighbour({socket});
        ASSERT_TRUE(neighbour.isListening());
        ASSERT_EQ(::chmod(runtimeName.constData(), c.mode), 0);
        ASSERT_EQ(::chown(runtimeName.constData(), c.owner, c.owner), 0);
        const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet")});
        long long connections = -1;
        long long bytes = -1;
        ASSERT_TRUE(neighbour.finish(&connections, &bytes));
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(bytes, 0);
        EXPECT_EQ(connections, c.refusal ? 0 : 1);
        EXPECT_TRUE(run.log.contains(c.refusal ? QStringLiteral("XDG_RUNTIME_DIR (%1) ").arg(runtime) + QLatin1String(c.refusal)
                                               : QStringLiteral("The single-instance socket %1 is held").arg(socket)))
            << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(QStringLiteral("qsCmd: checkbDisableInternet")));
    }
}

// The reader's state socket lies in the temporary folder, anyone's to listen
// on. Another user listening there (the stand-ins above: one that accepts, one
// that never does) is handed no word and not waited for: with the answer's
// wait longer than the hang guard, the run ends as a run without him does. The
// log says so once.
TEST(LogAndInstanceRoad, AnotherUsersStateListenerGetsNothingAndHoldsUpNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs the superuser";
    TestHttpServer service;
    service.setFile(QStringLiteral("/addons/get_addons.php"), "<?xml version=\"1.0\"?>\n<addons/>\n");
    const struct
    {
        const char *what;
        bool listens;
        ForeignListener::Accepting accepting;
    } cases[] = {
        {"nobody listening", false, ForeignListener::Accepting::Always},
        {"accepting", true, ForeignListener::Accepting::Always},
        {"never accepting", true, ForeignListener::Accepting::OnlyAtTheEnd},
    };
    UpdaterRun alone;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox));
        sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
        const QByteArray past = QByteArray::number(2 * kHangGuardMs);
        sandbox.setEnv("ORBEL_UPDATER_WAITS", "StateSocketReply=" + past + ",StateSocketConnect=" + past);
        const QString socket = sandbox.tmp() + QStringLiteral("/updater_check_state");
        std::unique_ptr<ForeignListener> neighbour;
        if (c.listens) {
            neighbour.reset(new ForeignListener({socket}, kNobody, c.accepting));
            ASSERT_TRUE(neighbour->isListening());
        }
        const UpdaterRun run =
            runUpdater(sandbox, {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")});
        ASSERT_TRUE(run.finished) << run.err.toStdString();
        const QString said = QStringLiteral("The reader's state socket %1: another user (uid 65534) listens there; "
                                            "nothing is sent to it, nor waited for")
                                 .arg(socket);
        if (!c.listens) {
            alone = run;
            EXPECT_FALSE(run.log.contains(said));
            continue;
        }
        long long connections = -1;
        long long bytes = -1;
        ASSERT_TRUE(neighbour->finish(&connections, &bytes));
        EXPECT_EQ(bytes, 0);
        EXPECT_EQ(connections, 1);
        EXPECT_EQ(run.exitCode, alone.exitCode);
        EXPECT_EQ(run.log.count(said), 1) << run.log.toStdString();
    }
}

// The loopback listener's port taken by another program: the run says so with
// the reason and goes on to report to the reader as ever.
TEST(LogAndInstanceRoad, ATakenListenerPortIsSaidAndTheRunGoesOn)
{
    Sandbox sandbox;
    ASSERT_TRUE(debugLogOn(sandbox));
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    sandbox.setEnv("ORBEL_UPDATER_LISTEN_PORT", QByteArray::number(taken.serverPort()));
    TestHttpServer service;
    service.setFile(QStringLiteral("/addons/get_addons.php"), "<?xml version=\"1.0\"?>\n<addons/>\n");
    sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
    FakeReader reader;
    ASSERT_TRUE(reader.isListening());
    const UpdaterRun run =
        runUpdater(sandbox, {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.log.contains(QStringLiteral("The loopback listener cannot listen on 127.0.0.1:%1: The bound address "
                                                "is already in use; the run goes on without it")
                                     .arg(taken.serverPort())))
        << run.log.toStdString();
    ASSERT_TRUE(reader.waitForWords(1));
    EXPECT_EQ(reader.words(), QStringList{QStringLiteral("update finished")});
}

// The running instance takes a word only from a run of its own user: what
// another user's process sends it is not read, and the log says who came.
TEST(LogAndInstanceRoad, TheRunningInstanceTakesNothingFromAnotherUsersProcess)
{
    Sandbox sandbox;
    ASSERT_TRUE(debugLogOn(sandbox));
    // The first instance waits for an update service that never answers, and
    // serves later instances meanwhile.
    TestHttpServer service;
    auto first = startWaitingFirstInstance(sandbox, service);
    QString firstErr;
    QElapsedTimer timer;
    timer.start();
    while (!firstErr.contains(QStringLiteral("update.log: ")) && timer.elapsed() < kHangGuardMs) {
        first->waitForReadyRead(100);
        firstErr += QString::fromUtf8(first->readAllStandardError());
    }
    // The log is made once the socket listens.
    ASSERT_TRUE(QFileInfo::exists(privateSocket(sandbox))) << firstErr.toStdString();

    ASSERT_TRUE(sendAsAnotherUser(privateSocket(sandbox), "from-a-neighbour"));
    const UpdaterRun second = runUpdater(sandbox, {QStringLiteral("-run"), QStringLiteral("handed-over")});
    ASSERT_TRUE(second.finished);
    EXPECT_TRUE(second.err.contains(QStringLiteral("Orbel PDF Reader Updater is already running ,quit!")));
    timer.restart();
    while (!firstErr.contains(QStringLiteral("The value is: handed-over")) && timer.elapsed() < kHangGuardMs) {
        first->waitForReadyRead(100);
        firstErr += QString::fromUtf8(first->readAllStandardError());
    }
    first->kill();
    first->waitForFinished();
    firstErr += QString::fromUtf8(first->readAllStandardError());
    EXPECT_TRUE(firstErr.contains(QStringLiteral("The value is: handed-over"))) << firstErr.toStdString();
    EXPECT_FALSE(firstErr.contains(QStringLiteral("from-a-neighbour"))) << firstErr.toStdString();
    EXPECT_TRUE(QString::fromUtf8(sandbox.readFile(sandbox.logFile()))
                    .contains(QStringLiteral("A process of another user (uid 65534) connected to the single-instance "
                                             "socket: nothing was taken from it")));
}

// Line breaks in a value of the update service, written as character
// references, start no line of the log: the value is quoted with each of them
// as an escape.
TEST(LogAndInstanceRoad, AModuleVersionForgesNoLineOfTheLog)
{
    Sandbox sandbox;
    ASSERT_TRUE(debugLogOn(sandbox));
    TestHttpServer service;
    service.setFile(QStringLiteral("/addons/get_addons.php"),
                    "<?xml version=\"1.0\"?>\n<addons>\n  <addon name=\"OrbelPDFReader\" title=\"Orbel PDF Reader\" "
                    "version=\"1.0&#10;[CUP_Log][LF]&#13;[CUP_Log][CR]&#13;&#10;[CUP_Log][CRLF]&#8232;[CUP_Log][LS]"
                    "&#133;[CUP_Log][NEL]\" module_type=\"updater\" result=\"true\" url=\"http://h/r.ozip\"/>\n"
                    "</addons>\n");
    sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
    FakeReader reader;
    ASSERT_TRUE(reader.isListening());
    std::unique_ptr<QProcess> check;
    {
        UmaskOfTheRun open(0);
        check = startUpdater(sandbox, {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")});
    }
    // The check may go on to its windows: the log is read once the version is in it.
    const QString judged = QStringLiteral("CheckMajorVersionUpgrade; version: ");
    QString log;
    QElapsedTimer timer;
    timer.start();
    while (!log.contains(judged) && check->state() != QProcess::NotRunning && timer.elapsed() < kHangGuardMs) {
        check->waitForReadyRead(100);
        check->readAllStandardOutput();
        check->readAllStandardError();
        log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    }
    check->kill();
    check->waitForFinished();
    log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    EXPECT_TRUE(log.contains(judged + QStringLiteral("1.0\\x0A[CUP_Log][LF]\\x0D[CUP_Log][CR]\\x0D\\x0A"
                                                     "[CUP_Log][CRLF]\\u2028[CUP_Log][LS]\\x85[CUP_Log][NEL]")))
        << log.toStdString();
    for (const char *forged : {"[CUP_Log][LF]", "[CUP_Log][CR]", "[CUP_Log][CRLF]", "[CUP_Log][LS]", "[CUP_Log][NEL]"}) {
        for (const QString &line : log.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{85}\\x{2028}]"))))
            EXPECT_FALSE(line.startsWith(QLatin1String(forged))) << forged;
    }
}

} // namespace
