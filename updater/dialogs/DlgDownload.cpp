#include "DlgDownload.h"

#include "ui_DlgDownload.h"

#include "CUP_Log.h"
#include "CSetup_CommandLine.h"
#include "CXML_Element.h"
#include "COB_Ozip.h"
#include "CheckMacProcessRunning.h"
#include "CReaderModuleManager.h"
#include "Comm.h"
#include "DlgMessage.h"
#include "FileWords.h"
#include "FolderRemoval.h"
#include "InstallHistory.h"
#include "InstallerStage.h"
#include "MacInstaller.h"
#include "OpenFolder.h"
#include "PlainFile.h"
#include "OzipUnpacker.h"
#include "PrivateFile.h"
#include "PrivateFolders.h"
#include "QHttpDownLoadS.h"
#include "ShownText.h"
#include "SystemPaths.h"
#include "UpdaterApp.h"
#include "Waits.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

DlgDownload::DlgDownload(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_DlgDownload)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->cancelButton, &QPushButton::clicked, this, &DlgDownload::cancel);
    setWindowTitle(tr("Orbel Updater"));
    setFixedSize(size());
    ui->descriptionEdit->setReadOnly(true);

    m_pReadyTimer = new QTimer(this);
    m_pReadyTimer->setInterval(Waits::ms(Waits::ShortDelay));
    connect(m_pReadyTimer, &QTimer::timeout, this, &DlgDownload::onReadyToInstall);
    m_pFrontTimer = new QTimer(this);
    m_pFrontTimer->setInterval(Waits::ms(Waits::InstallerToFront));
    connect(m_pFrontTimer, &QTimer::timeout, this, &DlgDownload::onInstallerToFront);
    m_pUnpacker = new OzipUnpacker(this);
    connect(m_pUnpacker, &OzipUnpacker::finished, this, &DlgDownload::onUnpacked);
    hide();
}

DlgDownload::~DlgDownload()
{
    // A running unpack stops first and takes its folder with it.
    delete m_pUnpacker;
    releasePendingInstallers();
    delete m_pDownloader;
    if (m_pInstaller) {
        // The Installer goes on by itself; only our end of it is let go.
        m_pInstaller->disconnect(this);
        m_pInstaller->setParent(nullptr);
    }
    delete ui;
}

void DlgDownload::registerAsDownloadWindow()
{
    DownloadWindow::registerMaker([](CReaderModuleManager &manager) -> DownloadWindow * {
        auto *window = new DlgDownload(nullptr);
        connect(window, &DlgDownload::SignalCurrentProgress, &manager, &CReaderModuleManager::getDownProgress);
        connect(window, &DlgDownload::SignalInstallProgress, &manager, &CReaderModuleManager::setInstallProgress);
        connect(window, &DlgDownload::SignalStartInstall, &manager, &CReaderModuleManager::startInstall);
        connect(window, &DlgDownload::SignalSetCurrentDownloadModule, &manager,
                &CReaderModuleManager::Slot_SetCurrentDownloadModule);
        return window;
    });
}

void DlgDownload::dispose()
{
    // The relays end with the manager, their receiver; the window itself may be
    // inside one of its own signals.
    deleteLater();
}

void DlgDownload::showMinimizedAndHide()
{
    showMinimized();
    hide();
}

void DlgDownload::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
}

void DlgDownload::setSelectUpdates(QVector<MODULEINFO *> modules)
{
    m_vecSelected.clear();
    for (const MODULEINFO *module : qAsConst(modules)) {
        if (module)
            m_vecSelected.append(*module);
    }
}

void DlgDownload::startShowDownload()
{
    if (m_vecSelected.isEmpty())
        return;
    m_nIndex = 0;
    downloadUpates(0);
}

void DlgDownload::pauseDown()
{
    if (m_pDownloader)
        m_pDownloader->pauseDownloads();
}

void DlgDownload::new_continue_download()
{
    if (m_pDownloader)
        m_pDownloader->continueDownload();
}

QString DlgDownload::DownloadFileName(const MODULEINFO &module)
{
    const QString url = QString::fromStdString(module.url);
    QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
    const int ozip = name.indexOf(QLatin1String("ozip"));
    if (ozip >= 0)
        name = name.left(ozip + 4);
    // A url ending in "/" (or in a "." or ".." segment) names no file: the
    // module's name stands in, but only as a plain file name, since the service
    // chooses it and it must not lead out of the download folder. Nor may it
    // take a name the updater keeps for its own files there: the package would
    // land on the unpack folders, or be taken for the turn to clear them.
    auto plain = [](const QString &n) {
        return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QLatin1Char('/'))
               && !n.contains(QChar(0)) && !UpdaterApp::IsOwnDownloadName(n);
    };
    if (!plain(name))
        name = QString::fromStdString(module.name);
    return plain(name) ? name : QString();
}

