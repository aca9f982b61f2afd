// State reports to the reader and the loopback listener.

#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "FakeReader.h"
#include "ForeignListener.h"
#include "HangGuard.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "UpdateDialogs.h"
#include "UpdateListener.h"
#include "UpdaterApp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QThread>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class StateReport : public SandboxTest
{
protected:
    void TearDown() override
    {
        theApp = nullptr;
        app.reset();
    }

    void start(const QString &arguments)
    {
        commandLine.reset(new CSetup_CommandLine);
        commandLine->ProcessCmdLine(arguments);
        app.reset(new UpdaterApp(commandLine.get()));
        theApp = app.get();
    }

    QString markers() const
    {
        return sandbox.systemPath(QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/ACUpdate/"));
    }

    std::unique_ptr<CSetup_CommandLine> commandLine;
    std::unique_ptr<UpdaterApp> app;
};

const QStringList AllWords = {QStringLiteral("errornetwork"), QStringLiteral("update finished"),
                              QStringLiteral("close"), QStringLiteral("autoclose")};
const QStringList MarkerNames = {QStringLiteral("OrbelDataerrornetwork.txt"), QStringLiteral("OrbelDataupdatefinished.txt"),
                                 QStringLiteral("OrbelDataclose.txt"), QStringLiteral("OrbelDataautoclose.txt")};

TEST_F(StateReport, EachStateSendsItsWordAndLeavesAMarkerOnlyInInternalRuns)
{
    for (const bool internal : {true, false}) {
        SCOPED_TRACE(internal);
        Sandbox box;
        FakeReader reader;
        ASSERT_TRUE(reader.isListening());
        start(internal ? QStringLiteral("-InternalUpdateURL http://admin.example/updates") : QString());
        ASSERT_TRUE(box.writeFile(box.systemPath(QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/ACUpdate/keep")), ""));

        for (int state = 0; state <= 4; ++state)
            app->NotifyMainCallBack(UPDATE_CHECK_STATE(state));
        ASSERT_TRUE(reader.waitForWords(4));
        EXPECT_EQ(reader.words(), AllWords);

        const QString folder = box.systemPath(QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/ACUpdate/"));
        for (const QString &name : MarkerNames) {
            EXPECT_EQ(QFileInfo::exists(folder + name), internal) << name.toStdString();
            if (internal) {
                EXPECT_EQ(QFileInfo(folder + name).size(), 0);
            }
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), internal ? 5 : 1);
        theApp = nullptr;
        app.reset();
    }
}

// Under umask 000 each marker is made anew, its user's alone; a link standing
// at a marker's name is replaced, and the file it led to keeps its bytes.
TEST_F(StateReport, MarkersArePrivateAndNeverWrittenThroughALink)
{
    struct Umask
    {
        mode_t old = ::umask(0);
        ~Umask() { ::umask(old); }
    } open;
    const QString victim = sandbox.base() + QStringLiteral("/victim.txt");
    ASSERT_TRUE(sandbox.writeFile(victim, "the user's own"));
    ASSERT_TRUE(QDir().mkpath(markers()));
    ASSERT_TRUE(QFile::link(victim, markers() + QStringLiteral("OrbelDataclose.txt")));
    start(QStringLiteral("-InternalUpdateURL http://admin.example/updates"));
    for (int state = 0; state <= 4; ++state)
        app->NotifyMainCallBack(UPDATE_CHECK_STATE(state));

    EXPECT_EQ(sandbox.readFile(victim), QByteArray("the user's own"));
    for (const QString &name : MarkerNames) {
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(markers() + name).constData(), &st), 0) << name.toStdString();
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name.toStdString();
        EXPECT_EQ(st.st_size, 0) << name.toStdString();
    }
}

TEST_F(StateReport, NoMarkerFolderIsMadeAndNoReaderOnlyCostsTheWaits)
{
    // Only the answer that never comes is waited for briefly. Connecting waits as
    // long as the hang guard here: a report that sat through that wait took at
    // least as long, and nothing else does, however loaded the machine.
    sandbox.setEnv("ORBEL_UPDATER_WAITS",
                   "StateSocketReply=500,StateSocketConnect=" + QByteArray::number(kHangGuardMs));
    start(QStringLiteral("-InternalUpdateURL http://admin.example/updates"));
    QElapsedTimer timer;
    timer.start();
    // No reader at all, then a reader that never answers: neither sits through the long wait.
    app->NotifyMainCallBack(UPDATE_CHECK_FINISHED);
    {
        FakeReader silent(false);
        ASSERT_TRUE(silent.isListening());
        app->NotifyMainCallBack(UPDATE_CHECK_CLOSE);
        ASSERT_TRUE(silent.waitForWords(1));
        EXPECT_EQ(silent.words(), QStringList{QStringLiteral("close")});
    }
    EXPECT_LT(timer.elapsed(), kHangGuardMs);
    EXPECT_FALSE(QFileInfo::exists(markers()));
}

// The reader's socket lies in the temporary folder, where any user may listen.
// Another user listening there (a stand-in: a listener that took uid 65534
// before it listened; one that never accepts, whose queue holds a connection
// and what it was sent; one whose socket's name is his too) is handed no word,
// and no report waits for his answer; the log says so once in the run.
TEST_F(StateReport, AnotherUsersListenerIsHandedNothingAndNotWaitedFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a listener of another user needs the superuser";
    const struct
    {
        const char *what;
        ForeignListener::Accepting accepting;
        bool hisName;
        long long connections;
        const char *said;
    } cases[] = {
        {"accepting", ForeignListener::Accepting::Always, false, 4, "another user (uid 65534) listens there"},
        {"never accepting", ForeignListener::Accepting::OnlyAtTheEnd, false, 4, "another user (uid 65534) listens there"},
        {"his name", ForeignListener::Accepting::Always, true, 0, "the name is another user's (uid 65534)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        ASSERT_TRUE(PlistTool::write(box.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
        CUP_Log::CreateLog();
        // Both waits as long as the hang guard: a report that sat through one
        // took at least as long, and nothing else does.
        box.setEnv("ORBEL_UPDATER_WAITS", "StateSocketReply=" + QByteArray::number(kHangGuardMs)
                                              + ",StateSocketConnect=" + QByteArray::number(kHangGuardMs));
        const QString socket = box.tmp() + QStringLiteral("/updater_check_state");
        ForeignListener neighbour({socket}, ForeignListener::kNobody, c.accepting);
        ASSERT_TRUE(neighbour.isListening());
        if (c.hisName) {
            ASSERT_EQ(::chown(QFile::encodeName(socket).constData(), ForeignListener::kNobody, ForeignListener::kNobody),
                      0);
        }
        start(QString());
        QElapsedTimer timer;
        timer.start();
        for (int state = 0; state <= 4 && timer.elapsed() < kHangGuardMs; ++state)
            app->NotifyMainCallBack(UPDATE_CHECK_STATE(state));
        EXPECT_LT(timer.elapsed(), kHangGuardMs);
        theApp = nullptr;
        app.reset();
        long long connections = -1;
        long long bytes = -1;
        ASSERT_TRUE(neighbour.finish(&connections, &bytes));
        EXPECT_EQ(bytes, 0);
        EXPECT_EQ(connections, c.connections);
        const QString log = QString::fromUtf8(box.readFile(box.logFile()));
        const QString line = QStringLiteral("The reader's state socket %1: %2; nothing is sent to it, nor waited for")
                                 .arg(socket, QLatin1String(c.said));
        EXPECT_EQ(log.count(QStringLiteral("The reader's state socket ")), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(line)) << log.toStdString();
    }
}

// A client of the listener on its own thread, since the listener answers on this one.
struct Client
{
    explicit Client(quint16 port, bool reads)
        : thread([this, port, reads] {
              QTcpSocket socket;
              socket.connectToHost(QHostAddress::LocalHost, port);
              if (socket.waitForConnected(kHangGuardMs)) {
                  connected = true;
                  if (reads) {
                      while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kHangGuardMs))
                          answer += socket.readAll();
                      answer += socket.readAll();
                  } else {
                      // Holds the connection open without reading until told to go.
                      released.wait();
                  }
              }
              done = true;
          })
    {
    }
    ~Client()
    {
        release.set_value();
        thread.join();
    }
    std::atomic<bool> connected{false};
    std::atomic<bool> done{false};
    std::promise<void> release;
    std::future<void> released = release.get_future();
    QByteArray answer;
    std::thread thread;
};

// The listener's answer time-out, set far past the hang guard: a client held up
// until it fails, and nothing slower does.
QByteArray listenerWaits()
{
    return "ListenerAnswer=" + QByteArray::number(5 * kHangGuardMs);
}

// Keeps this thread's events flowing (the listener answers on it) until the
// condition holds, or the hang guard runs out.
bool runUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, kHangGuardMs);
}

