#include "QHttpCheckExist.h"
#include "HangGuard.h"
#include "Sandbox.h"
#include "TestHttpServer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class Probe : public SandboxTest
{
protected:
    void SetUp() override { ASSERT_TRUE(server.isListening()) << server.error().toStdString(); }

    bool notFound(const QString &path)
    {
        QHttpCheckExist probe(nullptr, server.urlString(path));
        EXPECT_TRUE(probe.checkExit());
        return probe.isNotFound();
    }

    TestHttpServer server;
};

TEST_F(Probe, OnlyAShortBodyWithTheCodeMeansMissing)
{
    const QByteArray missing = "{\"code\":1000003,\"msg\":\"resource does not exist\"}";
    server.setFile(QStringLiteral("/short"), missing);
    // 150 bytes or more: the same text is not the service's answer.
    server.setFile(QStringLiteral("/long"), missing + QByteArray(150 - missing.size(), ' '));
    server.setFile(QStringLiteral("/almost"), missing + QByteArray(149 - missing.size(), ' '));
    server.setFile(QStringLiteral("/spaced"), "{\"code\": 1000003}");
    server.setFile(QStringLiteral("/list"), QByteArray(100000, 'x'));
    TestHttpServer::Response missingWith404;
    missingWith404.status = 404;
    missingWith404.body = missing;
    server.setResponse(QStringLiteral("/gone"), missingWith404);
    server.setRedirect(QStringLiteral("/moved"), server.urlString(QStringLiteral("/short")));

    struct Case { const char *path; bool notFound; };
    for (const Case &c : {Case{"/short", true}, Case{"/long", false}, Case{"/almost", true}, Case{"/spaced", false},
                          Case{"/list", false}, Case{"/gone", true}, Case{"/moved", true}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(notFound(QString::fromLatin1(c.path)), c.notFound);
    }
}

// A silent server cannot hold the probe: it gives up after its no-response wait,
// a third of a second here, and not before it. Every other wait stays ten minutes
// long, so only that wait can have ended it within the hang guard.
TEST_F(Probe, SilentServerCannotHoldIt)
{
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "TransferNoResponse=300,TransferStall=600000");
    TestHttpServer::Response silent;
    silent.headerDelayMs = -1;
    server.setResponse(QStringLiteral("/silent"), silent);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(notFound(QStringLiteral("/silent")));
    // Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(timer.elapsed(), 285);
    EXPECT_LT(timer.elapsed(), kHangGuardMs);
}

// The answer is in the first bytes: a body without a length that goes on, or
// that trickles them, cannot hold the probe either. Neither wait can end these
// within the hang guard (ten minutes each), except the stall wait that the
// trickle, longer than the hang guard, must run out.
TEST_F(Probe, EndlessOrTricklingBodiesCannotHoldIt)
{
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "TransferNoResponse=600000,TransferStall=600000");
    TestHttpServer::Response endless;
    endless.generatedBytes = TestHttpServer::kEndless;
    endless.sendContentLength = false;
    TestHttpServer::Response trickle;
    trickle.body = "{\"code\":1000003}" + QByteArray(kHangGuardMs / 1000, ' ');
    trickle.sendContentLength = false;
    trickle.bytesPerSecond = 1;
    server.setResponse(QStringLiteral("/endless"), endless);
    server.setResponse(QStringLiteral("/trickle"), trickle);

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(notFound(QStringLiteral("/endless")));
    EXPECT_LT(timer.elapsed(), kHangGuardMs);
    // What the server could push before the probe let go, not the endless rest.
    EXPECT_LT(server.bodyBytesSent(), 64 << 20);

    sandbox.setEnv("ORBEL_UPDATER_WAITS", "TransferNoResponse=600000,TransferStall=500");
    timer.restart();
    notFound(QStringLiteral("/trickle"));
    EXPECT_GE(timer.elapsed(), 475);
    EXPECT_LT(timer.elapsed(), kHangGuardMs);
}

} // namespace
