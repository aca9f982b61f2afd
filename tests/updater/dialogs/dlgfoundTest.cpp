/*
 * Drives the dlgfound download dialog end to end against a local TestHttpServer. A fixture builds
 * a parsed command line, an UpdaterApp published as theApp, and a CReaderModuleManager for "Update
 * List". Tests put modules into the manager's selection with select() before open() builds and
 * shows the dialog, then read results back from the tree model, the buttons and the description
 * box, which are all found by object name. ModalAnswerer records and answers the quit questions
 * the dialog raises. DlgFoundPhase runs the pause/continue test twice, once in English and once
 * with a translation installed.
 */
#include "dlgfound.h"

#include "CReaderModuleManager.h"
#include "CSetup_CommandLine.h"
#include "FakeInstaller.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "ModalAnswerer.h"
#include "OzipWriter.h"
#include "Sandbox.h"
#include "ShownText.h"
#include "TestHttpServer.h"
#include "UpdaterApp.h"
#include "WidgetTexts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QAtomicInt>
#include <QStandardItemModel>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <memory>
#include <gtest/gtest.h>

namespace {

// A package whose one installer the stand-in Installer runs; `fail` makes it fail.
// The padding is random so that the transfer has a middle to pause in.
QByteArray package(const QByteArray &name, bool fail = false)
{
    // The package holds a Setup.xml naming one .pkg file, the .pkg itself, and a padding file.
    OzipWriter writer;
    writer.file("Setup.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setup>\n  <file name=\"" + name
                                 + ".pkg\" parameter=\"\" iscommon=\"false\"/>\n</setup>\n");
    writer.file(name + ".pkg", fail ? "stand-in: fail\n" : "installer");
    // Random bytes barely compress, so the package stays near 64 KiB. At serveHalfThenRest's 64
    // KiB/s the stall at half the body comes after roughly half a second, which leaves room for
    // several progress reports.
    QByteArray padding(64 * 1024, '\0');
    for (char &c : padding)
        c = char(QRandomGenerator::global()->generate());
    writer.file("padding.bin", padding);
    return writer.bytes();
}

// QIcon has no value equality, so both icons are rendered at 16x16 and the images are compared. A
// null icon is rejected first, so a row without an icon can never match.
bool sameIcon(const QIcon &icon, const QString &resource)
{
    return !icon.isNull() && icon.pixmap(16, 16).toImage() == QIcon(resource).pixmap(16, 16).toImage();
}

// Every test starts from a fresh SandboxTest environment. TearDown releases the members in
// dependency order instead of relying on declaration order.
class DlgFound : public SandboxTest
{
protected:
    void SetUp() override
    {
        // The server must be listening before its URL goes into the environment.
        ASSERT_TRUE(server.isListening());
        // This points the updater's service at the test server; the addon query in
        // AComponentRequestWithoutSelectionQueriesOnTheMainThread lands on it.
        sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", server.urlString(QString()).toUtf8());
        commandLine.reset(new CSetup_CommandLine);
        // The version given here is the one lbl_version must show in the first test.
        commandLine->ProcessCmdLine(JoinCommandArgumentsForParse(
            {"-updater", "-type", "Update List", "-version", "12.1.0.3456"}));
        app.reset(new UpdaterApp(commandLine.get()));
        // theApp is cleared in TearDown before the app is destroyed, so it never points at a freed
        // UpdaterApp.
        theApp = app.get();
        manager.reset(new CReaderModuleManager(QStringLiteral("Update List")));
        // A package path that never answers: its transfer stays running.
        TestHttpServer::Response silent;
        silent.headerDelayMs = -1;
        // select() uses /silent.ozip by default, so any module selected without its own path stays
        // Downloading or Waiting for the whole test.
        server.setResponse(QStringLiteral("/silent.ozip"), silent);
    }

    void TearDown() override
    {
        // The dialog is built with manager.get(), so it goes first; the manager follows, and
        // theApp is nulled before the app it points to is destroyed.
        dialog.reset();
        manager.reset();
        theApp = nullptr;
        app.reset();
    }

