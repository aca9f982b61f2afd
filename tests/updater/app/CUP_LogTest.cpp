#include "CUP_Log.h"
#include "LogLines.h"
#include "PlistTool.h"
#include "ShownText.h"
#include "Sandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString readLog(const Sandbox &sandbox, const QString &layout = QStringLiteral("Continuous"))
{
    return QString::fromUtf8(sandbox.readFile(sandbox.logFile(layout)));
}

TEST(CUP_LogTest, WritesOnlyWhileDebugModeIsExactlyOne)
{
    const struct
    {
        const char *value; // Python value of the switch; null: absent
        bool logs;
    } cases[] = {{nullptr, false}, {"0", false}, {"2", false}, {"'0'", false}, {"'x'", false},
                 {"1", true},      {"'1'", true}, {"True", true}};
    Sandbox outer;
    QStringList values;
    for (const auto &c : cases) {
        values << QLatin1Char('{') + (c.value ? QStringLiteral("'Preferences.General.bDebugMode': %1").arg(c.value)
                                              : QStringLiteral("'Other': 1"))
                      + QLatin1Char('}');
    }
    const QList<QByteArray> files = PlistTool::make(values);
    for (const auto &c : cases) {
        Sandbox sandbox;
        ASSERT_TRUE(PlistTool::put(sandbox.userPlist(), files.at(int(&c - cases))));
        CUP_Log::CreateLog();
        CUP_Log::PrintLog(QStringLiteral("probe"));
        EXPECT_EQ(readLog(sandbox).contains(QStringLiteral("probe")), c.logs) << (c.value ? c.value : "absent");
    }
}

TEST(CUP_LogTest, LineFormatAndMessagesKeptAsTheyAre)
{
    Sandbox sandbox;
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("first %1 %2 caf\u00e9"));
    CUP_Log::PrintLog(QStringLiteral("second"));
    const QStringList lines = readLog(sandbox).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QRegularExpression shape(QStringLiteral("^\\[CUP_Log\\]\\[\\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4}\\](.*)$"));
    const QRegularExpressionMatch first = shape.match(lines[0]);
    ASSERT_TRUE(first.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(first.captured(1), QStringLiteral("first %1 %2 caf\u00e9"));
    EXPECT_EQ(shape.match(lines[1]).captured(1), QStringLiteral("second"));
}

TEST(CUP_LogTest, SwitchIsReadAfreshAndFlatInEveryLayout)
{
    Sandbox sandbox;
    // In the classic layout the switch is still the flat key, not an entry of the map.
    const QList<QByteArray> files = PlistTool::make(
        {QStringLiteral("{'HKEY_LOCAL_MACHINE.SOFTWARE.Orbel Software.Orbel PDF Reader.bContinue': '0'}"),
         QStringLiteral("{'Classic': {'Preferences/General/bDebugMode': 0}, 'Preferences.General.bDebugMode': 1}"),
         QStringLiteral("{'Preferences.General.bDebugMode': 0}")});
    ASSERT_TRUE(PlistTool::put(
        sandbox.systemPath(QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/LocalMachine/LocalMachine.plist")),
        files.at(0)));
    ASSERT_TRUE(PlistTool::put(sandbox.userPlist(), files.at(1)));
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("on"));
    ASSERT_TRUE(PlistTool::put(sandbox.userPlist(), files.at(2)));
    CUP_Log::PrintLog(QStringLiteral("off"));
    const QString log = readLog(sandbox, QStringLiteral("Classic"));
    EXPECT_TRUE(log.contains(QStringLiteral("]on\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("]off")));
}

TEST(CUP_LogTest, NoFolderNoLog)
{
    Sandbox sandbox;
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    // A file where the data folder should be: the folder cannot be made.
    ASSERT_TRUE(sandbox.writeFile(sandbox.home() + QStringLiteral("/.local/share/Orbel Software"), "x"));
    CUP_Log::CreateLog();
    CUP_Log::PrintLog(QStringLiteral("lost")); // must not crash
    EXPECT_FALSE(QFileInfo::exists(sandbox.logFile()));
}

TEST(CUP_LogTest, TwoThreadsKeepEveryLineWhole)
{
    Sandbox sandbox;
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    const int perThread = 150;
    std::vector<QThread *> threads;
    for (int t = 0; t < 2; ++t) {
        threads.push_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                CUP_Log::PrintLog(QStringLiteral("thread%1 line%2 ").arg(t).arg(i) + QString(200, QLatin1Char('x')));
        }));
    }
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    QStringList lines = readLog(sandbox).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 2 * perThread);
    const QRegularExpression shape(QStringLiteral("^\\[CUP_Log\\]\\[[^\\]]+\\]thread[01] line\\d+ x{200}$"));
    for (const QString &line : lines)
        ASSERT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