qint64 DlgDownload::ExpectedSize(const MODULEINFO &module)
{
    QString size = QString::fromStdString(module.size);
    const int b = size.indexOf(QLatin1Char('B'));
    if (b >= 0)
        size = size.left(b);
    bool ok = false;
    const qint64 value = size.toLongLong(&ok, 10);
    return ok ? value : 0;
}

QUrl DlgDownload::DownloadUrl(const MODULEINFO &module, QString *refusal)
{
    const auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = QStringLiteral("refused: the package's address %1%2").arg(CUP_Log::Quote(module.url), why);
        return QUrl();
    };
    // No server takes a request line this long: such an address fails here, not
    // after it has been parsed, sent and quoted back in an error at every step.
    if (module.url.size() > std::size_t(kLongestUrl))
        return refuse(QStringLiteral(" is longer than any server takes (at most %1 bytes)").arg(kLongestUrl));
    const QString url = QString::fromStdString(module.url);
    if (url.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(SystemPaths::resolve(url));
    // Any other scheme the service names (a file:// url would reach past the
    // root into the machine's own files) is refused.
    const QUrl web(url, QUrl::TolerantMode);
    if (web.scheme() != QLatin1String("http") && web.scheme() != QLatin1String("https"))
        return refuse(QStringLiteral(": a package is fetched over http or https only"));
    return web;
}

void DlgDownload::downloadUpates(int work)
{
    if (work < 0 || work >= m_vecSelected.size()) {
        close();
        return;
    }
    qDebug() << "Begin to download:";
    const MODULEINFO *module = &m_vecSelected.at(work);
    m_strFailure.clear();
    m_strUnpackPackage.clear();
    emit SignalSetCurrentDownloadModule(QString::fromStdString(module->name));
    m_strCurTitle = QString::fromStdString(module->title);
    m_strCurName = QString::fromStdString(module->name);
    m_strCurVersion = QString::fromStdString(module->version);
    ui->descriptionEdit->setText(ShownText::text(module->description));
    ui->timeRemainLabel->setText(QString());

    m_strCurModuleType = module->module_type;
    m_nResumePosition = 0;
    if (m_pDownloader) {
        // This may run inside one of the old downloader's own signals.
        m_pDownloader->disconnect(this);
        m_pDownloader->deleteLater();
    }
    m_pDownloader = new QHttpDownLoadS(nullptr, ui->progressBar, ui->timeRemainLabel, &m_nResumePosition);
    m_pDownloader->m_bFollowRedirects = true;
    connect(m_pDownloader, &QHttpDownLoadS::signal_updateProgress, this, &DlgDownload::updateProgress);

    const QString folder = UpdaterApp::DownloadFolder();
    QString why;
    if (!UpdaterApp::OwnDownloadFolder(&why).isOpen()) {
        const QString reason = QStringLiteral("can not make path for store the downloads: ") + folder
                               + QStringLiteral(": ") + why;
        CUP_Log::PrintLog(reason);
        failModule(reason, false);
        return;
    }

    const QString fileName = DownloadFileName(*module);
    if (fileName.isEmpty()) {
        const QString reason = QStringLiteral("no file name for the download of: ") + CUP_Log::Quote(module->url);
        CUP_Log::PrintLog(reason);
        failModule(reason, false);
        return;
    }
    const QString target = folder + QStringLiteral("/%1").arg(fileName);
    const qint64 expected = ExpectedSize(*module);
    const QFileInfo local(target);
    // A size that is no number says nothing about the file: it is fetched again.
    if (local.exists() && expected > 0 && local.size() == expected) {
        m_pDownloader->downloadProgress(expected, expected);
        emit SignalInstallProgress(m_strCurTitle, 0);
        if (theApp)
            theApp->SetQuitRequest(true);
        m_strReadyPath = target;
        m_pReadyTimer->start();
        return;
    }

    QFile::remove(target);
    // More or less than the module announced is not its package: the transfer fails.
    m_pDownloader->setExpectedSize(expected);
    QString refusal;
    if (!m_pDownloader->setUrlAndFilePath(DownloadUrl(*module, &refusal), target)) {
        failModule(refusal.isEmpty() ? QStringLiteral("refused: the package's address %1 cannot be fetched")
                                           .arg(CUP_Log::Quote(module->url))
                                     : refusal);
        return;
    }
    connect(m_pDownloader, &QHttpDownLoadS::oneDownLoadFinish, this, &DlgDownload::oneDownloadFinish);
    connect(m_pDownloader, &QHttpDownLoadS::errorfinish, this, &DlgDownload::errorfinish);
    bool started;
    if (module->SilentInstall) {
        CUP_Log::PrintLog(QStringLiteral("bSilentInstall: true"));
        started = m_pDownloader->startDownLoads(true);
    } else {
        CUP_Log::PrintLog(QStringLiteral("bSilentInstall: false"));
        started = m_pDownloader->startDownLoads(false);
    }
    if (!started)
        downloadFailed();
}

