// The update-check request as the service receives it, for each kind of run, and
// the outcome signals of a query.

#include "ModuleCheckFixture.h"

#include "CRegister.h"
#include "CUP_Log.h"
#include "FileReadings.h"
#include "HangGuard.h"
#include "ModalAnswerer.h"
#include "PlistTool.h"
#include "ReplyDocument.h"
#include "ServiceEndpoints.h"
#include "TestHttpServer.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <ctime>

using modulecheck::ModuleCheckTest;
using modulecheck::fixture;
using modulecheck::reply;

namespace {

// The path every test except the Asian and internal ones asks on: replies are registered under it
// with setFile or setResponse, and the expected request targets begin with it.
const char kGeneralPath[] = "/addons/get_addons.php";

// Each test gets its own TestHttpServer, and SetUp points the updater's service variable at it. As
// the last test shows, that variable replaces both the general and the Asian host, so every query
// a test starts reaches this server.
class ModuleQueryTest : public ModuleCheckTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, because it provides the sandbox that the lines below write
        // into.
        ModuleCheckTest::SetUp();
        // Stops the test at once, with the server's own error, when it could not listen: every
        // later expectation would otherwise fail for that reason alone.
        ASSERT_TRUE(server.isListening()) << server.error().toStdString();
        sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", server.urlString(QString()).toUtf8());
        // The installed state comes from the fixture's UpdaterInfo.xml, and the files it names are
        // then created, so the manager finds an installation to compare the reply with.
        writeInstalled(fixture(QStringLiteral("UpdaterInfo.xml")));
        createInstalledFiles();
    }

    // Gives the target of the newest request, path and query together, or an empty array when the
    // server has seen none. Tests compare it byte for byte, so each escape in the query counts.
    QByteArray lastTarget() const
    {
        const QList<TestHttpServer::Request> requests = server.requests();
        return requests.isEmpty() ? QByteArray() : requests.last().target;
    }

    // The switches a reader run passes. Its version 12.0.1.1234 reaches the query as version=12.0
    // and build=1.1234, as the expected targets below show.
    static QStringList readerSwitches(const QString &type)
    {
        return {QStringLiteral("-updater"), QStringLiteral("-type"), type, QStringLiteral("-version"),
                QStringLiteral("12.0.1.1234"), QStringLiteral("-readerlang"), QStringLiteral("en-US"),
                QStringLiteral("-PackageType"), QStringLiteral("std")};
    }

    // A query value as it travels: the characters that would break the query escaped.
    static QByteArray escaped(const QString &value)
    {
        QByteArray out;
        // Walks the UTF-8 bytes rather than the characters, so one non-ASCII character becomes two
        // or more escapes, one for each of its bytes.
        for (const char c : value.toUtf8()) {
            // Without the cast, a byte of 0x80 or more held in a plain char would be negative and
            // would slip past the >= 0x7F test.
            const unsigned char byte = static_cast<unsigned char>(c);
            // Escapes control bytes and space, every byte outside ASCII, and the five characters
            // that would end or change a query value. For example, a space becomes %20 and '+'
            // becomes %2B. A byte of 0x0A gives "a", which becomes "A" and is padded to "0A".
            if (byte <= 0x20 || byte >= 0x7F || QByteArray("&#+%=").contains(c))
                out += "%" + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
            else
                out += c;
        }
        return out;
    }

    // Built with the fixture and torn down with it. The requests it records feed lastTarget and
    // the checks that count requests.
    TestHttpServer server;
};

// Checks the order of the keys (addon, product, version, build, platform, EmbededLanguage,
// edition, AgentID, PackageType) and that each value is escaped.
TEST_F(ModuleQueryTest, ListRunAsksTheGeneralServiceWithItsKeysInOrder)
{
    // The registry edition "enterprise" is what turns into the "Enterprise " prefix of the product
    // value in the expected target.
    CRegister::regSetString(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel Software\\Orbel PDF Reader"),
                            QStringLiteral("Edition"), QStringLiteral("enterprise"));
    // The agent ID holds '+', '=', a space and '#', so each of these must reach the query escaped:
    // A%2BB%3D1%20%232.
    CRegister::regSetString(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel Software\\Orbel PDF Reader\\Orbel Information"),
        QStringLiteral("AgentID"), QStringLiteral("A+B=1 #2"));
    server.setFile(QLatin1String(kGeneralPath), reply());
    // "Pro&Co 100%" must arrive as Pro%26Co%20100%25. An unescaped '&' would split the value into
    // a key of its own, and a bare '%' would start a false escape.
    start(readerSwitches(QStringLiteral("Update List")) << QStringLiteral("-Edition") << QStringLiteral("Pro&Co 100%"),
          QStringLiteral("Update List"));

    EXPECT_EQ(runQuery(), QStringLiteral("finish"));
    EXPECT_EQ(lastTarget(),
              QByteArray("/addons/get_addons.php?addon=Update%20List&product=Enterprise%20Leafviewer4Mac"
                         "&version=12.0&build=1.1234&platform=x64&EmbededLanguage=en-US"
                         "&edition=Pro%26Co%20100%25&AgentID=A%2BB%3D1%20%232&PackageType=std"));
    // The fixture's reply offers six modules to a list run; the Asian auto run below counts four
    // from the same reply.
    EXPECT_EQ(manager->CountAvailableModule(), 6);
    EXPECT_TRUE(manager->GetQueryResultInfo().bHasUpdate);
    // The stored reply file must hold the reply exactly as it was served.
    EXPECT_EQ(sandbox.readFile(sandbox.dataRoot() + QStringLiteral("updater/update_tmpfile.xml")), reply());
}

