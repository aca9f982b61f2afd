/*
 * Checks CRegister's reads and writes of a preferences file in a sandbox, where a separate switch
 * file picks a flat layout or one whose entries sit under a 'Classic' map. The fixture builds both
 * files from Python dict text through PlistTool. Each test lays down its files first, then calls
 * CRegister, CheckIsContinue, CheckSingleKeysPlist or WriteSingleKeysPlist against them. A
 * parameterised suite runs the read and write checks with no switch file, with the continuous
 * switch and with the classic one. The other tests cover how the switch value is parsed, lookups
 * in a given file or another organisation's store, and writes that must fail without touching an
 * unreadable store.
 */
#include "CRegister.h"
#include "PlistTool.h"
#include "Sandbox.h"

#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The tests expect regGetString(kUpdaterKey, name) to find an entry written under this path plus
// "/" plus name, and regGetVariant to find it only when given this form of the key.
const QString kUpdaterSettingsKey = QStringLiteral("Software/Orbel Software/Orbel PDF Reader/plugins/Updater");

// None writes no switch file, which CheckIsContinue reads as the continuous layout; Continuous
// writes '1' and Classic writes '0' into that file.
enum class Layout { None, Continuous, Classic };

using Entries = std::vector<std::pair<QString, QString>>; // settings key, Python value

// Holds the helpers that turn a layout and a list of entries into the two files CRegister reads.
class CRegisterTest : public SandboxTest
{
protected:
    QString layoutFile() const
    {
        // The machine-wide switch file, resolved to its place inside the sandbox.
        return sandbox.systemPath(
            QStringLiteral("/usr/local/share/orbel/Orbel PDF Reader/LocalMachine/LocalMachine.plist"));
    }

    static QString layoutSwitch(const QString &pythonValue)
    {
        // The caller passes the value already in Python form, so "'0'" yields a string value of 0,
        // which selects the classic layout.
        return QStringLiteral("{'HKEY_LOCAL_MACHINE.SOFTWARE.Orbel Software.Orbel PDF Reader.bContinue': %1}")
            .arg(pythonValue);
    }

    // The layout switch file for the layout and the reader's file, written together.
    void writeFiles(Layout layout, const QString &pythonFile)
    {
        QList<PlistTool::File> files{{sandbox.userPlist(), pythonFile}};
        // With Layout::None the switch file is left out and only the preferences file is written.
        if (layout != Layout::None)
            files.append({layoutFile(), layoutSwitch(layout == Layout::Classic ? QStringLiteral("'0'") : QStringLiteral("'1'"))});
        ASSERT_TRUE(PlistTool::write(files));
    }

    // A preferences file as the reader leaves it in the given layout, written by the
    // other tool; `extra` goes in at the top level as it stands.
    static QString pythonFile(Layout layout, const Entries &entries, const QString &extra = QString())
    {
        QStringList items;
        for (const auto &entry : entries) {
            // Classic keeps the settings key as it stands inside its map; the flat layout stores
            // it under PlistTool::topLevelKey of it.
            const QString key = layout == Layout::Classic ? entry.first : PlistTool::topLevelKey(entry.first);
            items << QStringLiteral("'%1': %2").arg(key, entry.second);
        }
        // The outer brace stays open so that extra can join the same top level; the inner Classic
        // map is already closed.
        QString dict = layout == Layout::Classic ? QStringLiteral("{'Classic': {%1}").arg(items.join(", "))
                                                 : QStringLiteral("{%1").arg(items.join(", "));
        // A comma is needed only when something follows the opening brace. A flat file with no
        // entries and extra "'T': 1" becomes {'T': 1}, while a Classic one becomes {'Classic': {},
        // 'T': 1}.
        if (!extra.isEmpty())
            dict += (dict.size() > 1 ? QStringLiteral(", ") : QString()) + extra;
        return dict + QLatin1Char('}');
    }
};

