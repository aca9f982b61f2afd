#pragma once

#include "COB_Ozip.h"
#include "DownloadWindow.h"
#include "InstallerStage.h"
#include "MadeFolder.h"
#include "ModuleInfo.h"
#include "SetupInfo.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <QVector>

class OpenFolder;
class OzipUnpacker;
class QHttpDownLoadS;
class QTimer;
class Ui_DlgDownload;

// Downloads the selected modules one after another and installs each package:
// unpacks it, asks the user to close the reader when the module needs that, runs
// the installers its "Setup.xml" lists through the system Installer one after
// another, and confirms the installation from the install history. Every module
// ends with an install progress of 100 or -1, and the sequence then moves on.
class DlgDownload : public QMainWindow, public DownloadWindow
{
    Q_OBJECT
public:
    explicit DlgDownload(QWidget *parent = nullptr);
    ~DlgDownload() override;

    // Makes every module manager's window a DlgDownload; start-up calls it once.
    static void registerAsDownloadWindow();

    void setSelectUpdates(QVector<MODULEINFO *> modules) override;
    void showMinimizedAndHide() override;
    void startShowDownload() override;
    void pauseDown() override;
    void new_continue_download() override;
    void setVisible(bool visible) override;
    void dispose() override;

    bool copyJSPlugin();
    // Starts unpacking the package into the folder (a folder of its own) off the
    // window's thread; the installation goes on when the unpack has ended. A
    // failed unpack removes the folder, logs why and fails the module. The
    // package is the caller's: it stays, whatever becomes of it.
    // A folder this run made and holds (UpdaterApp::HeldUnpackFolder) is
    // reached through the descriptor it was opened with, never by its path.
    void InstallOzip(QString packagePath, QString folder, bool checkReader, bool askUser);
    // The same into a folder made and held open: unpacking, reading its
    // Setup.xml, handing its installers over and removing it after a failure
    // all go through it.
    void InstallOzip(const QString &packagePath, const MadeFolder &folder, bool checkReader, bool askUser);
    // Nobody is there to answer a message box (packages installed from the
    // command line): failures are logged instead of shown.
    void setUnattended(bool unattended) { m_bUnattended = unattended; }
    // Why the current module (or the package InstallOzip was last given) failed,
    // in the words of the log; empty while it has not failed.
    QString failureReason() const { return m_strFailure; }
    void ParseSetupInfo(QString folder, QVector<_SetupInfo *> &result);
    bool IsCorvidRun();
    int installUpdates(QString installerPath, bool unused);

