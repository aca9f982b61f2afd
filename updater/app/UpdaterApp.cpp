#include "UpdaterApp.h"

#include "CReaderModuleManager.h"
#include "CRegister.h"
#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "Comm.h"
#include "ComponentInfo.h"
#include "DlgDownload.h"
#include "FileLock.h"
#include "SystemPaths.h"
#include "UpdateDialogs.h"
#include "UpdateListener.h"
#include "Waits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <vector>

UpdaterApp *theApp = nullptr;

namespace {

// This run's unpack folders, held until its next clearing or its end.
std::vector<std::unique_ptr<FileLock>> &heldUnpackFolders()
{
    static std::vector<std::unique_ptr<FileLock>> held;
    return held;
}

// What the log says of a named package the clearing kept: where it lies, and
// what the next run that does not name it does.
QString keptPackageText(const QString &package, const QString &root, bool rootIsLink)
{
    const QString real = QFileInfo(package).canonicalFilePath();
    if (rootIsLink) {
        return QStringLiteral("The package %1 is reached through the unpack folder %2, a link to %3, and lies in %4: "
                              "the link was kept because the command line names the package, but a run that does "
                              "not name it removes the link; move the package to another folder")
            .arg(package, root, QFileInfo(root).symLinkTarget(), real);
    }
    QString text = QStringLiteral("The package %1 lies in the unpack folder %2, which the updater empties at every "
                                  "run: it was kept because the command line names it, but a run that does not name "
                                  "it removes it; move it to another folder")
                       .arg(package, root);
    if (!real.isEmpty() && real != QDir::cleanPath(QFileInfo(package).absoluteFilePath()))
        text += QStringLiteral(" (it lies in %1)").arg(real);
    return text;
}

} // namespace

bool RunUpdaterFromService(QString text)
{
    qDebug().noquote() << "service hook (nothing to start on this platform):" << text;
    return true;
}

UpdaterApp::UpdaterApp(CSetup_CommandLine *commandLine, QObject *parent)
    : QObject(parent)
    , m_pCmdLine(commandLine)
    , m_pListener(new UpdateListener)
{
    if (m_pCmdLine && m_pCmdLine->IsRollBackRun())
        m_bRollBack = true;
}

UpdaterApp::~UpdaterApp()
{
    delete m_pModuleManager;
    delete m_pListener;
    if (m_pStateSocket) {
        m_pStateSocket->close();
        m_pStateSocket->deleteLater();
    }
}

void UpdaterApp::SetModuleManager(CReaderModuleManager *manager)
{
    if (manager == m_pModuleManager)
        return;
    delete m_pModuleManager;
    m_pModuleManager = manager;
}

void UpdaterApp::runUpdate(int language, int country)
{
    m_nLanguage = language;
    m_nCountry = country;
    m_pListener->startListener();
    runUpdateVisible(language, country);
}

void UpdaterApp::runUpdateVisible(int language, int country)
{
    m_nLanguage = language;
    m_nCountry = country;
    // Every road ends the process: no window stays open to end the event loop.
    m_bQuit = true;

    ClearUnpackFolders(NamedPackages());
    const QString unpackFolder = NewUnpackFolder();
    if (!QDir(unpackFolder).exists() && !QDir().mkpath(unpackFolder)) {
        qDebug().noquote() << "can not make path for uncompress the updater:" << unpackFolder;
        return;
    }

    m_pModuleManager = new CReaderModuleManager(QString::fromStdString(m_pCmdLine->GetUpdaterType()), this);
    m_pModuleManager->setLangParm(m_nLanguage, m_nCountry);

    const Road road = ChooseRoad(*m_pCmdLine);
    if (road != Road::ForcedHandOver) {
        m_strReaderVersion = m_pCmdLine->GetReaderVersion();
        m_strReaderPath = m_pCmdLine->GetReaderPath();
    }
    switch (road) {
    case Road::ForcedHandOver:
        runForcedUpdateHandOver();
        break;
    case Road::Checking:
        runChecking();
        break;
    case Road::Install:
        runInstall(unpackFolder);
        break;
    case Road::ComponentPack:
        runComponentPack();
        break;
    case Road::None:
        qDebug().noquote() << (m_pCmdLine->IsUpdater() ? "no updater type was given"
                                                       : "neither an update nor an installation was asked for");
        break;
    }
    // Nothing is unpacked after this: the run's folders are no longer in use.
    heldUnpackFolders().clear();
    removeUnusedUnpackFolder(unpackFolder);

    // The outermost dialog has returned: nothing of the manager is still running
    // a signal, so the run lets it go here, once.
    delete m_pModuleManager;
    m_pModuleManager = nullptr;
    m_bQuit = true;
}