// Why a package found whole on disk goes round before it is installed: its
// installation is the progress dialog's to start (the dialog first hides this
// window), but the window knows no dialog and only emits. So the path goes out as
// SignalStartInstall, on as the manager's sSendInstallPkg, and comes back through
// installHasDownloadUpdates. With no dialog listening, such a package stays as it
// is. A package the window has just downloaded is installed at once.
void DlgDownload::onReadyToInstall()
{
    m_pReadyTimer->stop();
    emit SignalStartInstall(m_strReadyPath);
}

void DlgDownload::continueDownload()
{
    ++m_nIndex;
    downloadUpates(m_nIndex);
}

void DlgDownload::failModule()
{
    emit SignalInstallProgress(m_strCurTitle, -1);
    continueDownload();
}

void DlgDownload::noteFailure(const QString &reason, bool log)
{
    if (!m_strFailure.isEmpty())
        return;
    m_strFailure = reason;
    if (log) {
        const QString what = m_strUnpackPackage.isEmpty() ? m_strCurName : m_strUnpackPackage;
        CUP_Log::PrintLog(QStringLiteral("Failed to install %1: %2").arg(CUP_Log::Quote(what), CUP_Log::Plain(reason)));
    }
}

void DlgDownload::failModule(const QString &reason, bool log)
{
    noteFailure(reason, log);
    failModule();
}

bool DlgDownload::isDownloaded(const QString &packagePath)
{
    const QString folder = QDir(UpdaterApp::DownloadFolder()).canonicalPath();
    return !folder.isEmpty() && QFileInfo(packagePath).canonicalPath() == folder;
}

void DlgDownload::errorfinish(QString)
{
    downloadFailed();
}

void DlgDownload::downloadFailed()
{
    // The transfer has logged why it failed.
    if (m_pDownloader)
        noteFailure(m_pDownloader->failureReason(), false);
    // Trying again cannot help while the disk stays full: the user is told why, in the log's words.
    if (m_pDownloader && m_pDownloader->failedOnDisk()
        && !warn(tr("Failed to download %1: %2").arg(ShownText::line(m_strCurTitle), m_pDownloader->failureReason())))
        return;
    failModule();
}

bool DlgDownload::warn(const QString &text)
{
    if (m_bUnattended)
        return true;
    QPointer<DlgDownload> self(this);
    // A reason may quote the service's url or a path of any length.
    QMessageBox::warning(nullptr, tr("Orbel PDF Reader") + tr(" Updater"), ShownText::text(text), QMessageBox::Ok);
    return self;
}

void DlgDownload::cancel()
{
    // Stopping the sequence stops a package being unpacked or downloaded too, and
    // nothing of either stays: a paused transfer keeps its part only for a
    // continue. Nor does a package already on disk go on to its installation.
    m_pUnpacker->stop();
    if (m_pDownloader)
        m_pDownloader->abandon();
    m_pReadyTimer->stop();
    close();
}

void DlgDownload::updateProgress(qlonglong receiveSize, qlonglong totalSize)
{
    const double percent = totalSize > 0 ? double(receiveSize) / double(totalSize) * 100.0 : 0.0;
    ui->progressBar->setValue(int(percent));
    emit SignalCurrentProgress(m_strCurTitle, percent);

    // The clock starts with the first progress of the run, not of each module.
    static qint64 start = QDateTime::currentMSecsSinceEpoch();
    const double elapsed = double(QDateTime::currentMSecsSinceEpoch() - start) / 1000.0;
    QString remaining = QStringLiteral("--");
    if (receiveSize > 0 && elapsed > 0)
        remaining = QString::number(qint64(double(totalSize - receiveSize) / (double(receiveSize) / elapsed)));
    ui->timeRemainLabel->setText(tr("Time Remaining: %1 seconds ( %2/%3 MB)")
                                     .arg(remaining)
                                     .arg(double(receiveSize) / 1024 / 1024, 0, 'f', 2)
                                     .arg(double(totalSize) / 1024 / 1024, 0, 'f', 2));
    ui->timeRemainLabel->repaint();
}

void DlgDownload::installHasDownloadUpdates(QString tempName)
{
    oneDownloadFinish(tempName);
}

