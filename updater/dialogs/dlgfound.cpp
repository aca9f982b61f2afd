/*
 * Lists the selected modules in a three-column tree (name, size, progress) and drives their
 * download and install through the module manager. The constructor wires the manager's progress
 * and install signals, then InitDialog fills the rows through OnDownloadQueryResult or starts a
 * query. m_nDownloadState steers the one button: 1 offers Download, 2 offers Pause, 3 offers
 * Continue, 4 offers OK, which rejects. Rows are found by a module's whole title through
 * m_mapNameItems, m_mapProgressItems and m_mapModules, and by module pointer through
 * m_moduleProgressItems. Cancel, closing and Escape ask first while work remains, then pause or
 * stop the transfer through OnExit.
 */
#include "dlgfound.h"

#include "ui_dlgfound.h"

#include "CAppearanceObserver.h"
#include "CReaderModuleManager.h"
#include "CSetup_CommandLine.h"
#include "DownloadWindow.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QStandardItemModel>

dlgfound::dlgfound(std::string updaterType, bool, bool, bool autoDownload, bool, CReaderModuleManager *manager,
                   QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_dlgfound)
{
    ui->setupUi(this);
    setWindowTitle(tr("Download and Install"));
    setWindowFlags(Qt::WindowFlags());

    // Without a manager from the caller, the dialog makes one for the updater type and owns it in
    // m_ownManager; every later call goes through m_pModuleManager either way.
    m_pModuleManager = manager;
    if (!m_pModuleManager) {
        m_ownManager.reset(new CReaderModuleManager(QString::fromStdString(updaterType), nullptr));
        m_pModuleManager = m_ownManager.get();
    }

    ui->txt_desc->setReadOnly(true);
    ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->treeView->setAccessibleDescription(QObject::tr("table"));
    setTitleImage(false);

    m_bAutoDownload = autoDownload;
    m_strUpdaterType = updaterType;
    m_bRepeatRequest = false;

    // Empty when there is no app or no command line, so the label then reads just the prefix.
    const std::string version =
        theApp && theApp->GetCommandLine() ? theApp->GetCommandLine()->GetReaderVersion() : std::string();
    ui->lbl_version->setText(tr("Version: ") + ShownText::line(version));

    connect(ui->btn_close, &QPushButton::clicked, this, &dlgfound::OnCancel);
    connect(ui->btn_download, &QPushButton::clicked, this, &dlgfound::downloadInstall);
    connect(ui->treeView, &QTreeView::clicked, this, &dlgfound::OnTreeViewClicked);
    connect(m_pModuleManager, &CReaderModuleManager::sSendDownloadProgress, this, &dlgfound::showDownloadProgress);
    connect(m_pModuleManager, &CReaderModuleManager::sSendInstallProgress, this, &dlgfound::showInstallProgress);
    connect(m_pModuleManager, &CReaderModuleManager::sSendInstallPkg, this, &dlgfound::startInstallPkg);

    auto *appearance = new CAppearanceObserver(this);
    // The current appearance is applied once before connecting, so the first paint already
    // matches; later switches arrive through the signal.
    OnAppearanceSetting(appearance->isDarkMode());
    connect(appearance, &CAppearanceObserver::signal_appearanceChanged, this, &dlgfound::OnAppearanceSetting);

    // Last, because InitDialog may start a download whose signals need the connections above.
    InitDialog();
}

dlgfound::~dlgfound()
{
    // The manager outlives the window; nothing of it may call back into a dialog that is gone.
    if (m_pModuleManager)
        m_pModuleManager->disconnect(this);
    delete ui;
}

void dlgfound::InitDialog()
{
    m_pModel = new QStandardItemModel(ui->treeView);
    ui->treeView->setModel(m_pModel);
    m_pModel->setHorizontalHeaderLabels({tr("Module Name"), tr("Size"), tr("Progress")});
    setColumnWidths();

    // Kinds "0" and "2" both count as fresh in OnDownloadQueryResult, which stops any transfer,
    // re-initialises the selection and sets state 1. A query starts only when nothing is selected
    // yet.
    if (m_strUpdaterType == "Update List") {
        OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("0"));
    } else if (m_strUpdaterType == "Auto Updater") {
        OnDownloadQueryResult(QStringLiteral("1"), QStringLiteral("2"));
    } else if (m_pModuleManager->CountSelModules() < 1) {
        ui->btn_download->setEnabled(false);
        QueryUpdate();
    }
    // OnDownload acts only on states 1 to 4, so whatever state the branches above left decides
    // whether a download starts here.
    OnDownload();
}