UpdaterApp::Road UpdaterApp::ChooseRoad(const CSetup_CommandLine &commandLine)
{
    if (commandLine.IsInsForceUpdate())
        return Road::ForcedHandOver;
    if (commandLine.IsRun())
        return Road::Checking;
    if (!commandLine.IsUpdater())
        return commandLine.IsInsatll() ? Road::Install : Road::None;
    const std::string type = commandLine.GetUpdaterType();
    if (type == "Update List" || type == "Auto Updater")
        return Road::Checking;
    return type.empty() ? Road::None : Road::ComponentPack;
}

void UpdaterApp::removeUnusedUnpackFolder(const QString &unpackFolder)
{
    // Only the install road unpacks into the run's folder, and a package that
    // failed before its installers ran takes its own folder with it; the roads
    // that download unpack each package into a folder of their own (DlgDownload),
    // and the others unpack nothing. Whatever the road, a folder left empty goes:
    // a run that installed nothing leaves no trace of it. Folders that hold
    // anything stay.
    QDir().rmdir(unpackFolder);
    QDir().rmdir(QFileInfo(unpackFolder).path());
}

QString UpdaterApp::unpackRoot()
{
    return GetAppDateRootPath() + QStringLiteral("updater/uncompress");
}

QString UpdaterApp::unpackTurnFile()
{
    return GetAppDateRootPath() + QStringLiteral("updater/.uncompress.lock");
}

QString UpdaterApp::UnpackFolderLock(const QString &folder)
{
    // Held by the run that made the folder for as long as it may work there,
    // so that no other run's clearing takes the folder away.
    return folder + QStringLiteral("/.unpack.lock");
}

QStringList UpdaterApp::NamedPackages() const
{
    QStringList packages;
    if (m_pCmdLine) {
        for (const std::string &entry : m_pCmdLine->GetVecOzipPath()) {
            if (!entry.empty())
                packages << QString::fromStdString(entry);
        }
    }
    return packages;
}

QStringList UpdaterApp::unpackFoldersInUse(const QString &root)
{
    QStringList inUse;
    const QStringList names =
        QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = root + QLatin1Char('/') + name;
        if (FileLock::isHeld(UnpackFolderLock(folder)))
            inUse << folder;
    }
    return inUse;
}

void UpdaterApp::ClearUnpackFolders(const QStringList &named)
{
    // Whatever this run unpacked before has been installed or has failed by the
    // time it clears: only other runs' folders can still be in use.
    heldUnpackFolders().clear();
    const QString root = unpackRoot();
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists() && !rootInfo.isSymLink())
        return;
    // One run at a time clears or makes a folder: a folder another run has just
    // made is never taken between its making and its lock.
    FileLock turn(unpackTurnFile());
    // A turn that cannot be taken at all (no lock file can be made there) is no
    // reason not to clear.
    if (!turn.lock(Waits::ms(Waits::UnpackTurn)) && turn.heldElsewhere()) {
        const QString text = QStringLiteral("The unpack folder %1 was not emptied: another run of the updater kept "
                                            "it busy for too long")
                                 .arg(root);
        qDebug().noquote() << text;
        CUP_Log::PrintLog(text);
        return;
    }
    const QStringList inUse = unpackFoldersInUse(root);
    for (const QString &folder : inUse) {
        const QString text =
            QStringLiteral("The unpack folder %1 is in use by another run of the updater: it stays").arg(folder);
        qDebug().noquote() << text;
        CUP_Log::PrintLog(text);
    }
    // A package someone named is theirs wherever it lies, even among the
    // updater's own leftovers: it stays in place for the run that names it.
    const bool rootIsLink = rootInfo.isSymLink();
    for (const QString &package : Comm::deleteDirKeeping(root, named + inUse)) {
        if (!named.contains(package))
            continue;
        const QString text = keptPackageText(package, root, rootIsLink);
        qDebug().noquote() << text;
        CUP_Log::PrintLog(text);
    }
}