void DlgDownload::oneDownloadFinish(QString filePath)
{
    hide();
    if (filePath.isEmpty()) {
        failModule(QStringLiteral("no package was downloaded"));
        return;
    }
    if (QFileInfo(filePath).fileName().startsWith(QLatin1String("JS"))) {
        // Moved at once, so that they arrive whatever module comes last.
        if (copyJSPlugin()) {
            emit SignalInstallProgress(m_strCurTitle, 100);
            continueDownload();
        } else {
            failModule(QStringLiteral("the JavaScript files cannot be moved into %1")
                           .arg(UpdaterApp::GetAppDatePath() + QStringLiteral("SilentInstall/JavaScripts")));
        }
        return;
    }

    // The unpack folder of the package before goes; a package the command line
    // names stays where it lies, even in there.
    UpdaterApp::ClearUnpackFolders(theApp ? theApp->NamedPackages() : QStringList());
    const QString folder = UpdaterApp::NewUnpackFolder();
    if (folder.isEmpty()) {
        qDebug() << "can not make path for uncompress the updater:" << UpdaterApp::UnpackRoot();
        // The person is told, as for any package that cannot be unpacked; the
        // download stays for the next try.
        const QString reason = UpdaterApp::NoUnpackFolderReason();
        noteFailure(reason);
        if (warn(tr("Failed to extract the downloaded package: %1").arg(reason)))
            failModule();
        return;
    }
    const std::string &type = m_strCurModuleType;
    installPackage(filePath, folder, UpdaterApp::HeldUnpackFolder(folder), true,
                   type != "service" && type != "basic", true);
}

bool DlgDownload::copyJSPlugin()
{
    // Both ends are the updater's own folders, opened as they are reached: a
    // link in the place of either leads no file into, or out of, a folder
    // of the user's.
    QString why;
    const MadeFolder download = UpdaterApp::OwnDownloadFolder(&why);
    QList<QByteArray> names;
    if (!download.isOpen() || !download.folder().names(&names)) {
        qDebug().noquote() << "the JavaScript files cannot be listed:" << why;
        return false;
    }
    bool result = true;
    MadeFolder scripts;
    for (const QByteArray &name : qAsConst(names)) {
        struct stat st = {};
        if (!QDir::match(QStringLiteral("JS*"), QFile::decodeName(name)) || !download.folder().statAt(name, &st)
            || !S_ISREG(st.st_mode))
            continue;
        if (!scripts.isOpen()) {
            why.clear();
            scripts = ownScriptsFolder(&why);
            if (!why.isEmpty())
                CUP_Log::PrintLog(why);
            if (!scripts.isOpen())
                return false;
        }
        // The newer file replaces the one there; the download stays until it is copied.
        if (PrivateFile::copyInto(download.folder(), name, scripts.folder(), &why))
            ::unlinkat(download.folder().fd(), name.constData(), 0);
        else {
            CUP_Log::PrintLog(why);
            result = false;
        }
    }
    return result;
}

MadeFolder DlgDownload::ownScriptsFolder(QString *why)
{
    const QString data = UpdaterApp::GetAppDatePath();
    const OpenFolder dataFolder = PrivateFolders::make(data, why);
    if (!dataFolder.isOpen())
        return MadeFolder();
    const QString silent = data + QStringLiteral("SilentInstall");
    const MadeFolder silentFolder = MadeFolder::own(dataFolder, QFile::encodeName(QStringLiteral("SilentInstall")),
                                                    silent, why);
    if (!silentFolder.isOpen())
        return MadeFolder();
    return MadeFolder::own(silentFolder.folder(), QByteArrayLiteral("JavaScripts"),
                           silent + QStringLiteral("/JavaScripts"), why);
}

void DlgDownload::InstallOzip(QString packagePath, QString folder, bool checkReader, bool askUser)
{
    installPackage(packagePath, folder, UpdaterApp::HeldUnpackFolder(folder), checkReader, askUser, false);
}

void DlgDownload::InstallOzip(const QString &packagePath, const MadeFolder &folder, bool checkReader, bool askUser)
{
    installPackage(packagePath, folder.path(), folder.duplicate(), checkReader, askUser, false);
}