TEST_F(ModuleQueryTest, AutoRunOfTheChinesePackageAsksTheAsianService)
{
    // Runs as a reader bundle with a zh-CN package type. This run asks on /check and sends no
    // edition or AgentID keys.
    RUN_IN_READER_BUNDLE();
    writePackageType(QStringLiteral("zh-CN"));
    server.setFile(QStringLiteral("/check"), reply());
    start(readerSwitches(QStringLiteral("Auto Updater")), QStringLiteral("Auto Updater"));

    EXPECT_EQ(runQuery(), QStringLiteral("finish"));
    EXPECT_EQ(lastTarget(), QByteArray("/check?addon=Auto%20Updater&product=Leafviewer4Mac&version=12.0"
                                       "&build=1.1234&platform=x64&EmbededLanguage=en-US&PackageType=std"));
    EXPECT_EQ(manager->CountAvailableModule(), 4);
}

TEST_F(ModuleQueryTest, ComponentRunSendsTheEncodedList)
{
    server.setFile(QLatin1String(kGeneralPath), reply());
    // The two components are joined by a comma, which reaches the query as %2C. Without -version,
    // the version, build and language keys are left out, and PackageType stays empty.
    start({QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Translator,OCR_Japanese")},
          QStringLiteral("Translator,OCR_Japanese"));
    EXPECT_EQ(runQuery(), QStringLiteral("finish"));
    EXPECT_EQ(lastTarget(), QByteArray("/addons/get_addons.php?addon=Translator%2COCR_Japanese"
                                       "&product=Leafviewer4Mac&platform=x64&PackageType="));
}

TEST_F(ModuleQueryTest, InternalRunAppendsItsKeysToTheAdministratorsAddress)
{
    RUN_IN_READER_BUNDLE();
    server.setFile(QStringLiteral("/internal/check"), reply());
    const QString internalUrl = server.urlString(QStringLiteral("/internal/check")) + QStringLiteral("?site=7");
    start(readerSwitches(QStringLiteral("Auto Updater"))
              << QStringLiteral("-InternalUpdateURL") << internalUrl << QStringLiteral("-UserEmail")
              << QStringLiteral("an+na@corp.example"),
          QStringLiteral("Update List"));
    const QByteArray mac = escaped(QString::fromStdString(UpdaterApp::GetMacAddress()));

    // Whole hours east of UTC decide the area: only +8 is "cn".
    const struct
    {
        const char *tz;
        const char *area;
    } zones[] = {{"UTC-8", "cn"}, {"<+0830>-8:30", "cn"}, {"<+0845>-8:45", "cn"},
                 {"UTC-9", "us"}, {"UTC-7", "us"},        {"UTC+8", "us"}};
    for (const auto &zone : zones) {
        qputenv("TZ", zone.tz);
        // The C library reads TZ again only on tzset, so without this call the next query would
        // still see the previous zone.
        tzset();
        EXPECT_EQ(runQuery(), QStringLiteral("finish")) << zone.tz;
        const QByteArray expected = "/internal/check?site=7&addon=Update%20List&product=Leafviewer4Mac&version=12.0"
                                    "&build=1.1234&platform=x64&EmbededLanguage=en-US&PackageType=std"
                                    "&domain_area="
                                    + QByteArray(zone.area) + "&Mac=" + mac
                                    + "&email=an%2Bna@corp.example&updateType=0";
        // Comparing the decoded forms tests the keys and their values rather than one escaping of
        // them. The email's '+' still has to appear as %2B in the expected text, because '+'
        // decodes to itself.
        EXPECT_EQ(QUrl::fromPercentEncoding(lastTarget()), QUrl::fromPercentEncoding(expected)) << zone.tz;
        EXPECT_EQ(lastTarget().count('?'), 1);
    }
    // After these queries the application counts the run as internal. The offered package below is
    // then named by its path on the share rather than by a download address.
    EXPECT_TRUE(theApp->IsInternalUrl());
    // Judged as an internal run: the share's package is named by its path.
    ASSERT_NE(offeredModule("Dictionary"), nullptr);
    EXPECT_EQ(offeredModule("Dictionary")->url, "/Volumes/Share/Dictionary Pack.ozip");
}

TEST_F(ModuleQueryTest, VersionKeysFollowTheReaderVersion)
{
    const struct
    {
        const char *version;
        const char *keys;
    } cases[] = {{"12.0.1.1234", "&version=12.0&build=1.1234&"},
                 {"12.1", "&version=12.1&build=12.1&"},
                 {"12", "&version=12&build=12&"},
                 {"", "&platform"}};
    for (const auto &c : cases) {
        // Only -version is given, so no package type follows and the query must end with an empty
        // PackageType value.
        start({QStringLiteral("-version"), QLatin1String(c.version)}, QStringLiteral("Update List"));
        // GetHttpURL gives the query alone, without a path, which is why the expected text begins
        // at "addon=".
        const QString query = manager->GetHttpURL(QStringLiteral("Update List"));
        EXPECT_TRUE(query.startsWith(QStringLiteral("addon=Update%20List&product=Leafviewer4Mac") + c.keys))
            << c.version << ": " << query.toStdString();
        EXPECT_TRUE(query.endsWith(QStringLiteral("&PackageType="))) << query.toStdString();
        // Ends the fixture after each case, so the next start builds a new manager from that
        // version alone.
        TearDown();
    }
}

TEST_F(ModuleQueryTest, OutcomeSignals)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));

    // Missing reply: the warning box, then the error signal; the transfer may
    // report the failed request as a network error first.
    QString boxText;
    // Every 20 ms, closes whichever modal box is up and keeps its text. It reads the text from
    // qt_msgbox_label, the object name Qt gives a message box's label, so the warning can be
    // checked without a person answering.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            boxText = box->findChild<QObject *>(QStringLiteral("qt_msgbox_label"))->property("text").toString();
            box->close();
        }
    });
    closer.start(20);
    // No reply is registered yet, so the server cannot answer with a document.
    const QString outcome = runQuery({QStringLiteral("error")});
    EXPECT_TRUE(outcome == QLatin1String("error") || outcome == QLatin1String("network,error")) << outcome.toStdString();
    EXPECT_EQ(boxText, QStringLiteral("Cannot connect to the server. Please check your network connection."));
    // Stopped between the steps and started again, so that each step's box text is its own.
    closer.stop();

    // A reply that holds no XML document is a failed check like a cut one: the
    // warning box, then the error signal.
    boxText.clear();
    closer.start(20);
    // A plain-text error body is no XML document, so it ends the check the same way as a missing
    // reply, and the application records that no reply was parsed.
    server.setFile(QLatin1String(kGeneralPath), "502 Bad Gateway");
    EXPECT_EQ(runQuery(), QStringLiteral("error"));
    EXPECT_EQ(boxText, QStringLiteral("Cannot connect to the server. Please check your network connection."));
    EXPECT_FALSE(theApp->IsReplyParsed());
    closer.stop();

    // A reply that offers nothing is a finished check.
    server.setFile(QLatin1String(kGeneralPath), "<addons/>");
    EXPECT_EQ(runQuery(), QStringLiteral("finish"));
    EXPECT_FALSE(manager->GetQueryResultInfo().bHasUpdate);
    EXPECT_TRUE(theApp->IsReplyParsed());
}