QString UpdaterApp::NewUnpackFolder()
{
    const QString root = unpackRoot();
    QDir().mkpath(QFileInfo(root).path());
    FileLock turn(unpackTurnFile());
    // Without the turn, only a clearing at this very moment can take the folder.
    if (!turn.lock(Waits::ms(Waits::UnpackTurn)) && turn.heldElsewhere())
        qDebug().noquote() << "another run of the updater keeps the unpack folders busy; going on";
    QDir().mkpath(root);
    // After the clearing, a folder of this second can only be one that leads to
    // a kept package or one another run works in: the next free second is taken
    // instead, never that one.
    for (qint64 second = QDateTime::currentSecsSinceEpoch();; ++second) {
        const QString name = QString::number(second);
        const QString folder = root + QLatin1Char('/') + name;
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
            continue;
        if (!QDir(root).mkdir(name)) {
            if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
                continue;
            return folder; // the caller cannot make it either, and says so
        }
        auto lock = std::make_unique<FileLock>(UnpackFolderLock(folder));
        if (lock->tryLock())
            heldUnpackFolders().push_back(std::move(lock));
        else
            qDebug().noquote() << "the unpack folder" << folder << "cannot be locked: another run may clear it";
        return folder;
    }
}

void UpdaterApp::runChecking()
{
    UpdateDialogs::current().execUpdateChecking(m_pModuleManager);
}

void UpdaterApp::runInstall(const QString &unpackFolder)
{
    std::unique_ptr<DlgDownload> window(new DlgDownload(nullptr));
    window->setUnattended(true);
    int number = 0;
    for (const std::string &entry : m_pCmdLine->GetVecOzipPath()) {
        if (entry.empty())
            continue;
        const QString package = QString::fromStdString(entry);
        // A folder of its own, so that no package's files mix with another's.
        const QString folder = unpackFolder + QStringLiteral("/%1").arg(++number);
        if (!QDir().mkpath(folder)) {
            qDebug().noquote() << "can not make path for uncompress the updater:" << folder;
            continue;
        }
        // The package has ended when its installers have all ended and the
        // outcome is known (100 or -1); only then is the next one unpacked.
        bool ended = false;
        int outcome = 0;
        QString reason;
        QEventLoop loop;
        const QMetaObject::Connection watch =
            connect(window.get(), &DlgDownload::SignalInstallProgress, &loop, [&](QString, int value) {
                if (value != 100 && value != -1)
                    return;
                ended = true;
                outcome = value;
                reason = window->failureReason();
                loop.quit();
            });
        qDebug().noquote() << "install package:" << package << "into" << folder;
        window->InstallOzip(package, folder, true, false);
        if (!ended)
            loop.exec();
        disconnect(watch);
        if (outcome == 100)
            qDebug().noquote() << "package installed:" << package;
        else if (reason.isEmpty())
            qDebug().noquote() << "package skipped:" << package;
        else
            qDebug().noquote() << "package skipped:" << package + QStringLiteral(": ") + reason;
    }
}

