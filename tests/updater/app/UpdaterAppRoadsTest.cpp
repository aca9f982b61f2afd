// The roads of one run of the application controller, with stand-in dialogs
// that accept, decline or select in place of the user.

#include "CReaderModuleManager.h"
#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "ComponentInfo.h"
#include "DlgDownload.h"
#include "FakeInstaller.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "OpenFolder.h"
#include "OzipWriter.h"
#include "PlistTool.h"
#include "Sandbox.h"
#include "TakenUnpackNames.h"
#include "TestHttpServer.h"
#include "UpdateDialogs.h"
#include "UpdaterProcess.h"
#include "UpdaterApp.h"
#include "UsedUpDescriptors.h"
#include "../check/ModuleCheckFixture.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using modulecheck::kReplyPath;

QByteArray replyListing(const QByteArray &modules)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons>\n" + modules + "</addons>\n";
}

// The checking window's part: the check accepts everything on offer, as the
// available-updates dialog would.
int acceptEverything(CReaderModuleManager *manager)
{
    QEventLoop loop;
    QObject::connect(manager, &CReaderModuleManager::sQueryModuleInfoFinish, &loop, &QEventLoop::quit);
    QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
    manager->QueryModuleInfo(nullptr, false);
    loop.exec();
    for (int i = 0; i < manager->CountAvailableModule(); ++i)
        manager->AddSelModule(manager->GetAvailabletModule(i));
    manager->ModuleCallback("Update List", manager, true);
    return 0;
}

QByteArray listedModule(const QByteArray &name, const QByteArray &extra = QByteArray())
{
    return "  <addon name=\"" + name + "\" title=\"" + name + " title\" version=\"2.0\" result=\"true\" "
           "module_type=\"plugin\" size=\"10B\" url=\"http://127.0.0.1:1/" + name + ".ozip\" " + extra + "/>\n";
}

class FakeDialogs : public UpdateDialogs
{
public:
    int execUpdateChecking(CReaderModuleManager *manager) override
    {
        calls << QStringLiteral("checking");
        return onChecking ? onChecking(manager) : 0;
    }
    int execComponentFound(ComponentInfo &info) override
    {
        calls << QStringLiteral("component");
        request = info;
        return componentAnswer;
    }
    void execFound(const std::string &type, bool flag, bool, bool, bool, CReaderModuleManager *manager) override
    {
        calls << QStringLiteral("found %1 %2").arg(QString::fromStdString(type)).arg(flag);
        for (int i = 0; i < manager->CountSelModules(); ++i)
            selected << QString::fromStdString(manager->GetSelModule(i)->name);
        if (onFound)
            onFound(manager);
    }

    QStringList calls;
    QStringList selected;
    ComponentInfo request;
    int componentAnswer = 1;
    std::function<int(CReaderModuleManager *)> onChecking;
    std::function<void(CReaderModuleManager *)> onFound;
};

// Closes every modal box that comes up while it lives and keeps their texts.
class BoxAnswerer
{
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                QObject *label = box->findChild<QObject *>(QStringLiteral("qt_msgbox_label"));
                texts << (label ? label->property("text").toString() : box->windowTitle());
                box->close();
            }
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

class Roads : public SandboxTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.isListening());
        sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
        UpdateDialogs::install(&dialogs);
    }

    void TearDown() override
    {
        UpdateDialogs::install(nullptr);
        theApp = nullptr;
        app.reset();
    }

    // One run of the controller with the given command line.
    void run(const QStringList &arguments)
    {
        theApp = nullptr;
        app.reset();
        commandLine.reset(new CSetup_CommandLine);
        commandLine->ProcessCmdLine(JoinCommandArgumentsForParse(arguments));
        app.reset(new UpdaterApp(commandLine.get()));
        theApp = app.get();
        app->runUpdateVisible(31, 225);
    }

    TestHttpServer service;
    FakeDialogs dialogs;
    std::unique_ptr<CSetup_CommandLine> commandLine;
    std::unique_ptr<UpdaterApp> app;
};