void dlgfound::QueryUpdate()
{
    // The query is asynchronous: it runs on this thread's event loop, where the
    // manager lives, and nobody waits for it.
    m_pModuleManager->QueryModuleInfo(nullptr, false);
}

void dlgfound::setColumnWidths()
{
    ui->treeView->setColumnWidth(0, 220);
    ui->treeView->setColumnWidth(1, 130);
}

void dlgfound::OnDownloadQueryResult(const QString &result, const QString &kind)
{
    // Only kind "1" adds rows without stopping, re-initialising or resetting the state.
    const bool fresh = kind != QLatin1String("1");
    if (m_pModuleManager && fresh)
        m_pModuleManager->stopDownload();
    // An empty result adds no rows and ends the transfer through OnExit.
    if (result.isEmpty()) {
        OnExit();
        return;
    }
    if (fresh) {
        m_pModuleManager->InitSelModuleInfo();
        m_nDownloadState = 1;
        ui->btn_download->setText(tr("Download"));
    }

    // In a forced upgrade only modules flagged forcedUpgrade get a row.
    const bool forcedOnly = theApp && theApp->IsForcedUpgrade();
    for (int i = 0; i < m_pModuleManager->CountSelModules(); ++i) {
        MODULEINFO *module = m_pModuleManager->GetSelModule(i);
        // A null entry ends the listing, so modules after it get no row.
        if (!module)
            return;
        if (forcedOnly && !module->forcedUpgrade)
            continue;
        if (CanFindAppointItem(module))
            continue;
        if (fresh)
            ui->btn_download->setEnabled(true);
        // Each listed module overwrites the box, so it ends up showing the last one's description.
        ui->txt_desc->setText(ShownText::text(module->description));

        const int row = m_pModel->rowCount();
        // The maps and the progress signals know a module by its whole title; the row shows its start.
        const QString title = QString::fromStdString(module->title);
        auto *name = new QStandardItem(ShownText::line(title));
        QString sizeText = QString::fromStdString(module->size);
        // For example "3145728B" becomes 3145728 bytes, times 1/1024 twice gives "3.00MB"; text
        // that is no number reads as 0 and shows "0.00MB".
        sizeText.remove(QLatin1Char('B'));
        // 64 bits: packages past 2 GiB are real, and a 32-bit read would show them as nothing.
        const qint64 bytes = sizeText.toLongLong(nullptr, 10);
        auto *size = new QStandardItem(tr("%1MB").arg(double(bytes) * 0.0009765625 * 0.0009765625, 0, 'f', 2));
        auto *progress = new QStandardItem(tr("Waiting"));
        m_pModel->setItem(row, 0, name);
        m_pModel->setItem(row, 1, size);
        m_pModel->setItem(row, 2, progress);
        m_mapNameItems.insert(title, name);
        m_mapProgressItems.insert(title, progress);
        m_mapModules.insert(title, module);
        m_moduleProgressItems.insert(module, progress);
        setColumnWidths();

        // A module listed after the round finished (state 4) re-arms the button to state 1, and
        // OnDownload starts downloading at once.
        if (!kind.isEmpty() && m_nDownloadState == 4) {
            ui->btn_download->setEnabled(true);
            m_nDownloadState = 1;
            ui->btn_download->setText(tr("Download"));
            OnDownload();
        }
    }
    // With auto-download a fresh list starts here, moving the state from 1 to 2.
    if (fresh && m_bAutoDownload)
        OnDownload();
}

QStandardItem *dlgfound::progressCell(const MODULEINFO *module) const
{
    // Keyed by pointer, so two modules with one title keep separate cells; a null or unlisted
    // module gives null.
    return module ? m_moduleProgressItems.value(module, nullptr) : nullptr;
}

// An empty text means a finished row, since showInstallProgress clears the text when it sets the
// result icon.
bool dlgfound::isInstallingOrDone(const QString &progressText) const
{
    // Compared with the very prefix the install texts are written with, so a
    // translation that words "Install" differently on its own still matches.
    return progressText.isEmpty() || progressText.startsWith(tr("Install "));
}

