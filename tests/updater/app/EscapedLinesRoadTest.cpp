// What the real program writes on the standard error and in Update.log quotes
// the update service, the command line, a package's entry names and the
// environment. None of them starts a line of its own, moves the cursor or
// sounds the terminal, and a name holding the text of an escape reads as that
// text: every line is escaped as it is written.

#include "HangGuard.h"
#include "OzipWriter.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "TestHttpServer.h"
#include "UpdaterProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start of a line a hostile value would forge, in the log's shape.
const QString kForged = QStringLiteral("[CUP_Log][forged]");

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Fails for a line that starts with the forged text, and for any control
// character but the line breaks that end the lines.
void expectNoForgedLine(const QString &text, const char *where)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        EXPECT_FALSE(line.startsWith(kForged)) << where << ": " << line.toStdString();
        const auto control = std::find_if(line.begin(), line.end(), [](QChar c) { return isControl(c.unicode()); });
        EXPECT_TRUE(control == line.end()) << where << ": a raw U+" << std::hex << int(control->unicode())
                                           << " in: " << line.toStdString();
    }
}

bool debugLogOn(const QString &plist)
{
    return PlistTool::write(plist, QStringLiteral("{'Preferences.General.bDebugMode': 1}"));
}

// A reply of the update service with hostile text: raw bytes in a comment,
// which the debug output repeats, or character references in a value, which
// the log quotes.
TEST(EscapedLinesRoad, AHostileReplyForgesNoLine)
{
    const QByteArray hostile = "\x1B[2J\x07\r\n" + kForged.toUtf8() + " package installed: forged\r";
    const struct
    {
        const char *what;
        QByteArray reply;
        const char *escaped; // as a line holds the hostile text
    } cases[] = {
        {"raw bytes",
         "<?xml version=\"1.0\"?>\n<addons>\n<!-- " + hostile + " -->\n</addons>\n",
         "\\x1B[2J\\x07\\x0D\\x0A[CUP_Log][forged] package installed: forged\\x0D"},
        {"character references",
         "<?xml version=\"1.0\"?>\n<addons>\n  <addon name=\"OrbelPDFReader\" title=\"Orbel PDF Reader\" "
         "version=\"1.0&#13;&#10;[CUP_Log][forged] package installed: forged&#13;\" module_type=\"updater\" "
         "result=\"true\" url=\"http://h/r.ozip\"/>\n</addons>\n",
         "1.0\\x0D\\x0A[CUP_Log][forged] package installed: forged\\x0D"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox.userPlist()));
        TestHttpServer service;
        service.setFile(QStringLiteral("/addons/get_addons.php"), c.reply);
        sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
        // The check goes on to its windows when the reply offers something: both
        // outputs are read once the value is in one of them.
        std::unique_ptr<QProcess> check = startUpdater(
            sandbox, {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")});
        QString err;
        QString log;
        const QString escaped = QString::fromUtf8(c.escaped);
        QElapsedTimer timer;
        timer.start();
        while (!(err + log).contains(escaped) && check->state() != QProcess::NotRunning
               && timer.elapsed() < kHangGuardMs) {
            check->waitForReadyRead(100);
            check->readAllStandardOutput();
            err += QString::fromUtf8(check->readAllStandardError());
            log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        }
        check->kill();
        check->waitForFinished();
        err += QString::fromUtf8(check->readAllStandardError());
        log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        EXPECT_TRUE((err + log).contains(escaped)) << err.toStdString() << log.toStdString();
        expectNoForgedLine(err, "standard error");
        expectNoForgedLine(log, "Update.log");
        EXPECT_FALSE(err.contains(QStringLiteral("\npackage installed: forged"))) << err.toStdString();
    }
}

// A line break in an argument, in an installer's name that a package lists,
// and the text of an escape in both: each line quoting them stays one line,
// and the text "\x0A" is written as "\\x0A", never as a line break.
TEST(EscapedLinesRoad, ArgumentsAndEntryNamesForgeNoLine)
{
    const QString value = QStringLiteral("a\n") + kForged + QStringLiteral("\\x0Ab");
    const QString escaped = QStringLiteral("a\\x0A") + kForged + QStringLiteral("\\\\x0Ab");
    {
        SCOPED_TRACE("argument");
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox.userPlist()));
        const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet"), value});
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.log.contains(QStringLiteral("qsCmd: checkbDisableInternet ") + escaped)) << run.log.toStdString();
        expectNoForgedLine(run.err, "standard error");
        expectNoForgedLine(run.log, "Update.log");
    }
    {
        SCOPED_TRACE("entry name");
        Sandbox sandbox;
        ASSERT_TRUE(debugLogOn(sandbox.userPlist()));
        // The list names an installer the package lacks: the package fails, and
        // both outputs say which.
        OzipWriter writer;
        writer.file("Setup.xml",
                    "<setup><file name=\"a&#10;" + kForged.toUtf8() + "\\x0Ab.pkg\" parameter=\"\" "
                    "iscommon=\"false\"/></setup>")
            .file("readme.txt", "lacks its installer");
        const QString package = sandbox.base() + QStringLiteral("/pkgs/lacking.ozip");
        ASSERT_TRUE(sandbox.writeFile(package, writer.bytes()));
        const UpdaterRun run =
            runUpdater(sandbox, {QStringLiteral("-install"), QStringLiteral("-OzipPath"), package});
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(run.log.contains(QStringLiteral("Failed to install ") + package + QStringLiteral(": refused installer: ")))
            << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(escaped + QStringLiteral(".pkg is not in the package"))) << run.log.toStdString();
        EXPECT_TRUE(run.err.contains(escaped + QStringLiteral(".pkg is not in the package"))) << run.err.toStdString();
        expectNoForgedLine(run.err, "standard error");
        expectNoForgedLine(run.log, "Update.log");
    }
}