// Real replies are kilobytes: one of 200 MB is refused as a failed check before it
// is stored, and the log gives its size, not its text. One that announces no length
// is cut off at the reply's cap instead.
TEST_F(ModuleQueryTest, AnOversizedReplyIsAFailedCheck)
{
    // Debug mode is written before the log is created; each case then looks for its refusal reason
    // in that log.
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    TestHttpServer::Response huge;
    huge.generatedBytes = TestHttpServer::kEndless;
    // 200 << 20 is 209715200, the size the first expected log line quotes. The server announces
    // that length but never stops generating bytes.
    huge.announcedLength = 200 << 20;
    TestHttpServer::Response endlessChunks;
    endlessChunks.generatedBytes = TestHttpServer::kEndless;
    // This chunked body never ends and announces no length, so the updater must stop at its own
    // cap of 8388608 bytes (8 << 20), as the second log line says.
    endlessChunks.chunked = true;
    const struct
    {
        TestHttpServer::Response response;
        const char *logged;
    } cases[] = {
        {huge, "size exceeded: the server sends 209715200 bytes"},
        {endlessChunks, "size exceeded: the server sent more than the 8388608 bytes expected"},
    };
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.logged);
        server.setResponse(QLatin1String(kGeneralPath), c.response);
        const qint64 sentBefore = server.bodyBytesSent();

        EXPECT_EQ(runQuery(), QStringLiteral("error"));
        // The refusal must come before the reply is stored, so no file may exist, not even a part
        // of one.
        EXPECT_FALSE(QFileInfo::exists(sandbox.dataRoot() + QStringLiteral("updater/update_tmpfile.xml")));
        EXPECT_EQ(manager->CountAvailableModule(), 0);
        const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.toStdString();
        // A log shorter than 100000 characters shows that the reply's body was not written into
        // it.
        EXPECT_LT(log.size(), 100000);
        EXPECT_LT(server.bodyBytesSent() - sentBefore, 64 << 20);
    }
}