    // Selects a new module; its title is the name and its description "about " + name.
    MODULEINFO *select(const QString &name, const QString &size = QStringLiteral("10B"),
                       const QString &urlPath = QStringLiteral("/silent.ozip"))
    {
        // The returned pointer is the same record later handed to AddSelModule. Tests change its
        // fields after select() and before open(), and compare it with GetCurDownloadModule().
        MODULEINFO *record = manager->CloneAvailableModuleInfo(manager->AddModule(QStringLiteral("Update List")));
        record->name = name.toStdString();
        record->title = name.toStdString();
        record->description = ("about " + name).toStdString();
        record->module_type = "service";
        record->size = size.toStdString();
        // An empty path gives an empty url; the tests rely on this to make each download fail at
        // once.
        record->url = urlPath.isEmpty() ? std::string() : server.urlString(urlPath).toStdString();
        manager->AddSelModule(record);
        return record;
    }

    // The first answer sends half the body and then falls silent for good; the
    // request that resumes it gets the rest.
    void serveHalfThenRest(const QString &path, const QByteArray &body)
    {
        // The counter lives in a shared_ptr so every copy of the handler shares it.
        // fetchAndAddOrdered returns the old value, so only the first request sees 0 and gets the
        // throttled, stalling answer. Every later request, such as the ranged resume, gets a plain
        // response.
        auto answered = std::make_shared<QAtomicInt>(0);
        server.setHandler(path, [body, answered](const TestHttpServer::Request &) {
            TestHttpServer::Response response;
            response.body = body;
            if (answered->fetchAndAddOrdered(1) == 0) {
                // Slow enough for progress reports, which come at most every tenth of a second.
                response.bytesPerSecond = 64 * 1024;
                // For a package of about 64 KiB the stall comes at about 32 KiB, well short of
                // 100%.
                response.stallAtByte = body.size() / 2;
            }
            return response;
        });
    }

    // The type defaults to the manager's own "Update List". show() is needed because the tests
    // check isVisible() and click widgets.
    void open(const std::string &type = "Update List")
    {
        dialog.reset(new dlgfound(type, false, false, false, false, manager.get()));
        dialog->show();
    }

    QStandardItemModel *model() const
    {
        // This assumes treeView holds a QStandardItemModel.
        return qobject_cast<QStandardItemModel *>(dialog->findChild<QTreeView *>(QStringLiteral("treeView"))->model());
    }
    QString cell(int row, int column) const
    {
        QStandardItem *item = model()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Column 2 is the Progress column, where the success and warning icons go.
    QIcon icon(int row) const { return model()->item(row, 2)->icon(); }
    QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(QLatin1String(name)); }
    QString description() const { return dialog->findChild<QTextEdit *>(QStringLiteral("txt_desc"))->toPlainText(); }

    void clickCell(int row, int column)
    {
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QRect rect = view->visualRect(model()->index(row, column));
        // The click goes to the viewport at the cell's centre, so the view's own click handling
        // runs just as it would for a user.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    TestHttpServer server;
    std::unique_ptr<CSetup_CommandLine> commandLine;
    std::unique_ptr<UpdaterApp> app;
    std::unique_ptr<CReaderModuleManager> manager;
    std::unique_ptr<dlgfound> dialog;
};

TEST_F(DlgFound, ListsTheSelectionWithSizesAndDescriptions)
{
    // Each pair is a size string and the text shown for it. 12345678 / 1048576 gives 11.77; 2048
    // bytes rounds to 0.00; "abc" and "" also give 0.00. 3221225472 is past 2 GiB and 5368709120
    // past 4 GiB, and each shows exact megabytes.
    const struct
    {
        const char *size;
        const char *shown;
    } sizes[] = {
        {"12345678B", "11.77MB"},
        {"2048", "0.00MB"},
        {"abc", "0.00MB"},
        {"", "0.00MB"},
        {"3221225472B", "3072.00MB"}, // past 2 GiB
        {"5368709120", "5120.00MB"},
    };
    for (int i = 0; i < int(std::size(sizes)); ++i)
        select(QStringLiteral("M%1").arg(i), QLatin1String(sizes[i].size), QString()); // no url: each fails at once
    // The answerer exists before open(), so any box raised by the failures would be recorded; the
    // last check expects none.
    ModalAnswerer answerer;
    open();

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Download and Install"));
    // The dialog opens at this fixed size.
    EXPECT_EQ(dialog->size(), QSize(680, 571));
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lbl_version"))->text(), QStringLiteral("Version: 12.1.0.3456"));
    const QPixmap title = dialog->findChild<QLabel *>(QStringLiteral("lbl_Img"))->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(title.isNull());
    EXPECT_EQ(title.size(), QSize(319, 48));
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    EXPECT_EQ(view->columnWidth(0), 220);
    EXPECT_EQ(view->columnWidth(1), 130);
    ASSERT_EQ(model()->columnCount(), 3);
    EXPECT_EQ(model()->horizontalHeaderItem(0)->text(), QStringLiteral("Module Name"));
    EXPECT_EQ(model()->horizontalHeaderItem(1)->text(), QStringLiteral("Size"));
    EXPECT_EQ(model()->horizontalHeaderItem(2)->text(), QStringLiteral("Progress"));

    ASSERT_EQ(model()->rowCount(), int(std::size(sizes)));
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        SCOPED_TRACE(sizes[i].size);
        EXPECT_EQ(cell(i, 0), QStringLiteral("M%1").arg(i));
        EXPECT_EQ(cell(i, 1), QLatin1String(sizes[i].shown));
        // Every download failed: the warning and no text.
        EXPECT_EQ(cell(i, 2), QString());
        EXPECT_TRUE(sameIcon(icon(i), QStringLiteral(":/res/popup_warning.png")));
    }
    // Once every row has failed, the button still reads Pause but is disabled.
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Pause"));
    EXPECT_FALSE(button("btn_download")->isEnabled());
    EXPECT_EQ(button("btn_close")->text(), QStringLiteral("Close"));