TEST_F(Roads, TheCommandLineChoosesTheRoadAndEveryRunEnds)
{
    const struct
    {
        QStringList arguments;
        QStringList calls;
    } cases[] = {
        {{}, {}},
        {{"-updater"}, {}},
        {{"-install"}, {}},
        {{"-install", "-OzipPath", ""}, {}},
        {{"-install", "-OzipPath", "||"}, {}},
        {{"-updater", "-type", "Update List"}, {"checking"}},
        {{"-updater", "-type", "Auto Updater"}, {"checking"}},
        {{"-run", "-updater", "-type", "OCR"}, {"checking"}},
        {{"-updater", "-type", "OCR"}, {"component"}},
        {{"-insForceUpdate", "-updater", "-type", "Update List"}, {}},
    };
    dialogs.componentAnswer = 0;
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        dialogs.calls.clear();
        run(c.arguments);
        EXPECT_EQ(dialogs.calls, c.calls);
        EXPECT_TRUE(app->IsQuitRequested());
        // The run lets its manager go once its dialogs are over.
        EXPECT_EQ(app->GetModuleManager(), nullptr);
        // Nothing was unpacked: no road leaves an empty unpack folder behind.
        EXPECT_FALSE(QFileInfo::exists(uncompress)) << QDir(uncompress).entryList().join(' ').toStdString();
    }

    run({"-version", "12.1.0.1", "-updater", "-type", "OCR_ja,OCR_en"});
    EXPECT_EQ(dialogs.request.productName, QStringLiteral("Orbel PDF Reader"));
    EXPECT_EQ(dialogs.request.readerVersion, QStringLiteral("12.1.0.1"));
    EXPECT_EQ(dialogs.request.componentList, QStringLiteral("OCR_ja,OCR_en"));
    EXPECT_EQ(dialogs.request.language, QStringLiteral("en-US"));
    EXPECT_EQ(dialogs.request.edition, QStringLiteral("Business"));
}

// No unpack folder can be made: the run ends before any road, and the person
// is told why in a box, as for any other failure of a road that would unpack.
TEST_F(Roads, NoUnpackFolderEndsTheRunBeforeAnyRoadAndSaysWhy)
{
    const QString root = UpdaterApp::UnpackRoot();
    const QString dataFolder = sandbox.dataRoot() + QStringLiteral("updater");
    for (const bool everyNameTaken : {false, true}) {
        SCOPED_TRACE(everyNameTaken ? "every name taken by other runs" : "a file where the data folder belongs");
        std::unique_ptr<TakenUnpackNames> taken;
        if (everyNameTaken) {
            taken = std::make_unique<TakenUnpackNames>(root);
            ASSERT_TRUE(taken->isSet());
        } else {
            ASSERT_TRUE(sandbox.writeFile(dataFolder, "not a folder"));
        }
        for (const QStringList &arguments :
             {QStringList{"-updater", "-type", "Update List"}, QStringList{"-updater", "-type", "OCR"}}) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            dialogs.calls.clear();
            BoxAnswerer boxes;
            run(arguments);
            EXPECT_TRUE(dialogs.calls.isEmpty());
            EXPECT_TRUE(app->IsQuitRequested());
            EXPECT_EQ(app->GetModuleManager(), nullptr);
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("The updates cannot be unpacked: no unpack folder can "
                                                              "be made in %1").arg(root)});
        }
        if (!everyNameTaken) {
            ASSERT_TRUE(QFile::remove(dataFolder));
        }
    }
}

TEST_F(Roads, ComponentPacksAreSelectedByNameOrWarnedAbout)
{
    service.setFile(QLatin1String(kReplyPath),
                    replyListing(listedModule("OCR_en") + listedModule("OCR") + listedModule("OCR_ja") + listedModule("Stamps")));
    const struct
    {
        const char *type;
        QStringList selected; // empty: the warning instead of the download
    } cases[] = {
        {"OCR", {"OCR"}},            // the module of that very name, not the first containing it
        {"OCR_ja,,OCR_en", {"OCR_ja", "OCR_en"}},
        {"OCR_ja, ,OCR_en", {"OCR_ja", "OCR_en"}}, // a blank part asks for nothing
        {"Stamps", {"Stamps"}},
        {"Signatures", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        dialogs.calls.clear();
        dialogs.selected.clear();
        BoxAnswerer boxes;
        run({"-updater", "-type", c.type});
        EXPECT_EQ(dialogs.selected, c.selected);
        if (c.selected.isEmpty()) {
            EXPECT_EQ(dialogs.calls, QStringList{"component"});
            EXPECT_EQ(boxes.texts, QStringList{"Unable to get this component pack. Please check if they are ready for this version."});
        } else {
            EXPECT_EQ(dialogs.calls, (QStringList{"component", "found Update List 1"}));
            EXPECT_TRUE(boxes.texts.isEmpty());
        }
        EXPECT_TRUE(app->IsQuitRequested());
    }

    // Declined: no query at all.
    service.clearRequests();
    dialogs.componentAnswer = 0;
    run({"-updater", "-type", "OCR"});
    EXPECT_TRUE(service.requests(QLatin1String(kReplyPath)).isEmpty());
}

TEST_F(Roads, AComponentQueryThatFailsOrNeverAnswersEndsTheRoad)
{
    TestHttpServer::Response silent;
    silent.headerDelayMs = -1;
    const struct
    {
        const char *name;
        QByteArray waits; // only the wait that must run out is short
        std::function<void()> serve;
    } cases[] = {
        {"unreadable reply", "CheckTimeout=" + QByteArray::number(kHangGuardMs),
         [&] { service.setFile(QLatin1String(kReplyPath), "502 Bad Gateway"); }},
        {"no answer", "CheckTimeout=600,TransferNoResponse=" + QByteArray::number(kHangGuardMs),
         [&] { service.setResponse(QLatin1String(kReplyPath), silent); }},
    };
    // Every other wait that could end the road is as long as the hang guard: a
    // road that sat through one instead of the failure or the short wait took at
    // least as long, and nothing else does, however loaded the machine.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.setEnv("ORBEL_UPDATER_WAITS", c.waits);
        c.serve();
        dialogs.calls.clear();
        BoxAnswerer boxes;
        QElapsedTimer timer;
        timer.start();
        run({"-updater", "-type", "OCR"});
        EXPECT_LT(timer.elapsed(), kHangGuardMs);
        EXPECT_EQ(dialogs.calls, QStringList{"component"});
        EXPECT_TRUE(boxes.texts.contains(
            "Unable to get this component pack. Please check if they are ready for this version."));
        EXPECT_TRUE(app->IsQuitRequested());
    }
}