TEST_F(StateReport, ListenerAnswersOnLoopbackWithoutHoldingUpTheRun)
{
    sandbox.setEnv("ORBEL_UPDATER_WAITS", listenerWaits());
    UpdateListener listener;
    listener.startListener();
    const quint16 port = listener.serverPort();
    ASSERT_NE(port, 0);

    // A client that never reads does not hold up the next one, nor this thread.
    Client idle(port, false);
    ASSERT_TRUE(runUntil([&] { return bool(idle.connected); }));
    Client reader(port, true);
    ASSERT_TRUE(runUntil([&] { return bool(reader.done); }));
    EXPECT_EQ(reader.answer, QByteArray("UpdaterRuning"));

    // Loopback only.
    QTcpSocket other;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        other.connectToHost(address, port);
        EXPECT_FALSE(other.waitForConnected(2000)) << address.toString().toStdString();
        other.abort();
    }
}

// A free port found by listening once, to be handed to a listener.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

TEST_F(StateReport, ListenerPortComesFromTheEnvironment)
{
    const quint16 free = freePort();
    ASSERT_NE(free, 0);
    sandbox.setEnv("ORBEL_UPDATER_LISTEN_PORT", QByteArray::number(free));
    UpdateListener listener;
    listener.startListener();
    EXPECT_EQ(listener.serverPort(), free);
}

// A checking dialog that only asks the listener, from another thread, while it runs.
class ListenerProbe : public UpdateDialogs
{
public:
    explicit ListenerProbe(quint16 port)
        : m_port(port)
    {
    }
    int execUpdateChecking(CReaderModuleManager *) override
    {
        Client client(m_port, true);
        runUntil([&] { return bool(client.done); });
        answer = client.answer;
        return 0;
    }
    int execComponentFound(ComponentInfo &) override { return 0; }
    void execFound(const std::string &, bool, bool, bool, bool, CReaderModuleManager *) override {}

    QByteArray answer;

private:
    quint16 m_port;
};

TEST_F(StateReport, TheRunListensWhileItsDialogsRun)
{
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    sandbox.setEnv("ORBEL_UPDATER_LISTEN_PORT", QByteArray::number(port));
    sandbox.setEnv("ORBEL_UPDATER_WAITS", listenerWaits());
    ListenerProbe probe(port);
    UpdateDialogs::install(&probe);
    start(JoinCommandArgumentsForParse({"-updater", "-type", "Update List"}));
    app->runUpdate(31, 225);
    UpdateDialogs::install(nullptr);
    EXPECT_EQ(probe.answer, QByteArray("UpdaterRuning"));
}

} // namespace