// A reply whose document ends early (the connection closed before its end, or a
// chunked body whose framing broke, which Qt ends without an error), one the
// parser does not read whole and as it was sent, or one listing more modules than
// the updater reads, is a failed check like a failed transfer: the warning box,
// the error signal, its reason in the log, nothing offered and no reply file. The
// same reply whole is judged, read once as it came.
TEST_F(ModuleQueryTest, AReplyCutShortOrMisreadIsAFailedCheck)
{
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    const QByteArray first = "  <addon name=\"Stamps\" title=\"Stamps\" version=\"2.1.1.0\" size=\"2048000B\" "
                             "module_type=\"basic\" result=\"true\" url=\"https://h.example/Stamps.ozip\"/>\n";
    const QByteArray second = "  <addon name=\"Comments\" title=\"Comments\" version=\"1.1.0.0\" size=\"1024000B\" "
                              "module_type=\"basic\" result=\"true\" url=\"https://h.example/Comments.ozip\"/>\n";
    const QByteArray whole = modulecheck::replyOffering(first + second);
    // The byte offset where the second module starts. Cutting there leaves the first module whole
    // and the root open.
    const int cut = whole.indexOf(second);
    // The offset of "<addons>". Inserting at rootAt itself puts text before the root; rootAt + 7
    // is the '>' of the root tag, since "<addons" is seven bytes, so text inserted there becomes
    // attributes of the root.
    const int rootAt = whole.indexOf("<addons>");
    TestHttpServer::Response closed;
    closed.body = whole;
    closed.sendContentLength = false;
    // Without a Content-Length, the dropped connection can only show up as a document that stops
    // early.
    closed.dropAtByte = cut;
    TestHttpServer::Response brokenChunks;
    brokenChunks.body = whole;
    brokenChunks.chunked = true;
    brokenChunks.breakChunksAtByte = cut;
    TestHttpServer::Response insideAnElement = closed;
    // Index 40 of the second module is the quote that closes its title value. The body stops
    // there, inside that value, which is the reason the case expects in the log.
    insideAnElement.dropAtByte = cut + 40;
    // A DOCTYPE whose internal subset holds an older form of the list, end tag included.
    const QByteArray subset = "<!DOCTYPE addons [ <!-- old form: <list> ... </list> --> ]>\n";
    const QByteArray withSubset = whole.left(rootAt) + subset + whole.mid(rootAt);
    TestHttpServer::Response subsetClosed = closed;
    subsetClosed.body = withSubset;
    // Recomputed because inserting the subset moved the second module further along the body.
    subsetClosed.dropAtByte = withSubset.indexOf(second);
    // Cut before its first tag, inside its byte-order mark or the white space after it.
    TestHttpServer::Response beforeTheFirstTag = closed;
    beforeTheFirstTag.body = "\xEF\xBB\xBF\n\n" + whole.mid(rootAt);
    TestHttpServer::Response insideTheMark = beforeTheFirstTag;
    insideTheMark.dropAtByte = 2;
    beforeTheFirstTag.dropAtByte = 4;
    // Whole as sent, and misread by the parser.
    TestHttpServer::Response markThenSpace;
    // Sent whole, this body is still refused, because of the white space between the mark and the
    // first tag.
    markThenSpace.body = "\xEF\xBB\xBF\n" + whole.mid(rootAt);
    TestHttpServer::Response commentOpeningWithGreater;
    commentOpeningWithGreater.body = "<!--> <addons/> -->\n" + whole.mid(rootAt);
    TestHttpServer::Response tooDeep;
    // 600 nested <x> levels, more than the 512 the expected reason names.
    tooDeep.body = modulecheck::replyOffering(first + QByteArray("<x>").repeated(600) + QByteArray("</x>").repeated(600)
                                              + second);
    TestHttpServer::Response closedEarly;
    // Dropping the last three bytes, "/>" and the newline, leaves the first module's tag open. The
    // appended text then closes that tag and adds a stray </y> and </addon>, so the root ends
    // before the rest of the body.
    closedEarly.body = modulecheck::replyOffering(first.left(first.size() - 3) + "></y></addon>\n" + second);
    TestHttpServer::Response tooLong;
    // Together with the first module, this makes kMostModules + 1 elements: one more than the
    // updater reads.
    tooLong.body = modulecheck::replyOffering(first + QByteArray("<addon/>").repeated(ReplyDocument::kMostModules));
    // One attribute more than the updater reads from one element, and as many
    // attributes without a value as 8 MB holds.
    QByteArray crowd;
    // The loop runs from 0 to kMostAttrs inclusive, which gives one attribute more than the limit.
    // Each attribute is an empty ` aN=""`.
    for (int i = 0; i <= ReplyDocument::kMostAttrs; ++i)
        crowd += " a" + QByteArray::number(i) + "=\"\"";
    TestHttpServer::Response crowdedRoot;
    crowdedRoot.body = whole;
    crowdedRoot.body.insert(rootAt + 7, crowd);
    TestHttpServer::Response crowdedModule;
    // The second module loses its "/>" and newline, the crowd is put in their place and the tag is
    // closed again, so the reason names module 2.
    crowdedModule.body = modulecheck::replyOffering(first + second.left(second.size() - 3) + crowd + "/>\n");
    QByteArray endless;
    // Produces names a0, a1, … counted in base 36 (i = 35 gives "az"), each with '=' but no value,
    // until the text is 1000 bytes short of 8 MB. It stays under the transfer cap, so reading it
    // is what hits the 96 MB limit.
    for (int i = 0; endless.size() < 8 * 1024 * 1024 - 1000; ++i)
        endless += QByteArray::number(i, 36).prepend('a') + '=';
    TestHttpServer::Response attributesWithoutEnd;
    attributesWithoutEnd.body = whole;
    attributesWithoutEnd.body.insert(rootAt + 7, ' ' + endless);
    const QString cutShort = QStringLiteral("cut short: the reply ends before its XML document does (%1)");
    const QString misread = QStringLiteral("refused: the reply is no XML document the updater reads whole (%1)");
    const struct
    {
        const char *name;
        TestHttpServer::Response response;
        QString logged;
    } cases[] = {
        {"closed without a length after the first module", closed,
         cutShort.arg(QLatin1String("its root element <addons> is never closed"))},
        {"chunk framing broken after the first module", brokenChunks,
         cutShort.arg(QLatin1String("its root element <addons> is never closed"))},
        {"closed inside an element", insideAnElement, cutShort.arg(QLatin1String("it ends inside an attribute value"))},
        {"closed after the first module behind a DOCTYPE subset", subsetClosed,
         cutShort.arg(QLatin1String("its root element <addons> is never closed"))},
        {"closed inside its byte-order mark", insideTheMark, cutShort.arg(QLatin1String("it ends before its root element"))},
        {"closed in the white space before its first tag", beforeTheFirstTag,
         cutShort.arg(QLatin1String("it ends before its root element"))},
        {"a byte-order mark, then white space", markThenSpace,
         misread.arg(QLatin1String("white space stands between its byte-order mark and its first tag, which the updater "
                                   "does not read"))},
        {"a comment before the root opening with \">\"", commentOpeningWithGreater,
         misread.arg(QLatin1String("a comment before its root element begins with \">\" or \"->\", which the updater "
                                   "reads as the comment's end"))},
        {"nesting past the parser's levels", tooDeep,
         misread.arg(QLatin1String("it nests elements deeper than the 512 levels the updater reads"))},
        {"a stray end tag closing the root before the second module", closedEarly,
         misread.arg(QStringLiteral("its root element ends before the document does: more follows it at byte %1")
                         .arg(closedEarly.body.indexOf("<addon name=\"Comments\"")))},
        {"more modules than the updater reads", tooLong,
         QStringLiteral("refused: the reply holds more than the updater reads (it lists more than 50000 modules, "
                        "the most the updater reads from one reply). Try again later; if it happens again, tell "
                        "whoever runs the update service.")},
        {"a root carrying more attributes than the updater reads", crowdedRoot,
         QStringLiteral("refused: the reply holds more than the updater reads (its root element carries more than "
                        "256 attributes, the most the updater reads from one element)")},
        {"a module carrying more attributes than the updater reads", crowdedModule,
         QStringLiteral("refused: the reply holds more than the updater reads (its module 2 carries more than 256 "
                        "attributes, the most the updater reads from one element)")},
        {"attributes without end on the root", attributesWithoutEnd,
         QStringLiteral("refused: the reply holds more than the updater reads (reading it takes more than the 96 MB "
                        "the updater gives one reply: its elements carry more attributes than the updater reads)")},
    };
    // No default answer is set: each box the check shows is met, its text is recorded in boxTexts,
    // and it is closed.
    ModalAnswerer answerer;
    // A reply refused for its size says why beneath the usual text; a failed
    // transfer says nothing more.
    QStringList details;
    // Keeps each box's informative text. Only refusals for size fill it, and each case expects
    // exactly one box.
    answerer.onEveryWindow([&](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window))
            details << box->informativeText();
    });
    const QString replyFile = sandbox.dataRoot() + QStringLiteral("updater/update_tmpfile.xml");
    const QString tooMuch = QStringLiteral("refused: the reply holds more than the updater reads (");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setResponse(QLatin1String(kGeneralPath), c.response);
        answerer.boxTexts.clear();
        details.clear();
        EXPECT_EQ(runQuery(), QStringLiteral("error"));
        EXPECT_EQ(answerer.boxTexts,
                  QStringList{QStringLiteral("Cannot connect to the server. Please check your network connection.")});
        ASSERT_EQ(details.size(), 1);
        if (c.logged.startsWith(tooMuch)) {
            // Takes the reason between the prefix and the first ')'. For the modules case this is
            // "it lists more than 50000 modules, the most the updater reads from one reply", which
            // the box's own detail must repeat.
            const QString why = c.logged.mid(tooMuch.size()).section(QLatin1Char(')'), 0, 0);
            EXPECT_TRUE(details.first().startsWith(
                QStringLiteral("The update service's answer holds more than the updater reads (") + why))
                << details.first().toStdString();
        } else {
            // Replies that are cut short or misread show only the usual text, with an empty
            // detail.
            EXPECT_EQ(details.first(), QString());
        }
        EXPECT_EQ(manager->CountAvailableModule(), 0);
        EXPECT_FALSE(QFileInfo::exists(replyFile));
        const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        // Every case also logs the ordinary download failure with the full address asked, before
        // its own reason.
        EXPECT_TRUE(log.contains(QStringLiteral("Download failed: update_tmpfile.xml from %1")
                                     .arg(server.urlString(QLatin1String(kGeneralPath)))))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
    }
    // The reason is the check's own: a failed transfer after a refused reply says nothing more.
    TestHttpServer::Response missing;
    missing.status = 404;
    server.setResponse(QLatin1String(kGeneralPath), missing);
    details.clear();
    // The transfer may report the refused request as a network error first.
    const QString outcome = runQuery({QStringLiteral("error")});
    EXPECT_TRUE(outcome == QLatin1String("error") || outcome == QLatin1String("network,error")) << outcome.toStdString();
    // A single empty detail shows that the reason of the earlier refusal does not carry over to a
    // plain failed transfer.
    EXPECT_EQ(details, QStringList{QString()});

    // Read from a file, however it came there, a cut or too long document offers nothing either.
    EXPECT_FALSE(judge(whole.left(cut)));
    EXPECT_EQ(manager->CountAvailableModule(), 0);
    EXPECT_FALSE(judge(tooLong.body));
    EXPECT_EQ(manager->CountAvailableModule(), 0);
    EXPECT_TRUE(QString::fromUtf8(sandbox.readFile(sandbox.logFile()))
                    .contains(QLatin1String("The update-check reply is refused: it lists more than 50000 modules")));
    EXPECT_FALSE(judge(crowdedModule.body));
    EXPECT_EQ(manager->CountAvailableModule(), 0);
    EXPECT_TRUE(QString::fromUtf8(sandbox.readFile(sandbox.logFile()))
                    .contains(QLatin1String("The update-check reply is refused: its module 2 carries more than 256")));

    // Whole, it is judged: also with a subset whose comment holds "a > <b", and with
    // lone CRs where XML takes them (an instruction between the modules, a comment
    // of the subset), which a second reading in text mode would drop.
    const QByteArray crs = whole.left(cut) + "  <?note ?\r> </addons> ?>\n" + whole.mid(cut);
    for (const QByteArray &reply :
         {whole, whole.left(rootAt) + "<!DOCTYPE addons [ <!-- a > <b --> ]>\n" + whole.mid(rootAt), crs,
          whole.left(rootAt) + "<!DOCTYPE addons [ <!-- -\r-> <addons> --> ]>\n" + whole.mid(rootAt)}) {
        SCOPED_TRACE(reply.toStdString());
        server.setFile(QLatin1String(kGeneralPath), reply);
        answerer.boxTexts.clear();
        EXPECT_EQ(runQuery(), QStringLiteral("finish"));
        EXPECT_TRUE(answerer.boxTexts.isEmpty());
        EXPECT_EQ(offered(), (QStringList{QStringLiteral("Stamps"), QStringLiteral("Comments")}));
        EXPECT_TRUE(QFileInfo::exists(replyFile));
    }
    // The same body read from a file must offer both modules, as the served one did.
    EXPECT_TRUE(judge(crs));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Stamps"), QStringLiteral("Comments")}));
}