void DlgDownload::installPackage(const QString &packagePath, const QString &folder, MadeFolder made,
                                 bool checkReader, bool askUser, bool downloaded)
{
    emit SignalInstallProgress(m_strCurTitle, 0);
    m_strFailure.clear();
    m_strUnpackPackage = packagePath;
    m_strUnpackFolder = folder;
    m_unpackFolder = std::move(made);
    m_written.clear();
    m_bCheckReader = checkReader;
    m_bAskUser = askUser;
    m_bUnpackDownloaded = downloaded;
    // A folder made and held that cannot be held once more (no descriptor
    // left) is not unpacked into by its path instead.
    if (!m_unpackFolder.isOpen() && m_unpackFolder.error() != 0) {
        onUnpacked(0, QStringLiteral("the unpack folder %1 cannot be held open: %2")
                          .arg(CUP_Log::Quote(folder), FileWords::errorText(m_unpackFolder.error())),
                   false, false);
        return;
    }
    // The sequence is serial: a second package cannot come while one unpacks.
    const bool running = m_pUnpacker->isRunning();
    const bool started = !running && (m_unpackFolder.isOpen() ? m_pUnpacker->start(packagePath, m_unpackFolder)
                                                              : m_pUnpacker->start(packagePath, folder));
    if (started)
        return;
    if (running) {
        onUnpacked(0, QStringLiteral("another package is still being unpacked"), false, false);
        return;
    }
    const int error = errno;
    // Its folder is of no use, and stays empty otherwise.
    removeUnpackFolder();
    onUnpacked(0, QStringLiteral("the unpack folder %1 cannot be held open: %2")
                      .arg(CUP_Log::Quote(folder), FileWords::errorText(error)),
               false, false);
}

OpenFolder DlgDownload::openUnpackFolder() const
{
    return m_unpackFolder.isOpen() ? m_unpackFolder.folder().duplicate() : OpenFolder::atPath(m_strUnpackFolder);
}

void DlgDownload::removeUnpackFolder()
{
    // What cannot go (the log says why) is the next clearing's.
    if (!(m_unpackFolder.isOpen() ? FolderRemoval::removeMadeFolder(m_unpackFolder)
                                  : Comm::deleteDir(m_strUnpackFolder)))
        CUP_Log::PrintLog(QStringLiteral("The unpack folder %1 of a refused package stays for the next clearing")
                              .arg(CUP_Log::Quote(m_strUnpackFolder)));
}

void DlgDownload::packageRefused(bool damaged)
{
    const QString packagePath = m_strUnpackPackage;
    // A package someone named is theirs, wherever it lies: only they can fetch it again.
    if (!m_bUnpackDownloaded) {
        CUP_Log::PrintLog(QStringLiteral("The package %1 cannot be installed as it is and stays where it is: fetch "
                                         "it again from where it came from, then install the new copy")
                              .arg(CUP_Log::Quote(packagePath)));
        return;
    }
    // Kept, the download would pass for complete by its size on every later run
    // and fail the same way: it goes, and the next attempt fetches it afresh.
    if (isDownloaded(packagePath) && QFile::remove(packagePath))
        CUP_Log::PrintLog(QStringLiteral("Removed the %1 package %2; it is downloaded again next time")
                              .arg(damaged ? QStringLiteral("damaged") : QStringLiteral("refused"),
                                   CUP_Log::Quote(packagePath)));
}

void DlgDownload::onUnpacked(int result, const QString &reason, bool noRoom, bool itsBytes)
{
    const QString packagePath = m_strUnpackPackage;
    const QString folder = m_strUnpackFolder;
    if (result < 1) {
        qDebug() << "Uncompress Failed";
        CUP_Log::PrintLog(QStringLiteral("Failed to extract the package %1: %2").arg(CUP_Log::Quote(packagePath), CUP_Log::Plain(reason)));
        noteFailure(reason, false);
        if (itsBytes)
            packageRefused(COB_Ozip::isDamaged(result));
        // Without room on the disk another try fails the same way: the window names the cause as the log does.
        const QString text = noRoom ? tr("Failed to extract the downloaded package: %1").arg(reason)
                                    : tr("Failed to extract the downloaded package. Please try again.");
        if (warn(text))
            failModule();
        return;
    }
    emit SignalInstallProgress(m_strCurTitle, 20);
    m_written = m_pUnpacker->writtenFiles();

    releasePendingInstallers();
    // The folder made for the package, renamed or replaced by a link while the
    // package was unpacked: its path leads elsewhere, and nothing is read,
    // installed or removed there.
    if (m_unpackFolder.isOpen() && !m_unpackFolder.atItsPath()) {
        noteFailure(QStringLiteral("the unpack folder %1 was moved or replaced while the package was unpacked: "
                                   "nothing is installed from it")
                        .arg(CUP_Log::Quote(folder)));
        removeUnpackFolder();
        failModule();
        return;
    }
    QString noInstaller;
    const bool itsOwn = readSetupInfo(openUnpackFolder(), folder, m_vecPendingInstallers, &noInstaller);
    if (m_vecPendingInstallers.isEmpty()) {
        // Nothing to install would leave the module waiting for an end that never comes.
        noteFailure(noInstaller);
        // Nothing of it has run: its files are of no use, and no empty folder stays either.
        removeUnpackFolder();
        // Fetched again, a package the system failed to read, or whose list
        // something else replaced, would be the same package: it stays.
        if (itsOwn)
            packageRefused(false);
        failModule();
        return;
    }

    while (m_bCheckReader && m_bAskUser && IsCorvidRun()) {
        DlgMessage message(nullptr);
        message.setInformation(
            tr("Download completed. Please close %1 when you complete your job, and click \"Install\".")
                .arg(QStringLiteral("Orbel PDF Reader")));
        message.setOkButtonText(tr("Retry"));
        message.move(UpdaterApp::GetMainAppCenterPos() - message.rect().center());
        message.exec();
        if (!message.m_bOk) {
            releasePendingInstallers();
            failModule(QStringLiteral("Orbel PDF Reader was not closed for the installation"));
            return;
        }
    }

    m_bInstallFailed = false;
    // One installer at a time; the next starts when the one before has ended.
    bool refused = false;
    for (_SetupInfo *info : m_vecPendingInstallers) {
        QString why;
        if (!IsSetupInstallerInside(folder, info->name))
            why = QStringLiteral("refused installer: %1 is not inside the package");
        // An installer the list names but the package lacks is the package's
        // fault, as an entry it cannot hold is: the Installer would only fail on
        // it, and the package would pass for complete by its size again.
        else if (!m_written.contains(QDir(folder).relativeFilePath(info->name)))
            why = QStringLiteral("refused installer: %1 is not in the package");
        if (!why.isEmpty()) {
            noteFailure(why.arg(CUP_Log::Quote(info->name)));
            m_bInstallFailed = true;
            refused = true;
            info->name.clear();
        }
    }
    // Its other installers still run, from the unpack folder, not from the package.
    if (refused)
        packageRefused(false);
    startNextInstaller();
}

