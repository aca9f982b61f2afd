#include "DlgDownload.h"
#include "DlgDownloadFixture.h"

#include "CUP_Log.h"
#include "DlgMessage.h"
#include "FileSizeLimit.h"
#include "FakeInstaller.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "OzipWriter.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "ShownText.h"
#include "TakenUnpackNames.h"
#include "TestHttpServer.h"
#include "UpdaterApp.h"
#include "WidgetTexts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace dlgdownload;

TEST_F(DlgDownloadTest, EveryModuleEndsOnceAndTheSequenceGoesOn)
{
    MODULEINFO *good = module(QStringLiteral("Good"), package({QStringLiteral("Good.pkg")}));
    MODULEINFO *missing = module(QStringLiteral("Missing"), QByteArray());
    MODULEINFO *failing = module(QStringLiteral("Failing"),
                                 package({QStringLiteral("Failing.pkg")}, {{"Failing.pkg", "stand-in: fail\n"}}));
    MODULEINFO *quiet = module(QStringLiteral("Quiet"),
                               package({QStringLiteral("Quiet.pkg")}, {{"Quiet.pkg", "stand-in: noreceipt\n"}}));
    MODULEINFO *there = module(QStringLiteral("There"), package({QStringLiteral("There.pkg")}));
    // Already downloaded in full: installed from disk without a transfer.
    ASSERT_TRUE(sandbox.writeFile(downloads() + QStringLiteral("There.ozip"), package({QStringLiteral("There.pkg")})));

    run({good, missing, failing, quiet, there});

    EXPECT_EQ(progress.value(title(QStringLiteral("Good"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Missing"))), (Values{-1}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Failing"))), (Values{0, 20, -1}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Quiet"))), (Values{0, 20, -1}));
    EXPECT_EQ(progress.value(title(QStringLiteral("There"))), (Values{0, 0, 20, 90, 100}));
    EXPECT_EQ(started, (QStringList{QStringLiteral("Good"), QStringLiteral("Missing"), QStringLiteral("Failing"),
                                    QStringLiteral("Quiet"), QStringLiteral("There")}));
    EXPECT_TRUE(server.requests(QStringLiteral("/pkgs/There.ozip")).isEmpty());
    // The package already there shows as complete at once.
    EXPECT_EQ(percents.value(title(QStringLiteral("There"))), (QList<double>{100.0}));
    const QList<double> goodPercents = percents.value(title(QStringLiteral("Good")));
    EXPECT_TRUE(!goodPercents.isEmpty() && goodPercents.last() == 100.0);
    // The query after the extension is not part of the stored name.
    EXPECT_TRUE(QFileInfo::exists(downloads() + QStringLiteral("Good.ozip")));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DlgDownloadTest, InstallersOfOnePackageRunInTurnAndMoveOnOnce)
{
    MODULEINFO *pair = module(QStringLiteral("Pair"), package({QStringLiteral("First.pkg"), QStringLiteral("Second.pkg")}));
    MODULEINFO *mixed = module(QStringLiteral("Mixed"), package({QStringLiteral("Ok.pkg"), QStringLiteral("Bad.pkg")},
                                                                 {{"Bad.pkg", "stand-in: fail\n"}}));
    MODULEINFO *last = module(QStringLiteral("Last"), package({QStringLiteral("Last.pkg")}));

    run({pair, mixed, last});

    EXPECT_EQ(progress.value(title(QStringLiteral("Pair"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Mixed"))), (Values{0, 20, -1}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Last"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(started, (QStringList{QStringLiteral("Pair"), QStringLiteral("Mixed"), QStringLiteral("Last")}));

    EXPECT_EQ(installed(), (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Ok"),
                                        QStringLiteral("Last")}));
}

TEST_F(DlgDownloadTest, APackageWithoutAUsableSetupListFails)
{
    OzipWriter noSetup;
    noSetup.file("Reader.pkg", "x");
    const struct
    {
        const char *what;
        QByteArray contents;
    } cases[] = {
        {"no Setup.xml", noSetup.bytes()},
        {"not XML", OzipWriter().file("Setup.xml", "<setup><file name=").file("Reader.pkg", "x").bytes()},
        {"no file element", OzipWriter().file("Setup.xml", "<setup><other name=\"Reader.pkg\"/></setup>").bytes()},
        {"no name", OzipWriter().file("Setup.xml", "<setup><file/></setup>").bytes()},
        // The package itself lies two folders up: reachable, but outside the unpack folder.
        {"installer outside", OzipWriter().file("Setup.xml", setupXml({QStringLiteral("../../Case4.ozip")})).bytes()},
        // A list that would name a real installer, but past any list's size: a few
        // bytes of a package may unpack into gigabytes, which would all be read.
        {"too large", OzipWriter()
                          .file("Setup.xml", setupXml({QStringLiteral("Reader.pkg")})
                                                 .append("<!--")
                                                 .append(QByteArray(DlgDownload::kLargestSetupInfo, ' '))
                                                 .append("-->"))
                          .file("Reader.pkg", "x")
                          .bytes()},
    };
    QVector<MODULEINFO *> selection;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        selection.append(module(QStringLiteral("Case%1").arg(i), cases[i].contents));
    MODULEINFO *last = module(QStringLiteral("Last"), package({QStringLiteral("Last.pkg")}));
    selection.append(last);

    run(selection);

    const QString unpacked = UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/uncompress/");
    const char *const why[] = {
        "the package has no Setup.xml",
        // Read tolerantly, the cut list names an installer without a name: the folder itself.
        "refused installer: <unpack folder>/ is not inside the package",
        "its Setup.xml lists no installer",
        "refused installer: <unpack folder>/ is not inside the package",
        "refused installer: <unpack folder>/../../Case4.ozip is not inside the package",
        "its Setup.xml is too large to be a list of installers (1048697 bytes, at most 1048576)",
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString name = title(QStringLiteral("Case%1").arg(i));
        EXPECT_EQ(progress.value(name), (Values{0, 20, -1}));
        // The unpack folder is named after the second it was made in.
        QString reason = reasons.value(name);
        reason.replace(QRegularExpression(QRegularExpression::escape(unpacked) + QStringLiteral("\\d+")),
                       QStringLiteral("<unpack folder>"));
        EXPECT_EQ(reason.toStdString(), why[i]);
    }
    EXPECT_EQ(progress.value(title(QStringLiteral("Last"))), (Values{0, 20, 90, 100}));
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts[0].displayName, QStringLiteral("Last"));
}

// A package that does not unpack is reported and skipped. Where another try
// cannot help, a disk without room for the unpack or for the download itself,
// or no unpack folder to be had, the window names the cause in the words of the
// log instead.
TEST_F(DlgDownloadTest, AFailureIsReportedAndAFullDiskNamed)
{
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    QByteArray damaged = package({QStringLiteral("Broken.pkg")});
    damaged[10] = char(damaged[10] ^ 0xff);
    OzipWriter roomless;
    roomless.file("Setup.xml", setupXml({QStringLiteral("Roomless.pkg")})).listBeyondAnyDisk(65534);

    const struct
    {
        const char *name;
        QByteArray contents;
        bool fullDisk;   // no file may pass 512 KB while the module is downloaded
        bool namesTaken; // other runs hold every unpack folder's name while the module is installed
        Values values;
        QString box;    // the box's text up to the reason it names; all of it when it names none
        QString logged; // the log's line up to the same reason
        const char *reason;
    } cases[] = {
        {"Broken", damaged, false, false, {0, -1},
         QStringLiteral("Failed to extract the downloaded package. Please try again."), QString(), nullptr},
        {"Roomless", roomless.bytes(), false, false, {0, -1}, QStringLiteral("Failed to extract the downloaded package: "),
         QStringLiteral("Failed to extract the package %1Roomless.ozip: ").arg(downloads()),
         "not enough disk space to unpack the package: "},
        {"Full", QByteArray(2 << 20, 'x'), true, false, {-1}, QStringLiteral("Failed to download Full title: "),
         QStringLiteral("Download failed: Full.ozip from %1?sig=1: ")
             .arg(server.urlString(QStringLiteral("/pkgs/Full.ozip"))),
         "disk full or not writable: cannot store "},
        {"Nameless", package({QStringLiteral("Nameless.pkg")}), false, true, {-1},
         QStringLiteral("Failed to extract the downloaded package: "), QStringLiteral("Failed to install Nameless: "),
         "no unpack folder can be made in "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MODULEINFO *failing = module(QString::fromLatin1(c.name), c.contents);
        const QString last = QStringLiteral("After%1").arg(QLatin1String(c.name));
        MODULEINFO *next = module(last, package({last + QStringLiteral(".pkg")}));
        QStringList boxes;
        const auto answer = answerBoxes(boxes);
        if (c.fullDisk || c.namesTaken) {
            std::unique_ptr<FileSizeLimit> fullDisk;
            std::unique_ptr<TakenUnpackNames> taken;
            if (c.fullDisk) {
                fullDisk = std::make_unique<FileSizeLimit>(512 * 1024);
                ASSERT_TRUE(fullDisk->isSet());
            } else {
                // The earlier rows' folders go first, as this run's next clearing would let them go.
                UpdaterApp::ClearUnpackFolders({});
                taken = std::make_unique<TakenUnpackNames>(UpdaterApp::UnpackRoot());
                ASSERT_TRUE(taken->isSet());
            }
            run({failing});
        }
        run(c.fullDisk || c.namesTaken ? QVector<MODULEINFO *>{next} : QVector<MODULEINFO *>{failing, next});

        EXPECT_EQ(progress.value(title(QString::fromLatin1(c.name))), c.values);
        EXPECT_EQ(progress.value(title(last)), (Values{0, 20, 90, 100}));
        ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('\n')).toStdString();
        if (!c.reason) {
            EXPECT_EQ(boxes.first(), c.box);
            continue;
        }
        ASSERT_TRUE(boxes.first().startsWith(c.box)) << boxes.first().toStdString();
        const QString reason = boxes.first().mid(c.box.size());
        EXPECT_TRUE(reason.startsWith(QLatin1String(c.reason))) << reason.toStdString();
        const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        EXPECT_TRUE(log.contains(c.logged + reason)) << log.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("Full.ozip")));
}

// A module of megabytes of title and description, whose address (as long as a
// server may take) names a file longer than any file system allows, on a disk
// that fills: the window and its box show readable starts, and the progress
// still names the module by its whole title.
TEST_F(DlgDownloadTest, TextsOfMegabytesReachTheWindowAndItsBoxCut)
{
    const QString longTitle = widgettexts::huge(1 << 20);
    const QString longText = widgettexts::huge(3 << 20);
    MODULEINFO *huge = module(QStringLiteral("Huge"), QByteArray(), QStringLiteral("service"),
                              QStringLiteral("/pkgs/") + QString(60000, QLatin1Char('n')));
    huge->title = longTitle.toStdString();
    huge->description = longText.toStdString();
    QStringList boxes;
    const auto answer = answerBoxes(boxes);
    run({huge});

    EXPECT_EQ(progress.value(longTitle), Values{-1});
    EXPECT_EQ(dialog->findChild<QTextEdit *>(QStringLiteral("descriptionEdit"))->toPlainText(),
              ShownText::text(longText));
    EXPECT_LE(widgettexts::longest(dialog.get()), ShownText::kTextLength);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Failed to download ") + ShownText::line(longTitle)
                                         + QStringLiteral(": name too long: the file name nnn")))
        << boxes.first().left(400).toStdString();
    // The name is quoted as the log quotes it: its start and its whole length.
    EXPECT_LE(boxes.first().size(), ShownText::kTextLength);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral(" characters in all) is longer than this file system allows"))) << boxes.first().right(200).toStdString();
}