// The reply file is opened for reading once per check, whatever its outcome: the
// judgement of its modules takes them from the reading that found it whole, and a
// reply judged from a file is read once too.
TEST_F(ModuleQueryTest, TheReplyIsReadOncePerCheck)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    const QByteArray module = "  <addon name=\"Stamps\" version=\"2.1.1.0\" module_type=\"basic\" result=\"true\" "
                              "url=\"https://h.example/Stamps.ozip\"/>\n";
    const QByteArray whole = modulecheck::replyOffering(module);
    QByteArray crowded = whole;
    for (int i = 0; i <= ReplyDocument::kMostAttrs; ++i)
        crowded.insert(crowded.indexOf("<addons") + 7, " a" + QByteArray::number(i) + "=\"\"");
    const QString replyFile = sandbox.dataRoot() + QStringLiteral("updater/update_tmpfile.xml");
    // The folder is made first, so the watcher has something to watch before the updater creates
    // the file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(replyFile).path()));
    FileReadings readings(replyFile);
    ASSERT_TRUE(readings.isWatching());
    ModalAnswerer answerer;
    const struct
    {
        const char *what;
        QByteArray body;
        const char *outcome;
    } cases[] = {
        {"whole", whole, "finish"},
        {"refused", crowded, "error"},
        {"cut short", whole.left(whole.size() - 4), "error"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.setFile(QLatin1String(kGeneralPath), c.body);
        readings.take();
        EXPECT_EQ(runQuery(), QLatin1String(c.outcome));
        // One open per check: whole, refused or cut short, the reply is not opened a second time
        // to read its modules.
        EXPECT_EQ(readings.take(), 1);
    }

    const QString path = sandbox.base() + QStringLiteral("/reply.xml");
    ASSERT_TRUE(sandbox.writeFile(path, whole));
    FileReadings fileReadings(path);
    ASSERT_TRUE(fileReadings.isWatching());
    // The module list is judged from a file straight away, without a query, and that file must be
    // opened only once.
    EXPECT_TRUE(manager->OnPaserModuleInfo(path));
    EXPECT_EQ(fileReadings.take(), 1);
    EXPECT_EQ(offered(), QStringList{QStringLiteral("Stamps")});
}