// A value quoted from the update service is whole while it is short; longer, its
// start is cut as the windows cut what they show, and its whole length said.
TEST(CUP_LogTest, QuotedValuesAreCutToTheirStartAndSayTheirLength)
{
    const int most = CUP_Log::kQuotedLength;
    const QString mark = QString(QChar(ShownText::kMark));
    const QString e = QStringLiteral("\u00e9");
    const struct
    {
        const char *what;
        QString text;
        QString quoted;
    } texts[] = {
        {"empty", QString(), QString()},
        {"as long as the most", QString(most, QLatin1Char('a')), QString(most, QLatin1Char('a'))},
        {"one more", QString(most + 1, QLatin1Char('a')),
         QString(most - 1, QLatin1Char('a')) + mark + QStringLiteral(" (%1 characters in all)").arg(most + 1)},
        {"7 MB", QString(7 << 20, QLatin1Char('u')),
         QString(most - 1, QLatin1Char('u')) + mark + QStringLiteral(" (7340032 characters in all)")},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CUP_Log::Quote(c.text), c.quoted);
        // From UTF-8 the same, its length in bytes.
        QString quoted = c.quoted;
        quoted.replace(QStringLiteral(" characters in all"), QStringLiteral(" bytes in all"));
        EXPECT_EQ(CUP_Log::Quote(c.text.toStdString()), quoted);
    }
    // Bytes beyond the most, but no more characters, stay whole.
    EXPECT_EQ(CUP_Log::Quote(e.repeated(most).toStdString()), e.repeated(most));
    // A value of its own that ends in the mark is no cut one.
    EXPECT_EQ(CUP_Log::Quote((e.repeated(most - 2) + mark).toStdString()), e.repeated(most - 2) + mark);
    EXPECT_EQ(CUP_Log::Quote(e.repeated(7 << 20).toStdString()),
              e.repeated(most - 1) + mark + QStringLiteral(" (14680064 bytes in all)"));
}

// No line of the log starts within a line, nor looks like two, whoever
// composed it: every control character, each a reader may take for the end of
// a line, and the backslash are written as escapes, in a cut value too;
// anything else stays as it was.
TEST(CUP_LogTest, EveryLineIsWrittenEscaped)
{
    const struct
    {
        char16_t c;
        const char *escaped; // null: kept
    } cases[] = {
        {u'\n', "\\x0A"},   {u'\r', "\\x0D"},   {u'\t', "\\x09"},   {0x01, "\\x01"},    {0x07, "\\x07"},
        {0x1B, "\\x1B"},    {0x1F, "\\x1F"},    {0x7F, "\\x7F"},    {0x85, "\\x85"},    {0x9F, "\\x9F"},
        {0x2028, "\\u2028"}, {0x2029, "\\u2029"}, {u'\\', "\\\\"},  {u' ', nullptr},     {0xA0, nullptr},
        {0xE9, nullptr},      {u'~', nullptr},     {0x202E, nullptr},
    };
    Sandbox sandbox;
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    QStringList written;
    for (const auto &c : cases) {
        const QString text = QStringLiteral("a") + QChar(c.c) + QStringLiteral("b");
        const QString line = c.escaped ? QStringLiteral("a") + QLatin1String(c.escaped) + QStringLiteral("b") : text;
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(LogLines::escaped(text + text), line + line);
        CUP_Log::PrintLog(QStringLiteral("<") + text + QStringLiteral(">"));
        written << QStringLiteral("<") + line + QStringLiteral(">");
    }
    // The text of an escape is no escape: a name holding it reads as that text.
    EXPECT_EQ(LogLines::escaped(QStringLiteral("a\\x0Ab\n")), QStringLiteral("a\\\\x0Ab\\x0A"));
    const QString quoted = CUP_Log::Quote(QStringLiteral("\r\n") + QString(3000, QLatin1Char('a')));
    CUP_Log::PrintLog(quoted);
    written << LogLines::escaped(quoted);
    EXPECT_TRUE(written.last().startsWith(QStringLiteral("\\x0D\\x0Aaaa"))) << written.last().left(20).toStdString();
    EXPECT_TRUE(written.last().endsWith(QStringLiteral(" (3002 characters in all)")));

    const QStringList lines = readLog(sandbox).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), written.size() + 1);
    for (int i = 0; i < written.size(); ++i)
        EXPECT_TRUE(lines.at(i).endsWith(QStringLiteral("]") + written.at(i))) << lines.at(i).toStdString();
}

} // namespace