    // The file name a module's package is stored under in the download folder.
    static QString DownloadFileName(const MODULEINFO &module);
    // The size a module announces in bytes; 0 when its text holds no number.
    static qint64 ExpectedSize(const MODULEINFO &module);
    // Where a module's package is fetched from: a web url as it came; a plain path
    // (a package on a share, as internal runs name them) as that file. Empty for
    // an address that is not fetched, and `refusal` (when given) says why.
    static QUrl DownloadUrl(const MODULEINFO &module, QString *refusal = nullptr);
    // The longest address a package is fetched from, in bytes; far more than
    // any server takes in its request line.
    static constexpr int kLongestUrl = 64 * 1024;
    // The largest Setup.xml read, in bytes: a list of a few installers takes a
    // few hundred, and a package's few bytes may unpack into gigabytes.
    static constexpr qint64 kLargestSetupInfo = 1024 * 1024;

signals:
    void SignalCurrentProgress(QString title, double percent);
    void SignalInstallProgress(QString title, int value);
    void SignalStartInstall(QString packagePath);
    void SignalSetCurrentDownloadModule(QString name);

public slots:
    void downloadUpates(int work);
    void continueDownload();
    void errorfinish(QString filePath);
    void cancel() override;
    void updateProgress(qlonglong receiveSize, qlonglong totalSize);
    void installHasDownloadUpdates(QString tempName) override;
    void oneDownloadFinish(QString filePath);

private slots:
    void onReadyToInstall();
    void onInstallerToFront();

private:
    // The current module failed: -1, and the next one.
    void failModule();
    // Keeps the first reason the current module fails for, and logs it unless
    // the caller's own log line has said it already.
    void noteFailure(const QString &reason, bool log = true);
    // The same, and the module fails.
    void failModule(const QString &reason, bool log = true);
    // Whether a package lies in the download folder, the only place the window
    // removes a package from.
    static bool isDownloaded(const QString &packagePath);
    // SilentInstall/JavaScripts in the data folder, the updater's own: made
    // private, or taken private, as updater/ is; never a link in its place.
    static MadeFolder ownScriptsFolder(QString *why);
    // The current module's download failed; a full disk is named to the user.
    void downloadFailed();
    // Shows a warning box unless nobody is there to answer it; false when the
    // window went away while the box was open.
    bool warn(const QString &text);
    // InstallOzip, for a package named by whoever asked (downloaded false) or
    // downloaded by the window itself into its download folder.
    void installPackage(const QString &packagePath, const QString &folder, MadeFolder made, bool checkReader,
                        bool askUser, bool downloaded);
    // The installers a package folder's Setup.xml lists, read through the
    // folder as opened; empty, with why in words for the log, when there are none.
    // True when the package itself is to blame for none; false when the system
    // failed to read the list, or something else was put in its place.
    bool readSetupInfo(const OpenFolder &folder, QString folderPath, QVector<_SetupInfo *> &result, QString *why);
    // The unpack folder of the package at hand, opened: as it was made, or by
    // its path for a folder nobody holds open.
    OpenFolder openUnpackFolder() const;
    // Removes the unpack folder of the package at hand.
    void removeUnpackFolder();
    // Why an installer may not be handed over: it must be the regular file the
    // unpack wrote (same device and inode), this user's, reached through the
    // unpack folder without a link. Empty when it may, with *stage holding it
    // where the Installer is to be handed it (InstallerStage).
    QString installerNotAsWritten(const QString &installerPath, InstallerStage *stage) const;
    // The package at hand was refused for its own bytes (damaged, or holding what
    // cannot be installed): a download goes so that the next run fetches it
    // afresh; a package someone named stays, and the log says what they can do.
    void packageRefused(bool damaged);
    // The rest of InstallOzip, once the package is unpacked.
    void onUnpacked(int result, const QString &reason, bool noRoom, bool itsBytes);
    void startNextInstaller();
    void onInstallerFinished(const QString &handed, const QDateTime &started, int exitCode,
                             QProcess::ExitStatus status);
    void releasePendingInstallers();

    Ui_DlgDownload *ui;
    // Copies: the manager may drop its records (a new query) while the window
    // still works through the selection it was handed.
    QVector<MODULEINFO> m_vecSelected;
    QHttpDownLoadS *m_pDownloader = nullptr;
    std::string m_strCurModuleType;
    qint64 m_nResumePosition = 0;
    int m_nIndex = 0;
    QString m_strCurTitle;
    QString m_strCurName;
    QString m_strCurVersion;
    QTimer *m_pReadyTimer = nullptr;
    QTimer *m_pFrontTimer = nullptr;
    QString m_strReadyPath;
    QProcess *m_pInstaller = nullptr;
    // What the running Installer was handed, removed once it is done (kept if
    // the window goes first: the Installer goes on reading it); the installer
    // as the package holds it, which the log names; why the last one could not
    // be started.
    InstallerStage m_stage;
    QString m_strInstallerShown;
    QString m_strInstallerNotStarted;

    // The installers of the package being installed that have not run yet, and
    // whether one of those that ran failed.
    QVector<_SetupInfo *> m_vecPendingInstallers;
    bool m_bInstallFailed = false;
    bool m_bUnattended = false;
    QString m_strFailure;

    // The package being unpacked and what InstallOzip was asked to do after it.
    OzipUnpacker *m_pUnpacker = nullptr;
    QString m_strUnpackPackage;
    bool m_bUnpackDownloaded = false;
    QString m_strUnpackFolder;
    MadeFolder m_unpackFolder; // open when the folder is reached through it
    QHash<QString, COB_Ozip::WrittenFile> m_written;
    bool m_bCheckReader = false;
    bool m_bAskUser = false;
};