void DlgDownload::startNextInstaller()
{
    while (!m_vecPendingInstallers.isEmpty()) {
        _SetupInfo *info = m_vecPendingInstallers.takeFirst();
        const QString path = info->name;
        delete info;
        if (path.isEmpty())
            continue;
        // What the Installer is given is the file the package unpacked, placed
        // where nobody else can put another in its place.
        const QString notAsWritten = installerNotAsWritten(path, &m_stage);
        // Looked at last, right before the hand-over.
        const QString moved = notAsWritten.isEmpty() ? m_stage.whyNotAsPlaced() : QString();
        if (!notAsWritten.isEmpty() || !moved.isEmpty()) {
            noteFailure(!notAsWritten.isEmpty() ? notAsWritten
                                                : QStringLiteral("refused installer: %1 is not handed over: %2")
                                                      .arg(CUP_Log::Quote(path), moved));
            m_stage.remove();
            m_bInstallFailed = true;
            continue;
        }
        m_strInstallerShown = path;
        qDebug() << "excute shell:" << CUP_Log::Quote(m_stage.path());
        const int result = installUpdates(m_stage.path(), true);
        qDebug() << "excute result:" << result;
        if (m_pInstaller)
            return; // its end comes back through onInstallerFinished
        noteFailure(QStringLiteral("the installer %1 cannot be started: %2")
                        .arg(CUP_Log::Quote(path), m_strInstallerNotStarted));
        m_stage.remove();
        m_bInstallFailed = true;
    }
    // Every installer of the package has run: one verdict, one step on.
    if (m_bInstallFailed) {
        failModule();
        return;
    }
    emit SignalInstallProgress(m_strCurTitle, 90);
    emit SignalInstallProgress(m_strCurTitle, 100);
    continueDownload();
}

void DlgDownload::releasePendingInstallers()
{
    qDeleteAll(m_vecPendingInstallers);
    m_vecPendingInstallers.clear();
}

bool DlgDownload::IsCorvidRun()
{
    QList<qulonglong> found;
    return CheckMacProcessRunning(QStringLiteral("Orbel PDF Reader"), found);
}

int DlgDownload::installUpdates(QString installerPath, bool)
{
    CUP_Log::PrintLog(QStringLiteral("fileinfo: %1").arg(QFileInfo(installerPath).size()));
    const qint64 began = QDateTime::currentSecsSinceEpoch();
    CUP_Log::PrintLog(QStringLiteral("beign open: ") + CUP_Log::Quote(installerPath));

    auto *process = new QProcess;
    const QDateTime started = QDateTime::currentDateTimeUtc();
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, process, installerPath, started](int exitCode, QProcess::ExitStatus status) {
                if (m_pInstaller == process)
                    m_pInstaller = nullptr;
                process->deleteLater();
                onInstallerFinished(installerPath, started, exitCode, status);
            });
    const bool viaOpen = theApp && theApp->GetCommandLine() && theApp->GetCommandLine()->IsInsatll();
    bool running;
    m_strInstallerNotStarted.clear();
    if (viaOpen) {
        running = MacInstaller::start(*process, QStringLiteral("open"), installerPath, &m_strInstallerNotStarted);
    } else {
        running = MacInstaller::start(*process, MacInstaller::installerProgram(), installerPath,
                                      &m_strInstallerNotStarted);
        if (running)
            m_pFrontTimer->start();
    }
    if (running) {
        m_pInstaller = process;
    } else {
        process->disconnect(this);
        delete process;
        m_pInstaller = nullptr;
    }
    CUP_Log::PrintLog(QStringLiteral("open have use seconds: %1").arg(QDateTime::currentSecsSinceEpoch() - began));
    return 0;
}