// A query given up before its answer (the check timed out or was cancelled, and
// the run let its manager go) leaves no part of the reply behind.
TEST_F(ModuleQueryTest, AReplyGivenUpLeavesNoFile)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    TestHttpServer::Response stalled;
    // 2000 spaces pad the reply, so stopping at byte 60 leaves most of it unsent.
    stalled.body = modulecheck::replyOffering(QByteArray(2000, ' '));
    stalled.stallAtByte = 60;
    server.setResponse(QLatin1String(kGeneralPath), stalled);
    const QString replyFile = sandbox.dataRoot() + QStringLiteral("updater/update_tmpfile.xml");
    // false when the query has gone out, as in the last test. The tests for failures below get
    // true instead.
    ASSERT_FALSE(manager->QueryModuleInfo(nullptr, false));
    // Waits until the partial file holds exactly the 60 bytes sent, so the manager is released
    // while it is still writing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(replyFile).size() == 60; }, kHangGuardMs));
    // Releasing the manager is what must remove the partial reply.
    manager.reset();
    EXPECT_FALSE(QFileInfo::exists(replyFile));
}

// Answers only what the reader's translation files hold: texts of the plain QObject context.
class QObjectContextTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Marks every text of the QObject context with "T:" and returns an empty string for every
        // other context, which Qt treats as "not translated".
        return qstrcmp(context, "QObject") == 0 ? QStringLiteral("T:") + QLatin1String(source) : QString();
    }
};