// A package big enough to be paused half-way.
QByteArray installablePackage(const QByteArray &installer)
{
    QByteArray noise(300000, '\0');
    QRandomGenerator random(7);
    for (int i = 0; i < noise.size(); i += 4) {
        const quint32 value = random.generate();
        memcpy(noise.data() + i, &value, 4);
    }
    OzipWriter writer;
    writer.file("Setup.xml", "<setup><file name=\"" + installer + "\" parameter=\"\" iscommon=\"false\"/></setup>")
        .file(installer, "installer")
        .file("payload.bin", noise);
    return writer.bytes();
}

TEST_F(Roads, ACheckThatIsAcceptedDownloadsAndInstallsThroughTheRelay)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QByteArray package = installablePackage("Stamps.pkg");
    // The first request stops half-way for good, so that the pause below always
    // finds the package on its way; the resume gets the rest. The half comes over
    // a quarter of a second: Qt reports progress at most every tenth of a second,
    // and not for bytes that all come within the first.
    auto asked = std::make_shared<QAtomicInt>(0);
    service.setHandler(QStringLiteral("/pkgs/Stamps.ozip"), [package, asked](const TestHttpServer::Request &) {
        TestHttpServer::Response response;
        response.body = package;
        if (asked->fetchAndAddOrdered(1) == 0) {
            response.bytesPerSecond = 2 * package.size();
            response.stallAtByte = package.size() / 2;
        }
        return response;
    });
    const QByteArray url = service.urlString(QStringLiteral("/pkgs/Stamps.ozip")).toUtf8();
    service.setFile(QLatin1String(kReplyPath),
                    replyListing("  <addon name=\"Stamps\" title=\"Stamps title\" version=\"2.0\" result=\"true\" "
                          "module_type=\"basic\" size=\"" + QByteArray::number(package.size()) + "B\" url=\"" + url + "\"/>\n"));

    dialogs.onChecking = acceptEverything;
    // The progress dialog: starts the download, pauses and resumes it once, and
    // hands a downloaded package on as the real one does.
    QStringList relayed;
    QString current;
    dialogs.onFound = [&](CReaderModuleManager *manager) {
        bool paused = false;
        bool ended = false;
        QEventLoop loop;
        QObject::connect(manager, &CReaderModuleManager::sSendDownloadProgress, &loop, [&](QString title, double percent) {
            if (!relayed.contains("download " + title))
                relayed << "download " + title;
            if (!paused && percent > 0 && percent < 100) {
                paused = true;
                current = manager->GetCurDownloadModule() ? QString::fromStdString(manager->GetCurDownloadModule()->name)
                                                          : QString();
                manager->OnDownloadPause();
                QTimer::singleShot(0, manager, [manager] { manager->OnDownloadResume(); });
            }
        });
        QObject::connect(manager, &CReaderModuleManager::sSendInstallProgress, &loop, [&](QString title, int value) {
            relayed << QStringLiteral("install %1 %2").arg(title).arg(value);
            if (value == 100 || value == -1) {
                ended = true;
                loop.quit();
            }
        });
        QObject::connect(manager, &CReaderModuleManager::sSendInstallPkg, &loop, [manager](QString path) {
            manager->GetDownloadWindow()->installHasDownloadUpdates(path);
        });
        QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
        manager->startDownload();
        manager->Download(manager->GetSelModule(0));
        if (!ended)
            loop.exec();
    };

    run({"-updater", "-type", "Update List"});
    EXPECT_EQ(dialogs.calls, (QStringList{"checking", "found Update List 1"}));
    EXPECT_EQ(dialogs.selected, QStringList{"Stamps"});
    EXPECT_EQ(current, QStringLiteral("Stamps"));
    EXPECT_EQ(relayed, (QStringList{"download Stamps title", "install Stamps title 0", "install Stamps title 20",
                                    "install Stamps title 90", "install Stamps title 100"}));

    // The resume asked for the rest only.
    const QList<TestHttpServer::Request> requests = service.requests(QStringLiteral("/pkgs/Stamps.ozip"));
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.first().header("Range"), QByteArray("bytes=0-"));
    EXPECT_TRUE(requests.last().header("Range").startsWith("bytes=")) << requests.last().header("Range").toStdString();
    EXPECT_NE(requests.last().header("Range"), QByteArray("bytes=0-"));

    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Stamps"));
}