    // The last listed module's description first; only a name cell changes it.
    EXPECT_EQ(description(), QStringLiteral("about M5"));
    clickCell(1, 0);
    EXPECT_EQ(description(), QStringLiteral("about M1"));
    // Clicks on the Size and Progress cells of row 2 must leave the description at M1.
    clickCell(2, 1);
    clickCell(2, 2);
    EXPECT_EQ(description(), QStringLiteral("about M1"));

    // Nothing is running any more: closing asks nothing.
    button("btn_close")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(answerer.boxTexts.isEmpty());
}

TEST_F(DlgFound, AnEmptySelectionOffersOkWhichCloses)
{
    // With nothing selected the dialog has no rows and offers only OK.
    open();
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(button("btn_download")->isEnabled());
    EXPECT_FALSE(button("btn_close")->isEnabled());
    button("btn_download")->click();
    EXPECT_FALSE(dialog->isVisible());
    // OK closes the dialog with the Rejected result.
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
}

TEST_F(DlgFound, AComponentRequestWithoutSelectionQueriesOnTheMainThread)
{
    server.setFile(QStringLiteral("/addons/get_addons.php"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons>\n</addons>\n");
    // This records the thread that emits whichever end signal comes first: success, error or
    // network failure.
    QThread *queryThread = nullptr;
    auto ended = [&] { queryThread = QThread::currentThread(); };
    QObject::connect(manager.get(), &CReaderModuleManager::sQueryModuleInfoFinish, ended);
    QObject::connect(manager.get(), &CReaderModuleManager::sErrorFinish, ended);
    QObject::connect(manager.get(), &CReaderModuleManager::sErrorNetwork, ended);
    open("OCR_ru_ru");
    EXPECT_FALSE(button("btn_download")->isEnabled());
    EXPECT_EQ(model()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queryThread != nullptr; }, kHangGuardMs));
    // The query's end is reported on the GUI thread.
    EXPECT_EQ(queryThread, qApp->thread());
    // Exactly one query reaches the server.
    EXPECT_EQ(server.requests(QStringLiteral("/addons/get_addons.php")).size(), 1);
}

TEST_F(DlgFound, DownloadsPausesContinuesWithARangeAndInstalls)
{
    // The checks further down need an installer in the sandbox.
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    const QByteArray good = package("Good");
    const QByteArray bad = package("Bad", true);
    // Good is served as a half followed by the rest; Bad is served whole as a plain file.
    serveHalfThenRest(QStringLiteral("/Good.ozip"), good);
    server.setFile(QStringLiteral("/Bad.ozip"), bad);
    select(QStringLiteral("Good"), QStringLiteral("%1B").arg(good.size()), QStringLiteral("/Good.ozip"));
    select(QStringLiteral("Bad"), QStringLiteral("%1B").arg(bad.size()), QStringLiteral("/Bad.ozip"));

    open();
    // Only one module downloads at a time: the second waits behind the first.
    EXPECT_EQ(cell(0, 2), QStringLiteral("Downloading"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("Waiting"));
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Pause"));

    QStringList seen[2];
    // This collects every Progress text each row passes through, because the intermediate texts
    // are overwritten before the end. Only the first index argument of dataChanged is taken.
    QObject::connect(model(), &QStandardItemModel::dataChanged, [&](const QModelIndex &index) {
        if (index.column() == 2)
            seen[index.row()] << index.data().toString();
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(0, 2).startsWith(QStringLiteral("Download ")); }, kHangGuardMs))
        << cell(0, 2).toStdString();
    EXPECT_TRUE(cell(0, 2).endsWith(QLatin1Char('%')));
    // The stall at half the body keeps the first answer below 100%.
    EXPECT_NE(cell(0, 2), QStringLiteral("Download 100%"));
    ASSERT_TRUE(button("btn_download")->isEnabled());

    // A paused row reads Suspended and the button turns into Continue.
    button("btn_download")->click();
    EXPECT_EQ(cell(0, 2), QStringLiteral("Suspended"));
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Continue"));

    button("btn_download")->click();
    EXPECT_EQ(cell(0, 2), QStringLiteral("Downloading"));
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Pause"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.requests(QStringLiteral("/Good.ozip")).size() == 2; }, kHangGuardMs));
    // Continuing opens a second request. Its Range header must resume from what was already
    // received: for "bytes=32768-", mid(6) is "32768-" and the part before '-' is 32768.
    const QByteArray range = server.requests(QStringLiteral("/Good.ozip")).at(1).header("Range");
    EXPECT_TRUE(range.startsWith("bytes=")) << range.constData();
    EXPECT_GT(range.mid(6).split('-').first().toLongLong(), 0) << range.constData();

    // The close button reads Close again only once every row has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("btn_close")->text() == QStringLiteral("Close"); }, kHangGuardMs));
    EXPECT_EQ(cell(0, 2), QString());
    EXPECT_TRUE(sameIcon(icon(0), QStringLiteral(":/res/popup_success.png")));
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_TRUE(sameIcon(icon(1), QStringLiteral(":/res/popup_warning.png")));
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Pause"));
    EXPECT_FALSE(button("btn_download")->isEnabled());
    // Good passes through the download's end and three install steps. Bad reaches Install 20% and
    // then ends with the warning icon.
    EXPECT_TRUE(seen[0].contains(QStringLiteral("Download 100%")));
    for (const char *text : {"Install 0%", "Install 20%", "Install 90%"})
        EXPECT_TRUE(seen[0].contains(QLatin1String(text))) << text;
    EXPECT_TRUE(seen[1].contains(QStringLiteral("Install 20%")));

    QVector<InstallReceipt> receipts;
    // The install history records only the module that installed successfully.
    ASSERT_EQ(InstallHistory::read(receipts), InstallHistory::Read);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_EQ(receipts.first().displayName, QStringLiteral("Good"));
}

TEST_F(DlgFound, QuittingAsksAndAConfirmedQuitStopsTheTransfer)
{
    ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
    // Each of the three ways out is tried with both answers, six rounds in all.
    enum Way { CancelButton, CloseEvent, Escape };
    const struct
    {
        Way way;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {CancelButton, QMessageBox::Yes}, {CancelButton, QMessageBox::No}, {CloseEvent, QMessageBox::Yes},
        {CloseEvent, QMessageBox::No},    {Escape, QMessageBox::Yes},      {Escape, QMessageBox::No},
    };
    const QByteArray good = package("Good");
    for (const auto &c : cases) {
        // The trace value is way * 10 plus 1 for Yes; for example, Escape answered No gives 20.
        SCOPED_TRACE(int(c.way) * 10 + (c.answer == QMessageBox::Yes));
        // The handler is set again each round, so its counter restarts and the first request
        // stalls once more.
        serveHalfThenRest(QStringLiteral("/Good.ozip"), good);
        // The old dialog goes before the manager it uses is replaced.
        dialog.reset();
        // A package already downloaded in full would be installed without a transfer.
        QFile::remove(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/Good.ozip"));
        manager.reset(new CReaderModuleManager(QStringLiteral("Update List")));
        select(QStringLiteral("Good"), QStringLiteral("%1B").arg(good.size()), QStringLiteral("/Good.ozip"));
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cell(0, 2).startsWith(QStringLiteral("Download ")); }, kHangGuardMs));
        // The single open connection is the stalled transfer the question must stop.
        ASSERT_EQ(server.openConnections(), 1);
        ASSERT_TRUE(button("btn_download")->isEnabled());