// A package whose path the system cannot make, its name short enough but the
// data folder too deep for it: the box and the log say the name is too
// long, not that the disk is full, and the next module goes on.
TEST_F(DlgDownloadTest, APathTooLongIsNamedSoInTheBoxAndTheLog)
{
    // Deep enough that no package name of more than some 200 bytes fits beneath,
    // shallow enough for the log and the other package's unpack folder.
    QString deep = sandbox.base() + QStringLiteral("/data");
    while (deep.size() < 3860)
        deep += QLatin1Char('/') + QString(qMin(200, 3860 - int(deep.size()) - 1), QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    sandbox.setEnv("XDG_DATA_HOME", QFile::encodeName(deep));
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    ASSERT_TRUE(downloads().startsWith(deep));
    MODULEINFO *deeper = module(QStringLiteral("Deeper"), package({QStringLiteral("Deeper.pkg")}), QStringLiteral("service"),
                                QStringLiteral("/pkgs/") + QString(240, QLatin1Char('n')) + QStringLiteral(".ozip"));
    MODULEINFO *next = module(QStringLiteral("Next"), package({QStringLiteral("Next.pkg")}));
    QStringList boxes;
    const auto answer = answerBoxes(boxes);
    run({deeper, next});

    EXPECT_EQ(progress.value(title(QStringLiteral("Deeper"))), Values{-1});
    EXPECT_EQ(progress.value(title(QStringLiteral("Next"))), (Values{0, 20, 90, 100}));
    ASSERT_EQ(boxes.size(), 1);
    const QString box = QStringLiteral("Failed to download Deeper title: ");
    ASSERT_TRUE(boxes.first().startsWith(box)) << boxes.first().toStdString();
    const QString reason = boxes.first().mid(box.size());
    EXPECT_TRUE(reason.startsWith(QLatin1String("name too long: the path "))) << reason.toStdString();
    const QString log =
        QString::fromUtf8(sandbox.readFile(UpdaterApp::GetAppDatePath() + QStringLiteral("Log/UpdaterApp/Update.log")));
    EXPECT_TRUE(log.contains(QStringLiteral(": ") + reason)) << log.right(2000).toStdString();
}

// A package found damaged in the download folder would pass for complete by its
// size on every later run and fail the same way: it goes when its failure is
// reported, and the next attempt fetches it afresh and installs it.
TEST_F(DlgDownloadTest, ADamagedDownloadGoesAndIsFetchedAgain)
{
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    const QByteArray good = package({QStringLiteral("Again.pkg")});
    QByteArray damaged = good;
    damaged[damaged.size() / 2] = char(damaged.at(damaged.size() / 2) ^ 0x5A);
    MODULEINFO *again = module(QStringLiteral("Again"), good);
    const QString file = downloads() + QStringLiteral("Again.ozip");
    ASSERT_TRUE(sandbox.writeFile(file, damaged));
    QStringList boxes;
    const auto answer = answerBoxes(boxes);

    run({again});
    EXPECT_EQ(progress.value(title(QStringLiteral("Again"))), (Values{0, 0, -1}));
    EXPECT_EQ(reasons.value(title(QStringLiteral("Again"))),
              QStringLiteral("the package is damaged (its checksum does not match); download it again"));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Failed to extract the downloaded package. Please try again.")});
    EXPECT_TRUE(server.requests(QStringLiteral("/pkgs/Again.ozip")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Removed the damaged package %1; it is downloaded again next time").arg(file)))
        << log.toStdString();

    progress.clear();
    run({again});
    EXPECT_EQ(server.requests(QStringLiteral("/pkgs/Again.ozip")).size(), 1);
    EXPECT_EQ(progress.value(title(QStringLiteral("Again"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(installed(), QStringList{QStringLiteral("Again")});
    EXPECT_EQ(boxes.size(), 1);
}

// The package with one name in its directory changed, its checksum made to match: as
// large as the package it came from.
QByteArray renamed(const QByteArray &container, const QByteArray &from, const QByteArray &to)
{
    QByteArray changed = container;
    const int at = changed.indexOf(from, OzipWriter::directoryOffset(changed));
    EXPECT_GE(at, 0);
    EXPECT_EQ(from.size(), to.size());
    changed.replace(at, from.size(), to);
    return OzipWriter::withCrcFixed(changed);
}

// A package refused for what it holds, not only a damaged one, would pass for
// complete by its size on every later run and fail the same way: it goes, and
// the next run fetches it afresh, now good at the same size, and installs it. A
// package that failed for want of disk space is no worse for it and stays.
TEST_F(DlgDownloadTest, APackageRefusedForItsBytesGoesAndIsFetchedAgain)
{
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    // Each refused package is this one with names changed in its directory; the
    // list of an installer outside the package is in it already, under another
    // name, and so is a name as long as the directory allows one to be.
    const QByteArray longName(100, 'n');
    const QByteArray good = package({QStringLiteral("Again.pkg")},
                                    {{"Other.xml", setupXml({QStringLiteral("../in.pkg")})}, {longName, "notes"}});
    // 100 bytes that are no UTF-8 decode to 300 bytes of U+FFFD, past any name the file system makes.
    const QString unmakeable(100, QChar(0xFFFD));
    const struct
    {
        const char *what;
        QByteArray refused;
        QString reason; // the unpack folder, named after the second it was made in, as "<unpack folder>"
    } cases[] = {
        {"an entry leaving the unpack folder", renamed(good, "Again.pkg", "../in.pkg"),
         "the package was refused: its entry \"../in.pkg\" is no plain file or folder inside the unpack folder"},
        {"no Setup.xml", renamed(good, "Setup.xml", "Setup.xmm"), "the package has no Setup.xml"},
        // Each entry's data keeps its place: the installer's bytes are now the list.
        {"no installer listed",
         renamed(renamed(good, "Setup.xml", "Setup.tmp"), "Again.pkg", "Setup.xml"), "its Setup.xml lists no installer"},
        {"an installer outside the package",
         renamed(renamed(good, "Setup.xml", "Setup.tmp"), "Other.xml", "Setup.xml"),
         "refused installer: <unpack folder>/../in.pkg is not inside the package"},
        {"an installer it does not hold", renamed(good, "Again.pkg", "Again.pkh"),
         "refused installer: <unpack folder>/Again.pkg is not in the package"},
        {"a name this file system cannot make", renamed(good, longName, QByteArray(100, '\xFF')),
         QStringLiteral("the package was refused: its entry \"%1\" cannot be made in <unpack folder>: the name is "
                        "too long for this file system")
             .arg(unmakeable)},
    };
    QVector<MODULEINFO *> selection;
    QStringList files;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const QString name = QStringLiteral("Refused%1").arg(i);
        selection.append(module(name, good));
        files << downloads() + name + QStringLiteral(".ozip");
        ASSERT_TRUE(sandbox.writeFile(files.last(), cases[i].refused));
    }
    OzipWriter roomless;
    roomless.file("Setup.xml", setupXml({QStringLiteral("Roomless.pkg")})).listBeyondAnyDisk(65534);
    MODULEINFO *room = module(QStringLiteral("Roomless"), roomless.bytes());
    const QString roomFile = downloads() + QStringLiteral("Roomless.ozip");
    ASSERT_TRUE(sandbox.writeFile(roomFile, roomless.bytes()));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    answer.start(20);

    run(selection + QVector<MODULEINFO *>{room});
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString name = QStringLiteral("Refused%1").arg(i);
        EXPECT_EQ(progress.value(title(name)).last(), -1);
        QString reason = reasons.value(title(name));
        reason.replace(QRegularExpression(QRegularExpression::escape(downloads() + QStringLiteral("uncompress/"))
                                          + QStringLiteral("\\d+")),
                       QStringLiteral("<unpack folder>"));
        EXPECT_EQ(reason.toStdString(), cases[i].reason.toStdString());
        EXPECT_TRUE(server.requests(QStringLiteral("/pkgs/%1.ozip").arg(name)).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(files.at(int(i))));
        EXPECT_TRUE(log.contains(
            QStringLiteral("Removed the refused package %1; it is downloaded again next time").arg(files.at(int(i)))))
            << log.toStdString();
    }
    EXPECT_EQ(progress.value(title(QStringLiteral("Roomless"))), (Values{0, 0, -1}));
    EXPECT_TRUE(QFileInfo::exists(roomFile));
    EXPECT_TRUE(installed().isEmpty());

    progress.clear();
    run(selection);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString name = QStringLiteral("Refused%1").arg(i);
        EXPECT_EQ(server.requests(QStringLiteral("/pkgs/%1.ozip").arg(name)).size(), 1);
        EXPECT_EQ(progress.value(title(name)), (Values{0, 20, 90, 100}));
    }
    EXPECT_EQ(installed().size(), int(sizeof cases / sizeof cases[0]));
}

// Nothing of a package that installs nothing stays in the unpack folder: not even
// the empty folder it was unpacked into.
TEST_F(DlgDownloadTest, APackageThatHoldsNothingLeavesNoFolder)
{
    MODULEINFO *empty = module(QStringLiteral("Empty"), OzipWriter().bytes());
    run({empty});
    EXPECT_EQ(reasons.value(title(QStringLiteral("Empty"))), QStringLiteral("the package has no Setup.xml"));
    const QString uncompress = downloads() + QStringLiteral("uncompress/");
    EXPECT_EQ(QDir(uncompress).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Stopping the sequence while a package is on its way, running or paused,
// leaves nothing of it; a pause alone keeps the part for the continue.
TEST_F(DlgDownloadTest, ACancelledDownloadLeavesNoPart)
{
    // Noise does not compress: the package is as large as its padding.
    QByteArray padding(256 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(padding.data()), padding.size() / 4);
    const QByteArray big = package({QStringLiteral("Slow.pkg")}, {{"padding.bin", padding}});
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        MODULEINFO *slow = module(QStringLiteral("Slow"), QByteArray());
        // Its first part comes and the rest never does: the package is still on
        // its way when the sequence stops, however slowly the machine runs.
        TestHttpServer::Response held;
        held.body = big;
        held.stallAtByte = 64 * 1024;
        server.setResponse(QStringLiteral("/pkgs/Slow.ozip"), held);
        slow->size = QStringLiteral("%1B").arg(big.size()).toStdString();
        const QString file = downloads() + QStringLiteral("Slow.ozip");
        dialog->setSelectUpdates({slow});
        dialog->startShowDownload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, kHangGuardMs));
        if (paused) {
            dialog->pauseDown();
            EXPECT_TRUE(QFileInfo::exists(file));
        }
        dialog->cancel();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, kHangGuardMs));
        EXPECT_TRUE(progress.value(title(QStringLiteral("Slow"))).isEmpty()) << "a cancel is no failed module";
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// HTTP/1.1 lets a server send a package without its length (chunked, or ended by
// closing the connection): it installs. One that ends before the size its module
// lists fails with the reason logged, and its file goes, like any failed download.
TEST_F(DlgDownloadTest, APackageWithoutALengthInstallsAndAShortOneFails)
{
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    auto served = [&](const QString &name, TestHttpServer::Response response, qint64 listed) {
        MODULEINFO *m = module(name, QByteArray());
        server.setResponse(QStringLiteral("/pkgs/%1.ozip").arg(name), response);
        m->size = QStringLiteral("%1B").arg(listed).toStdString();
        return m;
    };
    const QByteArray whole = package({QStringLiteral("Short.pkg")});
    const int half = whole.size() / 2;
    TestHttpServer::Response chunked;
    chunked.body = package({QStringLiteral("Chunked.pkg")});
    chunked.chunked = true;
    TestHttpServer::Response unmeasured;
    unmeasured.body = package({QStringLiteral("Unmeasured.pkg")});
    unmeasured.sendContentLength = false;
    TestHttpServer::Response halfLength;
    halfLength.body = whole.left(half);
    TestHttpServer::Response cut;
    cut.body = whole;
    cut.sendContentLength = false;
    cut.dropAtByte = half;

    run({served(QStringLiteral("Chunked"), chunked, chunked.body.size()),
         served(QStringLiteral("Unmeasured"), unmeasured, unmeasured.body.size()),
         served(QStringLiteral("HalfLength"), halfLength, whole.size()),
         served(QStringLiteral("Cut"), cut, whole.size())});

    EXPECT_EQ(progress.value(title(QStringLiteral("Chunked"))), (Values{0, 20, 90, 100}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Unmeasured"))), (Values{0, 20, 90, 100}));
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    for (const QString &name : {QStringLiteral("HalfLength"), QStringLiteral("Cut")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(progress.value(title(name)), Values{-1});
        EXPECT_FALSE(QFileInfo::exists(downloads() + name + QStringLiteral(".ozip")));
        const QString line = QStringLiteral("Download failed: %1.ozip from %2?sig=1: size mismatch: got %3 of %4 bytes")
                                 .arg(name, server.urlString(QStringLiteral("/pkgs/%1.ozip").arg(name)))
                                 .arg(half)
                                 .arg(whole.size());
        EXPECT_TRUE(log.contains(line)) << log.toStdString();
        // Never shown as whole on its way.
        EXPECT_FALSE(percents.value(title(name)).contains(100.0));
    }
    EXPECT_EQ(installed(), (QStringList{QStringLiteral("Chunked"), QStringLiteral("Unmeasured")}));
}

TEST_F(DlgDownloadTest, JavaScriptModulesAreMovedAtOnceReplacingOldCopies)
{
    const QString scripts = UpdaterApp::GetAppDatePath() + QStringLiteral("SilentInstall/JavaScripts/");
    ASSERT_TRUE(sandbox.writeFile(scripts + QStringLiteral("JSPlugin.ozip"), "old"));
    MODULEINFO *js = module(QStringLiteral("JSPlugin"), QByteArray("new scripts"), QStringLiteral("plugin"));
    MODULEINFO *last = module(QStringLiteral("Last"), package({QStringLiteral("Last.pkg")}));

    run({js, last});

    EXPECT_EQ(progress.value(title(QStringLiteral("JSPlugin"))), (Values{100}));
    EXPECT_EQ(sandbox.readFile(scripts + QStringLiteral("JSPlugin.ozip")), QByteArray("new scripts"));
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("JSPlugin.ozip")));
    EXPECT_EQ(progress.value(title(QStringLiteral("Last"))), (Values{0, 20, 90, 100}));
}

// The prompt is answered by the test: Retry while the reader still runs asks
// again; Retry once it is gone installs; Cancel declines the module. Its button
// text comes through the translation of the user's language.
TEST_F(DlgDownloadTest, TheReaderMustBeClosedBeforeAnAddOnInstalls)
{
    struct RetryTranslator : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            return qstrcmp(context, "DlgDownload") == 0 && qstrcmp(source, "Retry") == 0 ? QStringLiteral("Erneut")
                                                                                         : QString();
        }
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);

    const QString readerProgram = sandbox.readerBundle() + QStringLiteral("/Contents/MacOS/Orbel PDF Reader");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(readerProgram).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/cat"), readerProgram));
    QProcess reader;
    reader.start(readerProgram, QStringList());
    ASSERT_TRUE(reader.waitForStarted(kHangGuardMs));

    MODULEINFO *declined = module(QStringLiteral("Declined"), package({QStringLiteral("Declined.pkg")}),
                                  QStringLiteral("addon"));
    MODULEINFO *retried = module(QStringLiteral("Retried"), package({QStringLiteral("Retried.pkg")}),
                                 QStringLiteral("addon"));

    QStringList prompts;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<DlgMessage *>(QApplication::activeModalWidget());
        if (!box)
            return;
        prompts << box->findChild<QLabel *>(QStringLiteral("label"))->text();
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("pushButton_ok"));
        EXPECT_EQ(ok->text(), QStringLiteral("Erneut"));
        if (prompts.size() == 1) {
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("pushButton_cancel")), Qt::LeftButton);
        } else if (prompts.size() == 2) {
            QTest::mouseClick(ok, Qt::LeftButton); // the reader still runs
        } else {
            reader.kill();
            reader.waitForFinished();
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    answer.start(20);
    run({declined, retried});
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
    }

    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts[0], QStringLiteral("Download completed. Please close Orbel PDF Reader when you complete your "
                                         "job, and click \"Install\"."));
    EXPECT_EQ(progress.value(title(QStringLiteral("Declined"))), (Values{0, 20, -1}));
    EXPECT_EQ(progress.value(title(QStringLiteral("Retried"))), (Values{0, 20, 90, 100}));
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts[0].displayName, QStringLiteral("Retried"));
}