void DlgDownload::onInstallerToFront()
{
    MacInstaller::execute(QStringLiteral("open"), MacInstaller::installerApplication());
    m_pFrontTimer->stop();
}

void DlgDownload::onInstallerFinished(const QString &handed, const QDateTime &started, int exitCode,
                                      QProcess::ExitStatus status)
{
    qDebug() << "[S/W Update] Finished install with exit code" << exitCode;
    // The Installer is done with what it was handed. The log names the
    // installer as the package holds it.
    m_stage.remove();
    const QString installerPath = m_strInstallerShown.isEmpty() ? handed : m_strInstallerShown;
    if (status != QProcess::NormalExit) {
        noteFailure(QStringLiteral("the installer %1 crashed").arg(CUP_Log::Quote(installerPath)));
        m_bInstallFailed = true;
    } else if (exitCode != 0) {
        noteFailure(
            QStringLiteral("the installer %1 failed with exit code %2").arg(CUP_Log::Quote(installerPath)).arg(exitCode));
        m_bInstallFailed = true;
    } else {
        const InstallHistory::Confirmation confirmation = InstallHistory::confirm(handed, started);
        if (confirmation != InstallHistory::Confirmed) {
            qDebug() << "installation not confirmed by the install history:" << CUP_Log::Quote(installerPath)
                     << confirmation;
            noteFailure(confirmation == InstallHistory::NoReceipt
                            ? QStringLiteral("not confirmed: the install history holds no receipt of %1")
                                  .arg(CUP_Log::Quote(installerPath))
                        : confirmation == InstallHistory::HistoryMissing
                            ? QStringLiteral("not confirmed: there is no install history")
                            : QStringLiteral("not confirmed: the install history cannot be read"));
            m_bInstallFailed = true;
        }
    }
    startNextInstaller();
}

QString DlgDownload::installerNotAsWritten(const QString &installerPath, InstallerStage *stage) const
{
    const QString quoted = CUP_Log::Quote(installerPath);
    const QString relative = QDir(m_strUnpackFolder).relativeFilePath(installerPath);
    const auto written = m_written.constFind(relative);
    if (written == m_written.constEnd())
        return QStringLiteral("refused installer: %1 is not in the package").arg(quoted);
    // Each step through the folders as opened, never through a link.
    OpenFolder folder = openUnpackFolder();
    const QStringList steps = relative.split(QLatin1Char('/'));
    for (int i = 0; i + 1 < steps.size() && folder.isOpen(); ++i)
        folder = folder.child(QFile::encodeName(steps.at(i)));
    const QByteArray leaf = QFile::encodeName(steps.last());
    struct stat opened = {};
    bool asWritten = false;
    int error = folder.isOpen() ? 0 : folder.error();
    if (folder.isOpen()) {
        OpenFolder::beforeStep(leaf);
        const int fd =
            ::openat(folder.fd(), leaf.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 || ::fstat(fd, &opened) != 0)
            error = errno;
        else
            asWritten = S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() && opened.st_dev == written->device
                        && opened.st_ino == written->inode;
        if (fd >= 0)
            ::close(fd);
    }
    // Gone: removed, or its folder renamed, since the unpack.
    if (error == ENOENT)
        return QStringLiteral("refused installer: %1 is gone: something removed it after the package was unpacked")
            .arg(quoted);
    // A link (ELOOP), a file where a folder was (ENOTDIR), a FIFO with
    // nobody at its other end (ENXIO): put in its place. Anything else is the
    // system's failure to look.
    if (error != 0 && error != ELOOP && error != ENOTDIR && error != ENXIO)
        return QStringLiteral("refused installer: %1 cannot be checked against the file the package unpacked: %2")
            .arg(quoted, FileWords::errorText(error));
    if (!asWritten)
        return QStringLiteral("refused installer: %1 is not the file the package unpacked: something else was put "
                              "in its place")
            .arg(quoted);
    // The Installer opens a path, walked again after the last look: not one
    // through the user's home or data folders, whose folders others may write
    // in ways no mode bit shows, but one in a folder of the updater's own.
    QString why;
    *stage = InstallerStage::place(folder, leaf, written->device, written->inode, &why);
    if (!stage->isReady())
        return QStringLiteral("refused installer: %1 is not handed over: %2").arg(quoted, why);
    if (!why.isEmpty())
        CUP_Log::PrintLog(why);
    return QString();
}