        ModalAnswerer answerer(c.answer);
        switch (c.way) {
        case CancelButton: button("btn_close")->click(); break;
        case CloseEvent: dialog->close(); break;
        case Escape: QTest::keyClick(dialog.get(), Qt::Key_Escape); break;
        }
        // Every way out raises exactly one question while the download runs.
        ASSERT_EQ(answerer.boxTexts.size(), 1);
        EXPECT_EQ(answerer.boxTitles.first(), QStringLiteral("Orbel PDF Reader Updater"));
        EXPECT_EQ(answerer.boxTexts.first(), QStringLiteral("Orbel PDF Reader is downloading the latest Orbel PDF "
                                                            "Reader version now, are you sure you want to quit?"));
        if (c.answer == QMessageBox::Yes) {
            EXPECT_FALSE(dialog->isVisible());
            // The transfer was let go, not left hanging behind a window that is gone,
            // and nothing of the package stays.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, kHangGuardMs));
            // A confirmed quit also leaves no partial package file behind.
            EXPECT_FALSE(QFileInfo::exists(UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/Good.ozip")));
        } else {
            EXPECT_TRUE(dialog->isVisible());
            // Still running: pausing and continuing brings the rest.
            button("btn_download")->click();
            button("btn_download")->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return button("btn_close")->text() == QStringLiteral("Close"); },
                                        kHangGuardMs));
            EXPECT_TRUE(sameIcon(icon(0), QStringLiteral(":/res/popup_success.png")));
            // Every row has ended: nothing is downloading any more, so neither
            // way out asks.
            if (c.way == Escape)
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                button("btn_close")->click();
            // The second way out raised no new box: the count is still the one from the first
            // question.
            EXPECT_EQ(answerer.boxTexts.size(), 1);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

// Unpacking runs beside the window: a click during a long unpack is handled
// while the unpack still runs (its row never shows an outcome), and the quit it
// asks for stops the unpack and leaves nothing of it.
TEST_F(DlgFound, AClickDuringALongUnpackIsHandledAtOnce)
{
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "ShortDelay=30");
    manager.reset(new CReaderModuleManager(QStringLiteral("Update List")));  // its window takes the wait
    // Already downloaded in full: 64 GiB of zeros (sparse) whose check alone outlasts the test.
    const qint64 body = qint64(64) << 30;
    const QString downloads = UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/");
    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(OzipWriter::writeHollow(downloads + QStringLiteral("Hollow.ozip"), body));
    // The listed size adds the header to the body, so it matches the file already on disk.
    select(QStringLiteral("Hollow"), QStringLiteral("%1B").arg(body + OzipWriter::HeaderSize),
           QStringLiteral("/Hollow.ozip"));
    const QDir uncompress(downloads + QStringLiteral("uncompress"));
    // Folders appear under uncompress once the unpack has begun.
    auto unpackFolders = [&] { return uncompress.entryList(QDir::Dirs | QDir::NoDotAndDotDot); };

    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unpackFolders().isEmpty(); }, kHangGuardMs));
    // The unpack has begun and goes on while the window answers.
    EXPECT_EQ(cell(0, 2), QStringLiteral("Install 0%"));

    // An unpack on the window's thread would hold the click back until the whole
    // package was checked, and its outcome would reach the row first.
    ModalAnswerer answerer(QMessageBox::Yes);
    // The click is queued, so the event loop that qWaitFor runs handles it the way it would handle
    // a user's click.
    QTimer::singleShot(0, button("btn_close"), &QPushButton::click);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kHangGuardMs));
    // The confirmed quit removed the unpack's folder.
    EXPECT_TRUE(unpackFolders().isEmpty());
    EXPECT_EQ(cell(0, 2), QStringLiteral("Install 0%"));
}