TEST_F(CRegisterTest, LayoutSwitch)
{
    // The expectations make '1' continuous whether it is a string or a number. '0', other text and
    // a padded ' 1' select classic, and a missing file selects continuous.
    const struct
    {
        const char *value; // Python value of "bContinue"; null: no file
        bool continuous;
    } cases[] = {{nullptr, true}, {"'1'", true}, {"1", true}, {"'0'", false}, {"'yes'", false}, {"' 1'", false}};
    // The last file lacks the key.
    QStringList values{QStringLiteral("{'other': '0'}")};
    // A null value still adds a file text, using an empty string, so that files.at(1 + index)
    // lines up with cases; that file is never put.
    for (const auto &c : cases)
        values << layoutSwitch(QString::fromLatin1(c.value ? c.value : "''"));
    const QList<QByteArray> files = PlistTool::make(values);
    for (const auto &c : cases) {
        // Removing the switch first keeps the previous case's file from deciding a case that
        // writes none.
        QFile::remove(layoutFile());
        if (c.value) {
            // The case's index is its pointer distance from the start of the array; files.at(0) is
            // the file without the key.
            ASSERT_TRUE(PlistTool::put(layoutFile(), files.at(1 + int(&c - cases))));
        }
        EXPECT_EQ(CheckIsContinue(), c.continuous) << (c.value ? c.value : "no file");
    }
    // A file without the key reads like no file.
    ASSERT_TRUE(PlistTool::put(layoutFile(), files.at(0)));
    EXPECT_TRUE(CheckIsContinue());
}

class CRegisterLayoutTest : public CRegisterTest, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(CRegisterLayoutTest, ReadsTheReadersFile)
{
    // With no switch file the reader uses the continuous layout, so the preferences file is
    // written flat.
    const Layout fileLayout = GetParam() == Layout::Classic ? Layout::Classic : Layout::Continuous;
    // Huge is 2^32 + 1, whose low 32 bits are 1, the value regGetDword is expected to return.
    // Decimal is a string expected to read as 17, while the text 'abc' reads as 0.
    const Entries entries = {
        {kUpdaterSettingsKey + QStringLiteral("/UpdateRejectVersion"), QStringLiteral("'12.1.0'")},
        {kUpdaterSettingsKey + QStringLiteral("/MajorUpdateChecked"), QStringLiteral("3")},
        {kUpdaterSettingsKey + QStringLiteral("/Text"), QStringLiteral("'abc'")},
        {kUpdaterSettingsKey + QStringLiteral("/Huge"), QStringLiteral("4294967297")},
        {kUpdaterSettingsKey + QStringLiteral("/Decimal"), QStringLiteral("'17'")},
        {QStringLiteral("currentVersion"), QStringLiteral("'12.0'")},
        {QStringLiteral("Window Position"), QStringLiteral("'@Point(10 20)'")},
    };
    writeFiles(GetParam(), pythonFile(fileLayout, entries));

    EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("UpdateRejectVersion")), QStringLiteral("12.1.0"));
    EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("Missing")), QString());
    EXPECT_EQ(CRegister::regGetString(QStringLiteral("currentVersion"), QString()), QStringLiteral("12.0"));
    // A stored number is also expected to be readable as a string.
    EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("MajorUpdateChecked")), QStringLiteral("3"));

    const struct
    {
        const char *name;
        quint32 expected;
    } dwords[] = {{"MajorUpdateChecked", 3}, {"Text", 0}, {"Huge", 1}, {"Decimal", 17}, {"Missing", 0}};
    for (const auto &d : dwords)
        EXPECT_EQ(CRegister::regGetDword(kUpdaterKey, QString::fromLatin1(d.name)), d.expected) << d.name;

    QVariant value;
    // When the key exists it returns true and fills value. For a missing key it sets the default,
    // and its result is not checked here.
    EXPECT_TRUE(CheckSingleKeysPlist(QStringLiteral("currentVersion"), value, QStringLiteral("dflt"), QString(),
                                     QString()));
    EXPECT_EQ(value.toString(), QStringLiteral("12.0"));
    CheckSingleKeysPlist(QStringLiteral("nope"), value, QStringLiteral("dflt"), QString(), QString());
    EXPECT_EQ(value.toString(), QStringLiteral("dflt"));

    // regGetVariant takes its key as it stands: no backslash mapping.
    EXPECT_EQ(CRegister::regGetVariant(kUpdaterSettingsKey + QStringLiteral("/Text"), QString(), QString(), QString(),
                                       QString()),
              QVariant(QStringLiteral("abc")));
    // A backslash path under kUpdaterKey finds nothing and returns the default.
    EXPECT_EQ(CRegister::regGetVariant(kUpdaterKey + QStringLiteral("\\Text"), QStringLiteral("dflt"), QString(),
                                       QString(), QString()),
              QVariant(QStringLiteral("dflt")));
    // With a QPoint default, the '@Point(10 20)' string is expected back as the point (10, 20).
    EXPECT_EQ(CRegister::regGetVariant(QStringLiteral("Window Position"), QPoint(), QString(), QString(), QString())
                  .toPoint(),
              QPoint(10, 20));
}