TEST_F(ModuleQueryTest, ConnectionWarningIsTranslatedLikeTheReadersTexts)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    QObjectContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QString title;
    QString text;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            text = box->findChild<QObject *>(QStringLiteral("qt_msgbox_label"))->property("text").toString();
            box->close();
        }
    });
    closer.start(20);
    int errors = 0;
    QObject::connect(manager.get(), &CReaderModuleManager::sErrorFinish, [&] { ++errors; });
    // Called directly, so the box and the signal do not wait for any transfer.
    manager->errorfinish(QString());
    // Removed straight after the box, so no text shown later in the test is translated by it.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(title, QStringLiteral("T:Orbel PDF Reader"));
    EXPECT_EQ(text, QStringLiteral("T:Cannot connect to the server. Please check your network connection."));
    EXPECT_EQ(errors, 1);
}

TEST_F(ModuleQueryTest, NoQueryWhenTheReplyFolderCannotBeMade)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    // A file where the "updater" folder belongs.
    ASSERT_TRUE(sandbox.writeFile(sandbox.dataRoot() + QStringLiteral("updater"), "x"));
    QSignalSpy network(manager.get(), &CReaderModuleManager::sErrorNetwork);
    // true here, and the server receives nothing: the query is never sent.
    EXPECT_TRUE(manager->QueryModuleInfo(nullptr, false));
    EXPECT_TRUE(server.requests().isEmpty());
    // The failure arrives once the caller waits, not before and not only by its time-out.
    EXPECT_EQ(network.count(), 0);
    // The failure is emitted later, from the event loop, so a caller that connects after
    // QueryModuleInfo returns still receives it.
    EXPECT_TRUE(network.wait(kHangGuardMs));
}