// Escape asks while anything is left to download or install, even with the
// download button disabled during an installation; once every row has ended, or
// when there was nothing to do ("OK"), it closes without a question.
TEST_F(DlgFound, EscapeAsksOnlyWhileWorkIsLeft)
{
    // Neither module has its own url, so both use the silent path.
    select(QStringLiteral("First"));
    select(QStringLiteral("Second"));
    open();
    ModalAnswerer answerer(QMessageBox::No);
    const struct
    {
        const char *title;
        int progress;
        bool asks;
    } steps[] = {
        {"First", 100, true},  // the second still waits
        {"Second", 20, true},  // installing, the download button disabled
        {"Second", -1, false}, // every row has ended
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.title + QString::number(step.progress).toStdString());
        const int asked = answerer.boxTexts.size();
        // Each step feeds the row's progress directly. Every answer is No, so the dialog stays
        // open exactly when a question was asked.
        dialog->showInstallProgress(QString::fromLatin1(step.title), step.progress);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_EQ(answerer.boxTexts.size(), asked + (step.asks ? 1 : 0));
        EXPECT_EQ(dialog->isVisible(), step.asks);
    }

    // A fresh, empty manager brings the dialog back to its OK state.
    dialog.reset();
    manager.reset(new CReaderModuleManager(QStringLiteral("Update List")));
    open();
    ASSERT_EQ(button("btn_download")->text(), QStringLiteral("OK"));
    const int asked = answerer.boxTexts.size();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(answerer.boxTexts.size(), asked);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DlgFound, RowsAreFoundByModuleWhenOnlyForcedModulesAreListed)
{
    // In forced-upgrade mode only modules marked forcedUpgrade get a row.
    theApp->SetForcedUpgrade(true);
    MODULEINFO *optional = select(QStringLiteral("Optional"));
    MODULEINFO *forced = select(QStringLiteral("Forced"));
    forced->forcedUpgrade = true;
    open();
    ASSERT_EQ(model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Forced"));
    // The first selected module has no row: no other row is taken for it.
    EXPECT_EQ(manager->GetCurDownloadModule(), optional);
    EXPECT_EQ(cell(0, 2), QStringLiteral("Waiting"));
    // Both clicks leave the button at Continue, and the unrelated row stays Waiting.
    button("btn_download")->click();
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Continue"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Waiting"));
    button("btn_download")->click();
    EXPECT_EQ(button("btn_download")->text(), QStringLiteral("Continue"));

    // The listed module, second in the selection, is found by itself.
    manager->SetCurDownloadModuleInfo(forced);
    // Progress reported by name reaches the forced module's row once it is the current download.
    manager->getDownProgress(QStringLiteral("Forced"), 40.0);
    EXPECT_EQ(cell(0, 2), QStringLiteral("Download 40%"));
    button("btn_download")->click();
    EXPECT_EQ(cell(0, 2), QStringLiteral("Suspended"));
}