TEST_P(CRegisterLayoutTest, WritesWhatTheReaderReads)
{
    // The reader's file holds other entries (binary, as on a Mac) that must stay.
    const Layout fileLayout = GetParam() == Layout::Classic ? Layout::Classic : Layout::Continuous;
    // The extra top-level entry checks that a write keeps keys outside the updater's own entries.
    writeFiles(GetParam(), pythonFile(fileLayout, {{QStringLiteral("Preferences/General/Other"), QStringLiteral("'kept'")}},
                                      QStringLiteral("'TopLevel': 'untouched'")));

    // 4294967295 is the largest quint32, so the round trip checks that the top value survives.
    EXPECT_TRUE(CRegister::regSetDword(kUpdaterKey, QStringLiteral("MajorUpdateChecked"), 4294967295u));
    EXPECT_TRUE(CRegister::regSetString(kUpdaterKey, QStringLiteral("UpdateRejectVersion"), QStringLiteral("13.0")));
    EXPECT_TRUE(CRegister::regSetString(QStringLiteral("currentVersion"), QString(), QStringLiteral("12.1")));
    // Writing the same key twice must replace the first value, so the read below expects 13.1.
    EXPECT_TRUE(CRegister::regSetString(kUpdaterKey, QStringLiteral("UpdateRejectVersion"), QStringLiteral("13.1")));

    EXPECT_EQ(CRegister::regGetDword(kUpdaterKey, QStringLiteral("MajorUpdateChecked")), 4294967295u);
    EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("UpdateRejectVersion")), QStringLiteral("13.1"));

    // Reads the file back through PlistTool rather than CRegister, to see where each value was
    // stored.
    const QJsonObject file = PlistTool::read(sandbox.userPlist()).toObject();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.value("TopLevel").toString(), QStringLiteral("untouched"));
    // entries is where this layout keeps its values: the whole file when flat, the Classic map
    // otherwise.
    QJsonObject entries = file;
    auto key = [&](const QString &settingsKey) {
        return GetParam() == Layout::Classic ? settingsKey : PlistTool::topLevelKey(settingsKey);
    };
    if (GetParam() == Layout::Classic) {
        entries = file.value("Classic").toObject();
        // Nothing of the updater's leaks to the top level.
        EXPECT_FALSE(file.contains(PlistTool::topLevelKey(kUpdaterSettingsKey + QStringLiteral("/MajorUpdateChecked"))));
        EXPECT_FALSE(file.contains(QStringLiteral("currentVersion")));
    } else {
        EXPECT_FALSE(file.contains(QStringLiteral("Classic")));
    }
    EXPECT_EQ(entries.value(key(QStringLiteral("Preferences/General/Other"))).toString(), QStringLiteral("kept"));
    // A dword is expected as an object holding an "int" number. JSON numbers are doubles, and
    // 4294967295 is exactly representable as one.
    EXPECT_EQ(entries.value(key(kUpdaterSettingsKey + QStringLiteral("/MajorUpdateChecked"))).toObject().value("int")
                  .toDouble(),
              4294967295.0);
    EXPECT_EQ(entries.value(key(kUpdaterSettingsKey + QStringLiteral("/UpdateRejectVersion"))).toString(),
              QStringLiteral("13.1"));
    // currentVersion is looked up under its plain name in both layouts.
    EXPECT_EQ(entries.value(QStringLiteral("currentVersion")).toString(), QStringLiteral("12.1"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CRegisterLayoutTest,
                         ::testing::Values(Layout::None, Layout::Continuous, Layout::Classic),
                         [](const ::testing::TestParamInfo<Layout> &info) {
                             // Gives the three instances readable names in the test output.
                             return info.param == Layout::None ? "NoSwitchFile"
                                    : info.param == Layout::Continuous ? "Continuous"
                                                                       : "Classic";
                         });

TEST_F(CRegisterTest, ClassicLayoutIgnoresTopLevelEntries)
{
    // A reader that used the continuous layout before: its flat entries are not read.
    writeFiles(Layout::Classic, pythonFile(Layout::Continuous, {{QStringLiteral("currentVersion"), "'12.0'"}}));
    // Under the classic switch only the Classic map is read, so the flat 12.0 is not seen and the
    // default 5 comes back.
    EXPECT_EQ(CRegister::regGetString(QStringLiteral("currentVersion"), QString()), QString());
    EXPECT_EQ(CRegister::regGetVariant(QStringLiteral("currentVersion"), 5, QString(), QString(), QString()),
              QVariant(5));
    // The first write creates the map.
    EXPECT_TRUE(CRegister::regSetString(QStringLiteral("currentVersion"), QString(), QStringLiteral("12.2")));
    // The write is expected to create the Classic map and leave the old flat entry as it was.
    const QJsonObject file = PlistTool::read(sandbox.userPlist()).toObject();
    EXPECT_EQ(file.value("currentVersion").toString(), QStringLiteral("12.0"));
    EXPECT_EQ(file.value("Classic").toObject().value("currentVersion").toString(), QStringLiteral("12.2"));
}

TEST_F(CRegisterTest, VariantFromAGivenFileOrTheDefaultStore)
{
    const QString other = sandbox.home() + QStringLiteral("/other.plist");
    // The two files hold 42 and 25, so the returned number shows which one was read.
    ASSERT_TRUE(PlistTool::write(
        {{other, QStringLiteral("{'Preferences.Languages.nChooseLan': 42, 'Window Size': '@Size(800 600)'}"),
          PlistTool::Format::Xml},
         {sandbox.userPlist(), QStringLiteral("{'Preferences.Languages.nChooseLan': 25}")}}));
    const QString key = QStringLiteral("Preferences/Languages/nChooseLan");

    EXPECT_EQ(CRegister::regGetVariant(key, 31, other, QString(), QString()).toInt(), 42);
    EXPECT_EQ(CRegister::regGetVariant(QStringLiteral("Window Size"), QSize(-1, -1), other, QString(), QString())
                  .toSize(),
              QSize(800, 600));
    // A file that is not there, or none: the default store.
    EXPECT_EQ(CRegister::regGetVariant(key, 31, other + QStringLiteral(".gone"), QString(), QString()).toInt(), 25);
    // An empty file name, organisation and application select the default store, which gives 25.
    EXPECT_EQ(CRegister::regGetVariant(key, 31, QString(), QString(), QString()).toInt(), 25);
    // Another organisation's store.
    EXPECT_EQ(CRegister::regGetVariant(key, 31, QString(), QStringLiteral("Someone Else"), QStringLiteral("App"))
                  .toInt(),
              31);
}

TEST_F(CRegisterTest, FailedWriteReportsFalse)
{
    // The preferences folder cannot be made: a file stands in its place.
    ASSERT_TRUE(sandbox.writeFile(sandbox.home() + QStringLiteral("/Library/Preferences"), "x"));
    // A plain file stands where the preferences folder must be created, so both writers fail and
    // nothing can be read back afterwards.
    EXPECT_FALSE(CRegister::regSetString(kUpdaterKey, QStringLiteral("LastDay"), QStringLiteral("x")));
    EXPECT_FALSE(WriteSingleKeysPlist(QStringLiteral("a\\b"), 1, QString(), QString()));
    EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("LastDay")), QString());
}