TEST(DlgDownloadNamesTest, FileNameAndExpectedSizeFromTheModule)
{
    const struct
    {
        const char *url;
        const char *name;
        const char *file;
    } names[] = {
        {"http://h/a/pkg.ozip?sig=1", "m", "pkg.ozip"},
        {"http://h/a/pkg.ozipx/y", "m", "y"},
        {"http://h/a/file.bin?q=1", "m", "file.bin?q=1"},
        {"http://h/a/", "Module", "Module"},
        {"http://h/a/..", "Module", "Module"},
        {"http://h/a/", "../../Library/evil.ozip", ""}, // no way out of the download folder
        {"http://h/a/", "..", ""},
        // Nor onto the updater's own files there, whatever the case.
        {"http://h/a/uncompress", "m", "m"},
        {"http://h/a/.uncompress.lock", "m", "m"},
        {"http://h/a/update_tmpfile.xml", "m", "m"},
        {"http://h/a/Uncompress", "m", "m"},
        {"http://h/a/", "uncompress", ""},
        {"http://h/a/uncompress.ozip", "m", "uncompress.ozip"},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.url);
        MODULEINFO m;
        m.url = c.url;
        m.name = c.name;
        EXPECT_EQ(DlgDownload::DownloadFileName(m), QLatin1String(c.file));
    }
    const struct
    {
        const char *size;
        qint64 bytes;
    } sizes[] = {{"1048576B", 1048576}, {"1048576", 1048576}, {"1.2MB", 0}, {"B", 0}, {"", 0}, {"5000000000B", 5000000000LL}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.size);
        MODULEINFO m;
        m.size = c.size;
        EXPECT_EQ(DlgDownload::ExpectedSize(m), c.bytes);
    }
}