void dlgfound::OnDownload()
{
    switch (m_nDownloadState) {
    case 1:
        m_nDownloadState = 2;
        ui->btn_download->setText(tr("Pause"));
        m_pModuleManager->startDownload();
        DownloadModule(nullptr);
        break;
    case 2: {
        m_nDownloadState = 3;
        ui->btn_download->setText(tr("Continue"));
        // The state goes to 3 in any case, but only a module still downloading is marked and
        // paused; an install under way is left alone.
        QStandardItem *cell = progressCell(m_pModuleManager->GetCurDownloadModule());
        if (cell && !isInstallingOrDone(cell->text())) {
            cell->setText(tr("Suspended"));
            m_pModuleManager->OnDownloadPause();
        }
        break;
    }
    case 3: {
        m_nDownloadState = 2;
        // The state returns to 2 in any case; the button text and the cell change only when a
        // download is actually resumed.
        QStandardItem *cell = progressCell(m_pModuleManager->GetCurDownloadModule());
        if (cell && !isInstallingOrDone(cell->text())) {
            ui->btn_download->setText(tr("Pause"));
            cell->setText(tr("Downloading"));
            m_pModuleManager->OnDownloadResume();
        }
        break;
    }
    case 4:
        reject();
        break;
    default:
        break;
    }
}

void dlgfound::downloadInstall()
{
    OnDownload();
}

void dlgfound::DownloadModule(MODULEINFO *after)
{
    MODULEINFO *next = m_pModuleManager->GetNextSelModule(after);
    // With no rows or no module after `after`, the round is over: OK rejects the dialog and Close
    // is disabled.
    if (m_pModel->rowCount() > 0 && next) {
        if (QStandardItem *cell = progressCell(next))
            cell->setText(tr("Downloading"));
        m_pModuleManager->SetCurDownloadModuleInfo(next);
        m_pModuleManager->Download(next);
        return;
    }
    ui->btn_download->setText(tr("OK"));
    ui->btn_download->setEnabled(true);
    ui->btn_close->setEnabled(false);
    m_nDownloadState = 4;
}

void dlgfound::showDownloadProgress(QString title, double percent)
{
    // Titles this dialog did not list are ignored; the percent is truncated, so 42.7 shows as
    // "Download 42%".
    const auto found = m_mapProgressItems.constFind(title);
    if (found == m_mapProgressItems.constEnd() || !found.value())
        return;
    found.value()->setText(tr("Download ") + QString::number(int(percent)) + tr("%"));
    ui->btn_download->setEnabled(true);
}

void dlgfound::showInstallProgress(QString title, int percent)
{
    const auto found = m_mapProgressItems.constFind(title);
    if (found != m_mapProgressItems.constEnd() && found.value()) {
        QStandardItem *cell = found.value();
        cell->setText(tr("Install ") + QString::number(percent) + tr("%"));
        // -1 gets the warning icon and 100 the success icon; both clear the text so the row counts
        // as done, and the state returns to 2.
        if (percent == -1) {
            cell->setIcon(QIcon(QStringLiteral(":/res/popup_warning.png")));
            cell->setText(QString());
            m_nDownloadState = 2;
        } else if (percent == 100) {
            cell->setIcon(QIcon(QStringLiteral(":/res/popup_success.png")));
            cell->setText(QString());
            m_nDownloadState = 2;
        }
        // Disabled while installing, which also lets Cancel and closing quit without asking.
        ui->btn_download->setEnabled(false);
    }

    // While any row still shows text, work remains; once every row is empty the button stays
    // disabled and the close button reads "Close".
    for (QStandardItem *cell : qAsConst(m_mapProgressItems)) {
        if (cell && !cell->text().isEmpty())
            return;
    }
    ui->btn_download->setText(tr("Pause"));
    ui->btn_download->setEnabled(false);
    ui->btn_close->setText(tr("Close"));
}

// The end of the install round trip (see DlgDownload::onReadyToInstall): the
// package the manager's window announced goes back to it to be installed.
void dlgfound::startInstallPkg(QString packagePath)
{
    DownloadWindow *window = m_pModuleManager->GetDownloadWindow();
    if (!window)
        return;
    // The window is hidden before it installs the package.
    window->setVisible(false);
    window->installHasDownloadUpdates(packagePath);
}

void dlgfound::OnTreeViewClicked(QModelIndex index)
{
    // Only the name cell names a module; a size or progress text that happens to
    // equal a title must not pick that module.
    if (index.column() != 0)
        return;
    // The first title that shows as the clicked text: a row shows only the start of a long one.
    const QString text = index.data(Qt::DisplayRole).toString();
    for (auto it = m_mapNameItems.constBegin(); it != m_mapNameItems.constEnd(); ++it) {
        // The cut form is compared, so a title longer than a line still matches its row; titles
        // sharing that start pick the first in map order.
        if (!it.value() || ShownText::line(it.key()) != text)
            continue;
        if (MODULEINFO *module = m_mapModules.value(it.key(), nullptr))
            ui->txt_desc->setText(ShownText::text(module->description));
        return;
    }
}