// A downloaded package is unpacked into a folder of its own, whose lock lies
// where none of its entries can reach: a package holding a file named as the
// lock once was (in the folder) takes nothing away, and another run's clearing
// while the package is being installed leaves the folder to the installer.
TEST_F(Roads, ADownloadedPackageCannotTakeItsFolderFromItsRun)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QByteArray package = OzipWriter()
                                   .file("Setup.xml", "<setup><file name=\"Kept.pkg\" parameter=\"\" "
                                                      "iscommon=\"false\"/></setup>")
                                   .file("Kept.pkg", "installer")
                                   .file(".unpack.lock", "")
                                   .bytes();
    service.setFile(QStringLiteral("/pkgs/Kept.ozip"), package);
    const QByteArray url = service.urlString(QStringLiteral("/pkgs/Kept.ozip")).toUtf8();
    service.setFile(QLatin1String(kReplyPath),
                    replyListing("  <addon name=\"Kept\" title=\"Kept title\" version=\"2.0\" result=\"true\" "
                          "module_type=\"basic\" size=\"" + QByteArray::number(package.size()) + "B\" url=\"" + url + "\"/>\n"));
    dialogs.onChecking = acceptEverything;
    // Once the package is unpacked, before its installer runs, another run
    // (another temporary folder: the single instance guard does not meet) clears.
    QString otherRun;
    QStringList progress;
    dialogs.onFound = [&](CReaderModuleManager *manager) {
        bool ended = false;
        QEventLoop loop;
        QObject::connect(manager, &CReaderModuleManager::sSendInstallProgress, &loop, [&](QString, int value) {
            progress << QString::number(value);
            if (value == 20) {
                QProcessEnvironment elsewhere = sandbox.environment();
                const QString otherTmp = sandbox.base() + QStringLiteral("/tmp2");
                QDir().mkpath(otherTmp);
                elsewhere.insert(QStringLiteral("TMPDIR"), otherTmp);
                auto other = startUpdater(sandbox, {QStringLiteral("-install")}, elsewhere);
                other->waitForFinished(kHangGuardMs);
                otherRun = QString::fromUtf8(other->readAllStandardError());
            }
            if (value == 100 || value == -1) {
                ended = true;
                loop.quit();
            }
        });
        QObject::connect(manager, &CReaderModuleManager::sSendInstallPkg, &loop, [manager](QString path) {
            manager->GetDownloadWindow()->installHasDownloadUpdates(path);
        });
        QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
        manager->startDownload();
        manager->Download(manager->GetSelModule(0));
        if (!ended)
            loop.exec();
    };

    run({"-updater", "-type", "Update List"});
    EXPECT_EQ(progress, (QStringList{"0", "20", "90", "100"}));
    EXPECT_TRUE(otherRun.contains(QStringLiteral("is in use by another run of the updater: it stays")))
        << otherRun.toStdString();
    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Kept"));
}

// A package named on the command line is the user's even where it lies in the
// unpack folder, which every run empties first: it stays in place and installs,
// the log says what happened and what to do, and only the leftovers of earlier
// runs go.
TEST_F(Roads, TheInstallModeKeepsNamedPackagesThatLieInTheUnpackFolder)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    CUP_Log::CreateLog();
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress/");
    QByteArray damaged = installablePackage("Damaged.pkg");
    damaged[40] = char(damaged.at(40) ^ 0x55);
    // Damaged packages where this run's first package would be unpacked, whether
    // the clock turns to the next second before the run starts or not: a run
    // unpacking into a folder that holds a kept package would take it along with
    // its failure.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const struct
    {
        QString path;
        QByteArray bytes;
    } named[] = {
        {uncompress + QStringLiteral("%1/1/Here.ozip").arg(now), damaged},
        {uncompress + QStringLiteral("%1/1/Here.ozip").arg(now + 1), damaged},
        {uncompress + QStringLiteral("Top.ozip"), installablePackage("Top.pkg")},
        {uncompress + QStringLiteral("1600000000/1/Deep.ozip"), installablePackage("Deep.pkg")},
    };
    QStringList paths;
    for (const auto &n : named) {
        ASSERT_TRUE(sandbox.writeFile(n.path, n.bytes));
        paths << n.path;
    }
    const QString leftover = uncompress + QStringLiteral("1600000000/2/Setup.xml");
    ASSERT_TRUE(sandbox.writeFile(leftover, "<setup/>"));

    run({"-install", "-OzipPath", paths.join(QLatin1Char('|'))});

    QVector<InstallReceipt> receipts;
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    QStringList installed;
    for (const InstallReceipt &receipt : qAsConst(receipts))
        installed << receipt.displayName;
    EXPECT_EQ(installed, (QStringList{QStringLiteral("Top"), QStringLiteral("Deep")}));
    const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
    for (const auto &n : named) {
        SCOPED_TRACE(n.path.toStdString());
        EXPECT_EQ(sandbox.readFile(n.path), n.bytes);
        EXPECT_TRUE(log.contains(QStringLiteral("The package %1 lies in the unpack folder %2, which the updater "
                                                "empties at every run: it was kept because the command line names "
                                                "it, but a run that does not name it removes it; move it to another "
                                                "folder")
                                     .arg(n.path, uncompress.chopped(1))))
            << log.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

} // namespace