// Internal runs name packages on a share by path; those live under the root.
// Any other scheme is refused: a file:// url would read the machine's own files.
TEST_F(DlgDownloadTest, PathsAreLocalFilesAndWebUrlsStay)
{
    const struct
    {
        const char *url;
        QUrl expected;
    } cases[] = {
        {"/Volumes/Share/Updates/pkg 1.ozip",
         QUrl::fromLocalFile(sandbox.root() + QStringLiteral("/Volumes/Share/Updates/pkg 1.ozip"))},
        {"http://h/a/pkg.ozip?sig=1", QUrl(QStringLiteral("http://h/a/pkg.ozip?sig=1"))},
        {"https://h/a/pkg.ozip", QUrl(QStringLiteral("https://h/a/pkg.ozip"))},
        {"file:///etc/hostname", QUrl()},
        {"FILE:///etc/hostname", QUrl()},
        {"ftp://h/a/pkg.ozip", QUrl()},
        {"pkg.ozip", QUrl()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        MODULEINFO m;
        m.url = c.url;
        EXPECT_EQ(DlgDownload::DownloadUrl(m), c.expected);
    }

    // An address no server takes is refused before it is parsed, with its start and its length.
    const std::string longest = "http://h/" + std::string(DlgDownload::kLongestUrl - 9, 'u');
    MODULEINFO m;
    m.url = longest;
    EXPECT_EQ(DlgDownload::DownloadUrl(m), QUrl(QString::fromStdString(longest)));
    m.url = longest + "u";
    QString refusal;
    EXPECT_EQ(DlgDownload::DownloadUrl(m, &refusal), QUrl());
    EXPECT_EQ(refusal, QStringLiteral("refused: the package's address %1 is longer than any server takes (at most "
                                      "%2 bytes)")
                           .arg(CUP_Log::Quote(m.url))
                           .arg(DlgDownload::kLongestUrl));
}

// A size text without a number never makes a file on disk count as complete.
TEST_F(DlgDownloadTest, AModuleNameNeverLeadsOutOfTheDownloadFolder)
{
    // The url names no file, and the name the service gives would lead one folder up.
    MODULEINFO *m = module(QStringLiteral("Escape"), package({QStringLiteral("Escape.pkg")}), QStringLiteral("service"),
                           QStringLiteral("/pkgs/"));
    m->url = server.urlString(QStringLiteral("/pkgs/")).toStdString();
    m->name = "../outside.ozip";
    m->title = "Escape title";
    const QString outside = downloads() + QStringLiteral("../outside.ozip");
    ASSERT_TRUE(sandbox.writeFile(outside, "kept"));

    run({m});

    EXPECT_EQ(progress.value(title(QStringLiteral("Escape"))), Values{-1});
    EXPECT_TRUE(server.requests(QStringLiteral("/pkgs/")).isEmpty());
    EXPECT_EQ(sandbox.readFile(outside), QByteArray("kept"));
}

// A package larger than its module says is not stored whole before it is refused.
TEST_F(DlgDownloadTest, APackageLargerThanItsModuleSaysIsCutOff)
{
    MODULEINFO *big = module(QStringLiteral("Big"), QByteArray());
    TestHttpServer::Response tenTimes;
    tenTimes.generatedBytes = 10 << 20;
    server.setResponse(QStringLiteral("/pkgs/Big.ozip"), tenTimes);
    big->size = "1048576B";
    MODULEINFO *last = module(QStringLiteral("Last"), package({QStringLiteral("Last.pkg")}));

    run({big, last});

    EXPECT_EQ(progress.value(title(QStringLiteral("Big"))), Values{-1});
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("Big.ozip")));
    EXPECT_EQ(progress.value(title(QStringLiteral("Last"))), (Values{0, 20, 90, 100}));
}