TEST_F(CRegisterTest, UnreadableStoreIsNotWrittenOver)
{
    // The bytes start like a binary property list but hold no valid content, so the store cannot
    // be parsed.
    const QByteArray broken("bplist00 not really a property list");
    // Index 0 holds the continuous switch and index 1 the classic one, matching the choice made in
    // the loop.
    const QList<QByteArray> switches = PlistTool::make({layoutSwitch(QStringLiteral("'1'")), layoutSwitch(QStringLiteral("'0'"))});
    for (const Layout layout : {Layout::Continuous, Layout::Classic}) {
        ASSERT_TRUE(PlistTool::put(layoutFile(), switches.at(layout == Layout::Classic ? 1 : 0)));
        ASSERT_TRUE(sandbox.writeFile(sandbox.userPlist(), broken));
        EXPECT_FALSE(CRegister::regSetString(kUpdaterKey, QStringLiteral("LastDay"), QStringLiteral("x")));
        EXPECT_FALSE(CRegister::regSetDword(kUpdaterKey, QStringLiteral("MajorUpdateChecked"), 1));
        // Both failed writes must leave the unreadable bytes exactly as they were.
        EXPECT_EQ(sandbox.readFile(sandbox.userPlist()), broken);
        EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("LastDay")), QString());
    }
}

} // namespace