// A module of megabytes of title and description: the row and the description
// box get readable starts, a click on the row still finds the module, and the
// progress still reaches its row.
TEST_F(DlgFound, TitlesAndDescriptionsOfMegabytesReachTheWidgetsCut)
{
    // 1 MiB and 3 MiB of text, far beyond what the widgets take.
    const QString longTitle = widgettexts::huge(1 << 20);
    const QString longText = widgettexts::huge(3 << 20);
    select(QStringLiteral("Short"), QStringLiteral("10B"), QString()); // no url: each fails at once
    MODULEINFO *huge = select(QStringLiteral("Huge"), QStringLiteral("10B"), QString());
    huge->title = longTitle.toStdString();
    huge->description = longText.toStdString();
    // This marks the huge module as a reader update, which AddModuleToDownloadList is checked
    // against below.
    huge->module_type = "updater";
    ModalAnswerer answerer;
    open();

    ASSERT_EQ(model()->rowCount(), 2);
    // The row and the box show the ShownText cuts, not the full texts.
    EXPECT_EQ(cell(1, 0), ShownText::line(longTitle));
    EXPECT_EQ(description(), ShownText::text(longText));
    EXPECT_LE(widgettexts::longest(dialog.get()), ShownText::kTextLength);
    for (const QString &text : widgettexts::modelTexts(model()))
        EXPECT_LE(text.size(), ShownText::kLineLength);
    EXPECT_TRUE(sameIcon(icon(1), QStringLiteral(":/res/popup_warning.png")));

    clickCell(0, 0);
    EXPECT_EQ(description(), QStringLiteral("about Short"));
    clickCell(1, 0);
    EXPECT_EQ(description(), ShownText::text(longText));
    // Only the displayed text is shortened; the module's stored description keeps its full length.
    EXPECT_EQ(huge->description.size(), longText.toStdString().size());
    // A reader update listed under its long title is known as listed.
    EXPECT_FALSE(dialog->AddModuleToDownloadList("Huge"));
    EXPECT_EQ(manager->CountSelModules(), 2);
    EXPECT_TRUE(answerer.boxTexts.isEmpty());
}