namespace {

// The umask for one test, the old one back at its end whatever happens.
struct Umask
{
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

// The files under a folder with their contents, to show it untouched.
QMap<QString, QByteArray> contentsUnder(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        contents.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return contents;
}

// The folder the Installer's stage is made in for this user.
QString stageIn(const QString &folder)
{
    return folder + QStringLiteral("/Orbel PDF Reader Install-%1").arg(::geteuid());
}

class RoadsWithHook : public Roads
{
protected:
    void TearDown() override
    {
        OpenFolder::setStepHook(nullptr);
        Roads::TearDown();
    }
};

// Another process renames the run's own unpack folder, while the run unpacks
// into it, and puts a link to a folder V of the same user in its place: for a
// damaged package, one without Setup.xml and a good one, V is untouched, nothing
// is installed from it, and the log says why the package failed.
TEST_F(RoadsWithHook, TheRunsOwnFolderSwappedForALinkLeadsNothingIntoItsTarget)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    CUP_Log::CreateLog();
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    QByteArray damaged = installablePackage("Damaged.pkg");
    damaged[40] = char(damaged.at(40) ^ 0x55);
    const struct
    {
        const char *what;
        QByteArray bytes;
        QByteArray swapAt; // the step at which the folder is swapped
        QString why;       // the end of the line that skips the package
    } cases[] = {
        {"damaged", damaged, "1", QStringLiteral("the package is damaged (its checksum does not match); download it again")},
        {"without Setup.xml", OzipWriter().file("readme.txt", "r").file("payload.bin", "p").bytes(), "payload.bin",
         QStringLiteral("was moved or replaced while the package was unpacked: nothing is installed from it")},
        {"good", installablePackage("Good.pkg"), "payload.bin",
         QStringLiteral("was moved or replaced while the package was unpacked: nothing is installed from it")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString v = sandbox.base() + QStringLiteral("/V");
        QDir(v).removeRecursively();
        for (const char *name : {"1/Setup.xml", "1/Good.pkg", "1/payload.bin", "1/readme.txt"})
            ASSERT_TRUE(sandbox.writeFile(v + QLatin1Char('/') + QLatin1String(name), QByteArray("V's ") + name));
        ASSERT_TRUE(sandbox.writeFile(v + QStringLiteral("/1/Setup.xml"),
                                      "<setup><file name=\"Good.pkg\" parameter=\"\"/></setup>"));
        const QMap<QString, QByteArray> before = contentsUnder(v);
        const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
        ASSERT_TRUE(sandbox.writeFile(package, c.bytes));

        bool swapped = false;
        OpenFolder::setStepHook([&](const QByteArray &name) {
            if (swapped || name != c.swapAt)
                return;
            const QStringList runs = QDir(uncompress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (runs.size() != 1)
                return;
            const QString folder = uncompress + QLatin1Char('/') + runs.first();
            swapped = QFile::rename(folder, uncompress + QStringLiteral("/moved")) && QFile::link(v, folder);
        });
        testing::internal::CaptureStderr();
        run({"-install", "-OzipPath", package});
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        OpenFolder::setStepHook(nullptr);
        ASSERT_TRUE(swapped);

        EXPECT_EQ(contentsUnder(v), before);
        QVector<InstallReceipt> receipts;
        InstallHistory::read(receipts);
        EXPECT_TRUE(receipts.isEmpty());
        const QRegularExpression skipped(QStringLiteral("package skipped: %1: .*%2\n")
                                             .arg(QRegularExpression::escape(package), QRegularExpression::escape(c.why)));
        EXPECT_TRUE(err.contains(skipped)) << err.toStdString();
        // What the run unpacked went with its failure, wherever its folder was moved.
        EXPECT_FALSE(QFileInfo::exists(uncompress + QStringLiteral("/moved/1")));
        QDir(uncompress).removeRecursively();
    }
}

// Under umask 000 every folder and file the run makes for its unpacking and
// locks is its user's alone; an installer another file was renamed over before
// the hand-over, another user's or this one's with the same bytes, is not
// handed over.
TEST_F(RoadsWithHook, EverythingTheRunMakesIsPrivateAndASwappedInstallerIsNotHandedOver)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const Umask open(0);
    const QString updater = sandbox.dataRoot() + QStringLiteral("updater");
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    OzipWriter nested;
    nested.file("Setup.xml", "<setup><file name=\"sub/Good.pkg\" parameter=\"\"/></setup>")
        .directory("sub/")
        .file("sub/Good.pkg", "installer")
        .file("readme.txt", "r");
    ASSERT_TRUE(sandbox.writeFile(package, nested.bytes()));

    // The run's folders stay held while the road runs: the modes are looked at
    // from the Installer's start, and so is what it is handed. Also under a
    // umask that masks the owner's own bits: what is made is set, not masked.
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        const Umask narrowed(mask);
        QFile::remove(InstallHistory::path());
        QStringList wrong;
        int looked = 0;
        OpenFolder::setStepHook([&](const QByteArray &name) {
            if (name != "Good.pkg" || !QFileInfo::exists(QDir(updater).filePath(QStringLiteral("uncompress"))))
                return;
            for (const QString &top : {updater, stageIn(sandbox.tmp())}) {
                QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QFileInfo entry(it.next());
                    struct stat st = {};
                    ::lstat(QFile::encodeName(entry.filePath()).constData(), &st);
                    const mode_t expected = S_ISDIR(st.st_mode) ? 0700 : 0600;
                    ++looked;
                    if ((st.st_mode & 07777) != expected)
                        wrong << QStringLiteral("%1 %2").arg(entry.filePath()).arg(st.st_mode & 07777, 0, 8);
                }
            }
        });
        run({"-install", "-OzipPath", package});
        OpenFolder::setStepHook(nullptr);
        EXPECT_GE(looked, 6); // updater/, uncompress/, the run's folder and lock, 1/, sub/, the files
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
        QVector<InstallReceipt> receipts;
        ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
        ASSERT_EQ(receipts.size(), 1);
    }
    QVector<InstallReceipt> receipts;