ComponentInfo UpdaterApp::GetComponentInfo() const
{
    ComponentInfo request;
    request.productName = QString::fromStdString(GetProductName());
    request.readerVersion = QString::fromStdString(m_pCmdLine->GetReaderVersion());
    request.componentList = QString::fromStdString(m_pCmdLine->GetUpdaterType());
    request.language = m_pModuleManager ? m_pModuleManager->GetLocalLangName() : QString();
    request.edition = QStringLiteral("Business");
    return request;
}

void UpdaterApp::runComponentPack()
{
    ComponentInfo request = GetComponentInfo();
    if (UpdateDialogs::current().execComponentFound(request) != 1)
        return;
    qDebug().noquote() << "need to download now...";

    // The query ends in one of three ways, or not at all: the wait ends on each.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool done = false;
    auto end = [&] {
        done = true;
        loop.quit();
    };
    connect(m_pModuleManager, &CReaderModuleManager::sQueryModuleInfoFinish, &loop, end);
    connect(m_pModuleManager, &CReaderModuleManager::sErrorFinish, &loop, end);
    connect(m_pModuleManager, &CReaderModuleManager::sErrorNetwork, &loop, end);
    timeout.start(Waits::ms(Waits::CheckTimeout));
    m_pModuleManager->QueryModuleInfo(nullptr, false);
    if (!done)
        loop.exec();
    disconnect(m_pModuleManager, nullptr, &loop, nullptr);

    auto warn = [] {
        QMessageBox::warning(nullptr, tr("Orbel Updater"),
                             tr("Unable to get this component pack. Please check if they are ready for this version."),
                             QMessageBox::Ok, QMessageBox::NoButton);
    };
    if (m_pModuleManager->CountAvailableModule() <= 0) {
        warn();
        return;
    }
    const QString list = request.componentList;
    if (!list.contains(QLatin1Char(','))) {
        m_pModuleManager->AddSelModule(list);
    } else {
        for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
            m_pModuleManager->AddSelModule(part);
    }
    if (m_pModuleManager->CountSelModules() <= 0) {
        warn();
        return;
    }
    m_pModuleManager->ModuleCallback("Update List", m_pModuleManager, true);
}

void UpdaterApp::runForcedUpdateHandOver()
{
    const QString appName =
        CRegister::regGetString(QStringLiteral("HKEY_LOCAL_MACHINE\\") + QStringLiteral("SOFTWARE\\Orbel Software\\Orbel PDF Reader")
                                    + QStringLiteral("\\InstallAppName"),
                                QStringLiteral("Orbel PDF Reader.app"));
    if (appName.isEmpty() || !QFileInfo::exists(SystemPaths::resolve(appName))) {
        qDebug().noquote() << QStringLiteral("qsAppName文件不存在");
        return;
    }

    auto quoted = [](const QString &value) { return QStringLiteral(" \"") + value + QLatin1Char('"'); };
    QString command = QStringLiteral(" -insForceUpdate");
    command += QStringLiteral(" -SessionID") + quoted(QString::fromStdString(m_pCmdLine->GetSessionID()));
    command += QStringLiteral(" -readerpath") + quoted(QString::fromStdString(m_pCmdLine->GetReaderPath()));
    // The language goes as its decimal number, the form the command line reads back.
    command += QStringLiteral(" -readerlang") + quoted(QString::number(m_nLanguage));

    QString packages;
    QFile list(QStringLiteral("ForceUpdateList.txt"));
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine());
            qDebug().noquote() << line;
            packages += line;
        }
    } else {
        qDebug().noquote() << "Can't open the file!";
    }
    command += QStringLiteral(" -install -OzipPath") + quoted(packages);
    RunUpdaterFromService(QStringLiteral("||strTempUpdaterPath=") + QString() + QStringLiteral("||csCommandLine=")
                          + command);
}

void UpdaterApp::ShowDownloadDlg(std::string type, bool &flag, bool second, bool third, bool fourth,
                                 CReaderModuleManager *manager)
{
    UpdateDialogs::current().execFound(type, flag, second, third, fourth, manager);
}

bool UpdaterApp::RunCommandLine(std::string, bool &)
{
    return true;
}