// The pause and continue steps leave a row alone once its installation began,
// with and without a translation that words the texts its own way.
class DlgFoundPhase : public DlgFound, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DlgFoundPhase, PauseAndContinueFollowTheRowPhase)
{
    const bool translated = GetParam();
    QTranslator translator;
    if (translated) {
        // The test fails here, before any translator is installed, if the file cannot be loaded.
        ASSERT_TRUE(translator.load(QStringLiteral(ORBEL_TEST_QM)));
        qApp->installTranslator(&translator);
    }
    // This picks the expected text for the language the run uses.
    auto text = [translated](const char *english, const char *german) {
        return QString::fromUtf8(translated ? german : english);
    };

    MODULEINFO *module = select(QStringLiteral("Mod"), QStringLiteral("12345678B"));
    open();
    EXPECT_EQ(cell(0, 1), text("11.77MB", "11.77 MB"));
    EXPECT_EQ(cell(0, 2), text("Downloading", "Wird geladen"));
    EXPECT_EQ(manager->GetCurDownloadModule(), module);

    // 99.9 is shown as 99%: the value is cut down, not rounded up.
    manager->getDownProgress(QStringLiteral("Mod"), 99.9);
    EXPECT_EQ(cell(0, 2), text("Download 99%", "Geladen: 99 %"));
    EXPECT_TRUE(button("btn_download")->isEnabled());
    button("btn_download")->click();
    EXPECT_EQ(cell(0, 2), text("Suspended", "Angehalten"));
    EXPECT_EQ(button("btn_download")->text(), text("Continue", "Fortsetzen"));
    button("btn_download")->click();
    EXPECT_EQ(cell(0, 2), text("Downloading", "Wird geladen"));
    EXPECT_EQ(button("btn_download")->text(), text("Pause", "Anhalten"));

    // Once installation has begun the button is disabled and clicks on it are ignored.
    manager->setInstallProgress(QStringLiteral("Mod"), 20);
    EXPECT_EQ(cell(0, 2), text("Install 20%", "Installation: 20 %"));
    EXPECT_FALSE(button("btn_download")->isEnabled());
    // OnDownload is called directly because the disabled button takes no clicks. The label turns
    // to Continue and stays there, while the row keeps its install text.
    dialog->OnDownload();
    EXPECT_EQ(button("btn_download")->text(), text("Continue", "Fortsetzen"));
    EXPECT_EQ(cell(0, 2), text("Install 20%", "Installation: 20 %"));
    dialog->OnDownload();
    EXPECT_EQ(button("btn_download")->text(), text("Continue", "Fortsetzen"));
    EXPECT_EQ(cell(0, 2), text("Install 20%", "Installation: 20 %"));

    // At 100 the row loses its text, gets the success icon, and the button goes back to Pause.
    manager->setInstallProgress(QStringLiteral("Mod"), 100);
    EXPECT_EQ(cell(0, 2), QString());
    EXPECT_TRUE(sameIcon(icon(0), QStringLiteral(":/res/popup_success.png")));
    EXPECT_EQ(button("btn_download")->text(), text("Pause", "Anhalten"));
    EXPECT_EQ(button("btn_close")->text(), text("Close", "Schließen"));

    // The translator is removed so that later tests run in English.
    if (translated)
        qApp->removeTranslator(&translator);
}

// The two instances are named English and Translated after their parameter.
INSTANTIATE_TEST_SUITE_P(Languages, DlgFoundPhase, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "Translated" : "English";
                         });

} // namespace