    for (const bool anotherUser : {true, false}) {
        SCOPED_TRACE(anotherUser ? "another user's file" : "this user's file with the same bytes");
        if (anotherUser && ::geteuid() != 0)
            continue; // only root can give a file away
        QFile::remove(InstallHistory::path());
        bool renamed = false;
        OpenFolder::setStepHook([&](const QByteArray &name) {
            const QStringList runs = QDir(updater + QStringLiteral("/uncompress")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (renamed || name != "Good.pkg" || runs.isEmpty())
                return;
            const QString installer = updater + QStringLiteral("/uncompress/%1/1/sub/Good.pkg").arg(runs.last());
            if (!QFileInfo::exists(installer))
                return; // not unpacked yet
            const QString other = sandbox.base() + QStringLiteral("/other.pkg");
            sandbox.writeFile(other, "installer");
            if (anotherUser && ::chown(QFile::encodeName(other).constData(), 1, 1) != 0)
                return;
            renamed = QFile::rename(other, installer + QStringLiteral(".new"))
                      && ::rename(QFile::encodeName(installer + QStringLiteral(".new")).constData(),
                                  QFile::encodeName(installer).constData())
                             == 0;
        });
        CUP_Log::CreateLog();
        testing::internal::CaptureStderr();
        run({"-install", "-OzipPath", package});
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        OpenFolder::setStepHook(nullptr);
        ASSERT_TRUE(renamed);
        receipts.clear();
        InstallHistory::read(receipts);
        EXPECT_TRUE(receipts.isEmpty());
        EXPECT_TRUE(err.contains(QStringLiteral("/1/sub/Good.pkg is not the file the package unpacked: something else "
                                                "was put in its place")))
            << err.toStdString();
    }
}

// Under umask 000 the Installer is handed a path in a folder of the updater's
// own, made in the runtime folder when that is this user's alone, else in the
// temporary folder: every folder on the way is the system's or this user's
// and nobody else can write it, or it is sticky. Where no such path can be
// had nothing is installed and Update.log names the open folder. The home's
// folders are not on the way: open to others, they change nothing.
TEST_F(RoadsWithHook, TheInstallerIsHandedOnlyAPathNobodyElseCanRedirect)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const Umask open(0);
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, installablePackage("Good.pkg")));
    const QString local = sandbox.home() + QStringLiteral("/.local");
    const QString openFolder = sandbox.base() + QStringLiteral("/open");
    const QString others = sandbox.base() + QStringLiteral("/others");
    const QString sticky = sandbox.base() + QStringLiteral("/sticky");
    const QString runtime = sandbox.base() + QStringLiteral("/run");
    const QString runtimeOpen = sandbox.base() + QStringLiteral("/run-open");
    const struct passwd *nobody = ::getpwnam("nobody");
    const uid_t other = nobody ? nobody->pw_uid : 65534;
    for (const auto &folder : {qMakePair(openFolder + QStringLiteral("/tmp"), 0777), qMakePair(openFolder, 0777),
                               qMakePair(others, 0755), qMakePair(sticky, 01777), qMakePair(runtime, 0700),
                               qMakePair(runtimeOpen, 0755)}) {
        ASSERT_TRUE(QDir().mkpath(folder.first));
        ASSERT_EQ(::chmod(QFile::encodeName(folder.first).constData(), mode_t(folder.second)), 0);
    }
    const bool giveAway = ::chown(QFile::encodeName(others).constData(), other, gid_t(-1)) == 0;
    ASSERT_TRUE(PlistTool::write(sandbox.userPlist(), QStringLiteral("{'Preferences.General.bDebugMode': 1}")));
    const struct
    {
        const char *what;
        QString tmp;      // TMPDIR
        QString runtime;  // XDG_RUNTIME_DIR (empty: unset)
        mode_t localMode; // the user's .local, made before the run (0: left to the run)
        QString stagedIn; // where the installer is handed from; empty: nothing is installed
        QString why;      // what the log says then
    } cases[] = {
        {"the temporary folder in a folder others can write", openFolder + QStringLiteral("/tmp"), QString(), 0,
         QString(), QStringLiteral("the folder %1 can be written by others (mode 0777)").arg(openFolder)},
        {"the temporary folder another user's", others, QString(), 0, QString(),
         QStringLiteral("the folder %1 belongs to another user (uid %2)").arg(others).arg(other)},
        {"a sticky temporary folder open to all", sticky, QString(), 0, sticky, QString()},
        {"the runtime folder, this user's alone", sandbox.tmp(), runtime, 0, runtime, QString()},
        {"the runtime folder open to others", sandbox.tmp(), runtimeOpen, 0, sandbox.tmp(), QString()},
        {"the user's .local open to others", sandbox.tmp(), QString(), 0777, sandbox.tmp(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tmp == others && !giveAway)
            continue; // only root can give a folder away
        QDir(local).removeRecursively();
        QFile::remove(InstallHistory::path());
        if (c.localMode != 0) {
            ASSERT_TRUE(QDir().mkpath(local));
            ASSERT_EQ(::chmod(QFile::encodeName(local).constData(), c.localMode), 0);
        }
        sandbox.setEnv("TMPDIR", QFile::encodeName(c.tmp));
        sandbox.setEnv("XDG_RUNTIME_DIR", QFile::encodeName(c.runtime));
        CUP_Log::CreateLog();
        testing::internal::CaptureStderr();
        run({"-install", "-OzipPath", package});
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QString log = QString::fromUtf8(sandbox.readFile(sandbox.logFile()));
        QVector<InstallReceipt> receipts;
        InstallHistory::read(receipts);
        if (c.why.isEmpty()) {
            EXPECT_EQ(receipts.size(), 1);
            EXPECT_TRUE(err.contains(QStringLiteral("excute shell: \"") + stageIn(c.stagedIn) + QLatin1Char('/')))
                << err.toStdString();
            // What the Installer was handed went once it was done.
            EXPECT_TRUE(QDir(stageIn(c.stagedIn)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        } else {
            EXPECT_TRUE(receipts.isEmpty());
            EXPECT_TRUE(log.contains(QStringLiteral("/1/Good.pkg is not handed over: ")) && log.contains(c.why))
                << log.toStdString();
        }
        if (c.localMode != 0) {
            struct stat st = {};
            ASSERT_EQ(::stat(QFile::encodeName(local).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.localMode);
        }
    }
}

// The installer removed after the unpack is said to be gone, not taken for a
// failure of the system; another file renamed over the one placed for the
// Installer, after it was placed, is not handed over. Nothing is installed.
TEST_F(RoadsWithHook, AnInstallerGoneOrReplacedBeforeTheHandOverIsNotHandedOver)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, installablePackage("Good.pkg")));
    const struct
    {
        const char *what;
        bool placed; // the one placed for the Installer, else the one unpacked
        QString why;
    } cases[] = {
        {"the unpacked installer removed", false,
         QStringLiteral("/1/Good.pkg is gone: something removed it after the package was unpacked")},
        {"another file renamed over the placed one", true,
         QStringLiteral("/Good.pkg no longer leads to the file placed there: something else was put in its place")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(InstallHistory::path());
        bool done = false;
        OpenFolder::setStepHook([&](const QByteArray &name) {
            if (done || name != "Good.pkg")
                return;
            if (c.placed) {
                const QStringList stages = QDir(stageIn(sandbox.tmp())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
                if (stages.size() != 1)
                    return;
                const QString placed =
                    stageIn(sandbox.tmp()) + QLatin1Char('/') + stages.first() + QStringLiteral("/Good.pkg");
                const QString other = sandbox.base() + QStringLiteral("/other.pkg");
                done = QFileInfo::exists(placed) && sandbox.writeFile(other, "installer")
                       && ::rename(QFile::encodeName(other).constData(), QFile::encodeName(placed).constData()) == 0;
                return;
            }
            const QStringList runs = QDir(uncompress).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (runs.isEmpty())
                return;
            const QString unpacked = uncompress + QLatin1Char('/') + runs.last() + QStringLiteral("/1/Good.pkg");
            done = QFileInfo::exists(unpacked) && QFile::remove(unpacked);
        });
        testing::internal::CaptureStderr();
        run({"-install", "-OzipPath", package});
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        OpenFolder::setStepHook(nullptr);
        ASSERT_TRUE(done);
        QVector<InstallReceipt> receipts;
        InstallHistory::read(receipts);
        EXPECT_TRUE(receipts.isEmpty());
        EXPECT_TRUE(err.contains(QStringLiteral("refused installer: ")) && err.contains(c.why)) << err.toStdString();
        EXPECT_TRUE(QDir(stageIn(sandbox.tmp())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The shortage a message handler starts as the install road hands the window
// a package's folder, and that window's start of the package ends.
UsedUpDescriptors *g_shortage = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void shortageAtTheHandOver(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_shortage && message.startsWith(QLatin1String("install package:"))) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<DlgDownload *>(widget)) {
                QObject::connect(window, &DlgDownload::SignalInstallProgress, [](const QString &, int value) {
                    if (value == 0 && g_shortage)
                        g_shortage->release();
                });
            }
        }
        g_shortage->take();
    }
    g_previousHandler(type, context, message);
}

// The folder made for a package cannot be held once more as the window takes
// it (no descriptor left, for that moment only): the package is not unpacked
// by the folder's path instead, the log says why, and its empty folder goes.
TEST_F(Roads, APackageWhoseFolderCannotBeHeldIsNotUnpackedByItsPathAndLeavesNoFolder)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString uncompress = sandbox.dataRoot() + QStringLiteral("updater/uncompress");
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, installablePackage("Good.pkg")));
    // Once with every descriptor first: a sanitized build checks a type the
    // first time it meets it, and needs descriptors for that.
    run({"-install", "-OzipPath", package});
    QFile::remove(InstallHistory::path());

    UsedUpDescriptors shortage;
    g_shortage = &shortage;
    g_previousHandler = qInstallMessageHandler(shortageAtTheHandOver);
    testing::internal::CaptureStderr();
    run({"-install", "-OzipPath", package});
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    qInstallMessageHandler(g_previousHandler);
    g_shortage = nullptr;
    shortage.release();

    QVector<InstallReceipt> receipts;
    InstallHistory::read(receipts);
    EXPECT_TRUE(receipts.isEmpty());
    const QString noDescriptor = QString::fromLocal8Bit(std::strerror(EMFILE));
    const QRegularExpression skipped(
        QStringLiteral("package skipped: %1: the unpack folder .*/1 cannot be held open: %2\n")
            .arg(QRegularExpression::escape(package), QRegularExpression::escape(noDescriptor)));
    EXPECT_TRUE(err.contains(skipped)) << err.toStdString();
    QDirIterator folders(uncompress, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList left;
    while (folders.hasNext())
        left << folders.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
}