TEST_F(ModuleQueryTest, AnAddressThatCannotBeAskedEndsAsANetworkFailure)
{
    start(readerSwitches(QStringLiteral("Update List")) << QStringLiteral("-InternalUpdateURL")
                                                        << QStringLiteral("http://127.0.0.1:1?site=7"),
          QStringLiteral("Update List"));
    QSignalSpy network(manager.get(), &CReaderModuleManager::sErrorNetwork);
    EXPECT_TRUE(manager->QueryModuleInfo(nullptr, false));
    EXPECT_EQ(network.count(), 0);
    EXPECT_TRUE(network.wait(kHangGuardMs));
}

// A new query started from the outcome of the previous one replaces its transfer safely.
TEST_F(ModuleQueryTest, QueryAgainFromTheOutcomeSignal)
{
    start(readerSwitches(QStringLiteral("Update List")), QStringLiteral("Update List"));
    server.setFile(QLatin1String(kGeneralPath), "<addons/>");
    int finished = 0;
    // Starts a second query from inside the first one's finish signal. The test passes when both
    // finish and both reach the server.
    QObject::connect(manager.get(), &CReaderModuleManager::sQueryModuleInfoFinish, [&] {
        if (++finished == 1)
            manager->QueryModuleInfo(nullptr, false);
    });
    // Connected after the slot above, so it counts both finish signals, the second coming from the
    // query started within the first.
    QSignalSpy spy(manager.get(), &CReaderModuleManager::sQueryModuleInfoFinish);
    ASSERT_FALSE(manager->QueryModuleInfo(nullptr, false));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, kHangGuardMs);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(ServiceEndpointsTest, BuildHostsUnlessReplacedAtRunTime)
{
    // A plain test, without the fixture, so it makes its own sandbox in which to set the variable.
    Sandbox sandbox;
    EXPECT_TRUE(ServiceEndpoints::general().startsWith(QLatin1String("https://")));
    EXPECT_NE(ServiceEndpoints::general(), ServiceEndpoints::asia());
    // Paths are added straight after the host, so the host must not end in '/'.
    EXPECT_FALSE(ServiceEndpoints::general().endsWith(QLatin1Char('/')));
    sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", "http://127.0.0.1:4711/");
    // The value set at run time replaces both hosts, with its trailing '/' removed.
    EXPECT_EQ(ServiceEndpoints::general(), QStringLiteral("http://127.0.0.1:4711"));
    EXPECT_EQ(ServiceEndpoints::asia(), QStringLiteral("http://127.0.0.1:4711"));
}

} // namespace