TEST_F(DlgDownloadTest, AnExistingFileWithoutAKnownSizeIsFetchedAgain)
{
    MODULEINFO *m = module(QStringLiteral("Sized"), package({QStringLiteral("Sized.pkg")}));
    m->size = "1.2MB";
    ASSERT_TRUE(sandbox.writeFile(downloads() + QStringLiteral("Sized.ozip"), QByteArray()));

    run({m});

    EXPECT_EQ(server.requests(QStringLiteral("/pkgs/Sized.ozip")).size(), 1);
    EXPECT_EQ(progress.value(title(QStringLiteral("Sized"))), (Values{0, 20, 90, 100}));
}

} // namespace

namespace {

// The installer list in document order: name (below the folder), parameter, flag.
TEST(DlgDownloadSetupTest, SetupListVariants)
{
    Sandbox sandbox;
    DlgDownload dialog;
    const QString folder = sandbox.base() + QStringLiteral("/unpack");
    const struct
    {
        const char *what;
        QByteArray xml;
        QStringList entries; // name|parameter|iscommon
    } cases[] = {
        {"two installers in order",
         "<setup><file name=\"B.pkg\" parameter=\"-q\" iscommon=\"TRUE\"/><file name=\"A.pkg\"/></setup>",
         {QStringLiteral("B.pkg|-q|1"), QStringLiteral("A.pkg||0")}},
        {"other tags and text are skipped",
         "<root>text<other name=\"X.pkg\"/><file name=\"Y.pkg\" iscommon=\"yes\"/><!-- c --></root>",
         {QStringLiteral("Y.pkg||0")}},
        {"a prefixed tag is still a file", "<s:setup xmlns:s=\"u\"><s:file name=\"P.pkg\"/></s:setup>",
         {QStringLiteral("P.pkg||0")}},
        {"no name is the folder itself", "<setup><file parameter=\"p\"/></setup>", {QStringLiteral("|p|0")}},
        {"no element at all", "just text", {}},
        {"empty file", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(sandbox.writeFile(folder + QStringLiteral("/Setup.xml"), c.xml));
        QVector<_SetupInfo *> result;
        dialog.ParseSetupInfo(folder, result);
        QStringList got;
        for (_SetupInfo *info : result) {
            EXPECT_TRUE(info->name.startsWith(folder + QLatin1Char('/')));
            got << info->name.mid(folder.size() + 1) + QLatin1Char('|') + info->parameter + QLatin1Char('|')
                       + QString::number(info->iscommon);
        }
        qDeleteAll(result);
        EXPECT_EQ(got, c.entries);
    }

    // No Setup.xml: an empty list, and the folder is made with every folder
    // missing above it, each private under umask 000; no folder name: untouched.
    const QString fresh = sandbox.base() + QStringLiteral("/fresh/");
    QVector<_SetupInfo *> result;
    const mode_t old = ::umask(0);
    dialog.ParseSetupInfo(fresh + QStringLiteral("inner/"), result);
    ::umask(old);
    EXPECT_TRUE(result.isEmpty());
    for (const QString &made : {fresh, fresh + QStringLiteral("inner/")}) {
        SCOPED_TRACE(made.toStdString());
        struct stat st = {};
        ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    _SetupInfo kept;
    result.append(&kept);
    dialog.ParseSetupInfo(QString(), result);
    EXPECT_EQ(result.size(), 1);
}

} // namespace

namespace {

// The label's text, the bar and the percent sent on; the clock runs from the
// first progress of the process, not of each window or module.
TEST(DlgDownloadProgressTest, RemainingTimeCountsFromTheFirstProgressOfTheRun)
{
    Sandbox sandbox;
    DlgDownload first;
    QList<double> percents;
    QObject::connect(&first, &DlgDownload::SignalCurrentProgress, [&](QString, double p) { percents << p; });
    auto *label = first.findChild<QLabel *>(QStringLiteral("timeRemainLabel"));
    auto *bar = first.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    ASSERT_TRUE(label && bar);
    EXPECT_EQ(label->text(), QStringLiteral("Time Remaining: "));

    first.updateProgress(0, 3 * 1024 * 1024);
    EXPECT_EQ(label->text(), QStringLiteral("Time Remaining: -- seconds ( 0.00/3.00 MB)"));
    first.updateProgress(1024 * 1024, 3 * 1024 * 1024);
    EXPECT_EQ(bar->value(), 33);
    ASSERT_EQ(percents.size(), 2);
    EXPECT_DOUBLE_EQ(percents[1], 100.0 / 3);
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(" seconds ( 1.00/3.00 MB)"))) << label->text().toStdString();

    QTest::qWait(300);
    DlgDownload second;
    auto *secondLabel = second.findChild<QLabel *>(QStringLiteral("timeRemainLabel"));
    // One byte in about 0.3 s leaves about 300 s for the other thousand.
    second.updateProgress(1, 1001);
    const QString text = secondLabel->text();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Time Remaining: (\\d+) seconds \\( 0\\.00/0\\.00 MB\\)$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 250);
}

} // namespace