// Another process puts a link in place of the updater's own folder while a
// run works, leading to a folder V that holds an empty uncompress/: as the run
// ends and removes what it left empty, nothing in V goes.
TEST_F(RoadsWithHook, TheEndOfARunRemovesNothingThroughALinkPutInPlaceOfItsFolder)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QString updater = sandbox.dataRoot() + QStringLiteral("updater");
    const QString v = sandbox.base() + QStringLiteral("/V");
    ASSERT_TRUE(QDir().mkpath(v + QStringLiteral("/uncompress")));
    const QString package = sandbox.base() + QStringLiteral("/pkgs/package.ozip");
    ASSERT_TRUE(sandbox.writeFile(package, installablePackage("Good.pkg")));
    bool swapped = false;
    OpenFolder::setStepHook([&](const QByteArray &name) {
        if (swapped || name != "Good.pkg")
            return;
        swapped = QFile::rename(updater, updater + QStringLiteral(".moved")) && QFile::link(v, updater);
    });
    run({"-install", "-OzipPath", package});
    OpenFolder::setStepHook(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(QFileInfo(v + QStringLiteral("/uncompress")).isDir());
    QVector<InstallReceipt> receipts;
    InstallHistory::read(receipts);
    EXPECT_TRUE(receipts.isEmpty());
}

} // namespace