void DlgDownload::ParseSetupInfo(QString folder, QVector<_SetupInfo *> &result)
{
    if (folder.isEmpty())
        return;
    qDeleteAll(result);
    result.clear();
    // What is missing of the folder is made as every folder of the updater's
    // (0700 whatever the umask, each opened as it is made), and Setup.xml is
    // read through the folder opened, not by a path.
    QString why;
    const OpenFolder opened = PrivateFolders::make(folder, &why);
    if (!opened.isOpen()) {
        CUP_Log::PrintLog(why);
        return;
    }
    readSetupInfo(opened, folder, result, &why);
}

namespace {

// The text of a Setup.xml read through its folder, at most `bound` bytes plus
// one; empty, with why, when no regular file stands there. Opened without
// following a link and without waiting: a FIFO put there would block a read
// for good, and a link could lead to a device that never ends. itsOwn tells
// whether the package is to blame: an unpack makes only files and folders, so
// a link, a FIFO or the like was put there by something else, and a system
// short of descriptors or failing to read is no fault of the package either.
QByteArray readSetupText(const OpenFolder &folder, qint64 bound, QString *why, bool *itsOwn)
{
    const QByteArray name = QByteArrayLiteral("Setup.xml");
    OpenFolder::beforeStep(name);
    const int fd = folder.isOpen() ? ::openat(folder.fd(), name.constData(),
                                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                                   : -1;
    const int error = folder.isOpen() ? errno : folder.error();
    *itsOwn = false;
    if (fd < 0) {
        *itsOwn = error == ENOENT;
        *why = error == ENOENT ? QStringLiteral("the package has no Setup.xml")
               : error == ELOOP
                   ? QStringLiteral("its Setup.xml is not a regular file: it is a link")
                   : QStringLiteral("its Setup.xml cannot be read: %1").arg(FileWords::errorText(error));
        return QByteArray();
    }
    QByteArray text;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        *why = QStringLiteral("its Setup.xml cannot be read: %1").arg(FileWords::errorText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        // A folder of that name is one of the package's own entries.
        *itsOwn = S_ISDIR(st.st_mode);
        *why = QStringLiteral("its Setup.xml is not a regular file: it is %1").arg(FileWords::kindOf(st.st_mode));
    } else if (st.st_size > bound) {
        *why = QStringLiteral("its Setup.xml is too large to be a list of installers (%1 bytes, at most %2)")
                   .arg(st.st_size)
                   .arg(bound);
    } else {
        const int failed = PlainFile::readUpTo(fd, bound, &text);
        const qint64 got = text.size();
        *itsOwn = failed == 0;
        if (failed != 0) {
            *why = QStringLiteral("its Setup.xml cannot be read: %1").arg(FileWords::errorText(failed));
            text.clear();
        } else if (got > bound) {
            *why = QStringLiteral("its Setup.xml is too large to be a list of installers (more than %1 bytes)")
                       .arg(bound);
            text.clear();
        }
    }
    ::close(fd);
    return text;
}

} // namespace

bool DlgDownload::readSetupInfo(const OpenFolder &folder, QString folderPath, QVector<_SetupInfo *> &result,
                                QString *why)
{
    qDeleteAll(result);
    result.clear();
    if (!folderPath.endsWith(QLatin1Char('/')))
        folderPath += QLatin1Char('/');
    bool itsOwn = false;
    const QByteArray text = readSetupText(folder, kLargestSetupInfo, why, &itsOwn);
    if (!why->isEmpty())
        return itsOwn;
    *why = QStringLiteral("its Setup.xml lists no installer");
    if (text.isEmpty())
        return true;

    CXML_Element *root = CXML_Element::Parse(text.constData(), size_t(text.size()));
    // A document that does not parse lists no installer.
    if (!root)
        return true;
    const unsigned count = root->CountChildren();
    for (unsigned i = 0; i < count; ++i) {
        CXML_Element *child = root->GetElement(i);
        if (!child || !(child->GetTagName() == "file"))
            continue;
        auto *info = new _SetupInfo;
        QString name;
        for (int a = 0; a < child->CountAttrs(); ++a) {
            COB_ByteString space;
            COB_ByteString attr;
            COB_WideString value;
            child->GetAttrByIndex(a, space, attr, value);
            if (attr == "name")
                name = Comm::ws2qs(value);
            else if (attr == "parameter")
                info->parameter = Comm::ws2qs(value);
            else if (attr == "iscommon")
                info->iscommon = Comm::ws2qs(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        }
        info->name = folderPath + name;
        result.append(info);
    }
    delete root;
    if (!result.isEmpty())
        why->clear();
    return true;
}