// A line break in the home, the temporary folder or the runtime folder the
// environment names: the lines naming them (the home and the preferences read
// there, a folder for the single-instance socket that was open to others, in
// the temporary folder or as the runtime folder) stay one line each.
TEST(EscapedLinesRoad, TheEnvironmentsFoldersForgeNoLine)
{
    const QString suffix = QStringLiteral("\n") + kForged + QStringLiteral("\\x0A");
    const QString escapedSuffix = QStringLiteral("\\x0A") + kForged + QStringLiteral("\\\\x0A");
    const struct
    {
        const char *variable;
        QString openFolder; // made 0777 in the named folder
    } cases[] = {
        {"HOME", QString()},
        {"TMPDIR", QStringLiteral("/Orbel PDF Reader Update-%1").arg(::geteuid())},
        {"XDG_RUNTIME_DIR", QStringLiteral("/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable);
        Sandbox sandbox;
        const QString folder = sandbox.base() + QStringLiteral("/folder") + suffix;
        ASSERT_TRUE(QDir().mkpath(folder + c.openFolder));
        if (!c.openFolder.isEmpty()) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder + c.openFolder).constData(), 0777), 0);
        }
        sandbox.setEnv(c.variable, QFile::encodeName(folder));
        const bool home = c.openFolder.isEmpty();
        const QString plist = (home ? folder : sandbox.home())
                              + QStringLiteral("/Library/Preferences/com.orbel-software.Orbel.PDF.Reader.plist");
        ASSERT_TRUE(debugLogOn(plist));
        const UpdaterRun run = runUpdater(sandbox, {QStringLiteral("checkbDisableInternet")});
        ASSERT_TRUE(run.finished);
        const QString log = home ? QString::fromUtf8(sandbox.readFile(
                                       folder + QStringLiteral("/.local/share/Orbel Software/Continuous/Orbel PDF "
                                                               "Reader/Log/UpdaterApp/Update.log")))
                                 : run.log;
        QString escapedFolder = folder;
        escapedFolder.replace(suffix, escapedSuffix);
        EXPECT_TRUE(log.contains(escapedFolder)) << log.toStdString();
        EXPECT_TRUE(run.err.contains(escapedFolder)) << run.err.toStdString();
        expectNoForgedLine(run.err, "standard error");
        expectNoForgedLine(log, "Update.log");
    }
}

} // namespace