bool dlgfound::confirmQuit()
{
    const QString product = QObject::tr("Orbel PDF Reader");
    return QMessageBox::information(
               this, product + tr(" Updater"),
               tr("%1 is downloading the latest %2 version now, are you sure you want to quit?").arg(product, product),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void dlgfound::quit()
{
    // Closing alone would leave the transfer running for a window that is gone.
    OnExit();
    reject();
}

void dlgfound::OnCancel()
{
    // A disabled download button is taken as nothing to lose, so no question is asked.
    if (!ui->btn_download->isEnabled() || confirmQuit())
        quit();
}

void dlgfound::closeEvent(QCloseEvent *event)
{
    if (!ui->btn_download->isEnabled() || confirmQuit())
        quit();
    else
        event->ignore();
}

void dlgfound::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Once nothing is left to download or install, asking whether to stop the
    // download would be a question about nothing.
    if (isWorkOver() || confirmQuit())
        quit();
    else
        event->ignore();
}

bool dlgfound::isWorkOver() const
{
    // Finished once the round reached state 4 or every progress cell is empty; with no rows at all
    // it is not over.
    if (m_nDownloadState == 4)
        return true;
    if (m_mapProgressItems.isEmpty())
        return false;
    for (const QStandardItem *cell : m_mapProgressItems) {
        if (cell && !cell->text().isEmpty())
            return false;
    }
    return true;
}

void dlgfound::OnExit()
{
    // The transfer is halted before the manager decides; if it does not stop, the transfer resumes
    // unless the user had paused it (state 3).
    m_pModuleManager->OnDownloadPause();
    if (m_pModuleManager->QueryStopDownload())
        m_pModuleManager->stopDownload();
    else if (m_nDownloadState != 3)
        m_pModuleManager->OnDownloadResume();
}

void dlgfound::OnAppearanceSetting(bool dark)
{
    setStyleSheet(dark ? QStringLiteral("color:rgb(222,222,222);") : QStringLiteral("color:rgb(26,26,26);"));
    setTitleImage(dark);
}

void dlgfound::setTitleImage(bool dark)
{
    // The Chinese title art is used only for a zh-CN package shown in Chinese; both images are
    // drawn at 319 by 48.
    const bool chinese = UpdaterApp::GetPackageType() == QLatin1String("zh-CN") && theApp
                         && theApp->GetUILanguage() == QLocale::Chinese;
    QString path;
    if (chinese)
        path = dark ? QStringLiteral(":/res/zh_cn/about-title-dark@2x.png") : QStringLiteral(":/res/zh_cn/about-title@2x.png");
    else
        path = dark ? QStringLiteral(":/res/about-title-dark@2x.png") : QStringLiteral(":/res/about-title@2x.png");
    ui->lbl_Img->setPixmap(QIcon(path).pixmap(319, 48));
}

bool dlgfound::CanFindAppointItem(MODULEINFO *module)
{
    if (!module)
        return false;
    const QString title = QString::fromStdString(module->title);
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        QStandardItem *name = m_pModel->item(row, 0);
        if (name && name->data(Qt::UserRole + 1).toString() == title)
            return true;
    }
    return false;
}

bool dlgfound::AddModuleToDownloadList(const std::string &name)
{
    MODULEINFO *found = nullptr;
    QString updaterTitle;
    // Keeps the first selected module with the name, and the title of the last updater module as
    // its row would show it.
    for (int i = 0; i < m_pModuleManager->CountSelModules(); ++i) {
        MODULEINFO *module = m_pModuleManager->GetSelModule(i);
        if (!module)
            continue;
        if (!found && module->name == name)
            found = module;
        if (module->module_type == "updater")
            updaterTitle = ShownText::line(module->title); // as its row shows it
    }
    bool updaterListed = false;
    // Compared with shown text, which is why updaterTitle is cut like a row's name.
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        QStandardItem *cell = m_pModel->item(row, 0);
        if (cell && cell->text() == updaterTitle)
            updaterListed = true;
    }
    if (!found)
        return false;
    // Returns true only when the module is newly checked and added to the selection; an already
    // checked one sets m_bRepeatRequest, and an updater whose row is listed is refused.
    if (updaterListed && found->module_type == "updater")
        return false;
    if (found->bChecked) {
        m_bRepeatRequest = true;
        return false;
    }
    found->bChecked = true;
    m_pModuleManager->AddSelModule(found);
    return true;
}
