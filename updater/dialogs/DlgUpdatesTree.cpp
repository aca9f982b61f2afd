/*
 * Shows the modules the manager has found in a tree of checkable rows: reader updates under one
 * group, add-ons under another, and OCR modules in a group nested among the add-ons, each row with
 * its size in MB. Each row's item is paired with its module in m_moduleRows. OnOK walks that list
 * and hands the checked modules to the manager through "Update List". The other ways out (Cancel,
 * closing, Escape, the reminder choices and skipping) ask first while m_bAskBeforeClose is set.
 * When the updater runs as "Auto Updater", the reminder combo writes when to remind next, or
 * rejects every module. An appearance observer keeps the text colour and logo in step with dark
 * mode.
 */
#include "DlgUpdatesTree.h"

#include "CAppearanceObserver.h"
#include "CReaderModuleManager.h"
#include "CRegister.h"
#include "CSetup_CommandLine.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include "ui_DlgUpdatesTree.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// Modules of type "service" or "basic" go under Add-ons; "updater" modules go under the reader
// group, and other types get no row.
bool isAddon(const MODULEINFO *module)
{
    return module->module_type == "service" || module->module_type == "basic";
}

// "5767168B" shows as "5.50MB"; a size that does not parse shows as 0.
QString sizeText(const std::string &size)
{
    bool ok = false;
    // Every 'B' is removed, not only a trailing one, so any other letter left makes the parse
    // fail: "512KB" keeps its "K" and shows as "0.00MB".
    const qlonglong bytes = QString::fromStdString(size).remove(QLatin1Char('B')).toLongLong(&ok, 10);
    const double megabytes = (ok ? double(bytes) : 0.0) / 1024 / 1024;
    return DlgUpdatesTree::tr("%1MB").arg(megabytes, 0, 'f', 2);
}

} // namespace

DlgUpdatesTree::DlgUpdatesTree(CReaderModuleManager *manager, UpdaterApp *app, QWidget *parent)
    : QDialog(parent)
    , m_pModuleManager(manager)
    , m_pUpdaterApp(app)
    , ui(new Ui_DlgUpdatesTree)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Widget);

    ui->textEdit->setReadOnly(true);
    ui->treeView_4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The skip button stays hidden, so OnSkip is connected but has no visible button to reach it.
    ui->btn_skip->setVisible(false);
    // Light colours first; once the observer exists, the real mode replaces them.
    OnAppearanceSetting(false);

    const CSetup_CommandLine *commandLine = theApp ? theApp->GetCommandLine() : nullptr;
    ui->label_version->setText(tr("Version: ")
                               + ShownText::line(commandLine ? commandLine->GetReaderVersion() : std::string()));
    ui->label_available_updates->setText(tr("Available Updates"));
    ui->button_download->setText(tr("Download and Install"));
    setWindowTitle(ui->button_download->text());
    ui->button_cancel->setText(tr("Close"));

    // InitDialog sets these flags as it meets add-ons and reader updates, so they must be cleared
    // before it runs.
    m_bHasAddon = false;
    m_bHasReaderUpdate = false;
    InitDialog();

    connect(ui->button_download, SIGNAL(clicked()), this, SLOT(OnOK()));
    connect(ui->btn_skip, SIGNAL(clicked()), this, SLOT(OnSkip()));
    connect(ui->button_cancel, SIGNAL(clicked()), this, SLOT(OnCancel()));
    connect(ui->treeView_4, SIGNAL(clicked(QModelIndex)), this, SLOT(OnTreeViewClicked(QModelIndex)));
    ui->treeView_4->setAccessibleDescription(QObject::tr("table"));

    // The observer is parented to the dialog and goes away with it.
    CAppearanceObserver *observer = new CAppearanceObserver(this);
    OnAppearanceSetting(observer->isDarkMode());
    connect(observer, SIGNAL(signal_appearanceChanged(bool)), this, SLOT(OnAppearanceSetting(bool)));
}

DlgUpdatesTree::~DlgUpdatesTree()
{
    delete ui;
    // Group rows that never joined the tree have no owner but the dialog.
    for (QStandardItem *group : {m_pOcrItem, m_pAddonItem, m_pRootItem}) {
        // A group still in the model belongs to the model, and the OCR group nested in Add-ons has
        // a parent. Only groups that never joined are freed here: all three when no module was
        // listed, or OCR when no OCR module came.
        if (group && !group->model() && !group->parent())
            delete group;
    }
}

void DlgUpdatesTree::InitDialog()
{
    ui->treeView_4->header()->hide();
    ui->treeView_4->header()->setStretchLastSection(true);

    const CSetup_CommandLine *commandLine = theApp ? theApp->GetCommandLine() : nullptr;
    // Only the automatic updater offers the reminder combo; a manual check hides it.
    if (commandLine && commandLine->GetUpdaterType() == "Auto Updater") {
        ui->combo_remind->addItem(tr("Remind Me Later"));
        ui->combo_remind->addItem(tr("After one hour"));
        ui->combo_remind->addItem(tr("After six hours"));
        ui->combo_remind->addItem(tr("After one day"));
        ui->combo_remind->addItem(tr("Never remind me"));
        ui->button_cancel->setVisible(true);
        connect(ui->combo_remind, SIGNAL(textActivated(QString)), this, SLOT(OnComboxResolve(QString)));
    } else {
        ui->combo_remind->setVisible(false);
    }

    m_pModel = new QStandardItemModel(ui->treeView_4);
    m_pRootItem = new QStandardItem(tr("Orbel PDF Reader Updates"));
    m_pAddonItem = new QStandardItem(tr("Add-ons"));
    m_pAddonItem->setCheckable(true);
    m_pOcrItem = new QStandardItem(tr("OCR"));
    m_pOcrItem->setCheckable(true);

    // The download button starts disabled however many modules are listed.
    ui->button_download->setEnabled(false);
    ui->treeView_4->setModel(m_pModel);
    ui->treeView_4->setColumnWidth(0, 290);

    const int count = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    // With no modules the tree stays empty, and the destructor frees the three groups.
    if (count < 1)
        return;

    m_pModel->appendRow(m_pRootItem);
    m_pModel->appendRow(m_pAddonItem);
    ui->treeView_4->setColumnWidth(0, 290);

    // The rows join their groups once, in title order. Sorting after every row
    // costs quadratic time, and sorting a group already in the model leaves Qt's
    // row look-ups searching from stale positions (seconds when a large tree closes).
    QVector<QList<QStandardItem *>> readerRows;
    QVector<QList<QStandardItem *>> addonRows;
    QVector<QList<QStandardItem *>> ocrRows;
    for (int i = 0; i < count; ++i) {
        MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        if (!module)
            continue;
        if (isAddon(module)) {
            m_bHasAddon = true;
            // An add-on with no title still counts, so the Add-ons group can stay even when it has
            // no row under it.
            if (module->title.empty())
                continue;
            QVector<QList<QStandardItem *>> *rows = &addonRows;
            if (module->bOcrModule) {
                // The OCR group joins the add-on rows once, with the first OCR module, and is
                // sorted among them by its own text.
                if (!m_bOcrAdded) {
                    addonRows.append({m_pOcrItem});
                    m_bOcrAdded = true;
                }
                rows = &ocrRows;
            }
            rows->append(moduleRow(module));
        } else if (module->module_type == "updater") {
            m_bHasReaderUpdate = true;
            readerRows.append(moduleRow(module));
        }
    }
    // OCR rows are added to their group before that group's row is added to Add-ons, and each
    // group is sorted before it fills.
    appendSorted(m_pOcrItem, ocrRows);
    appendSorted(m_pAddonItem, addonRows);
    appendSorted(m_pRootItem, readerRows);
    m_pRootItem->setCheckable(true);
    if (!m_moduleRows.isEmpty()) {
        // An empty cell in column 1 of the first top-level row.
        m_pModel->setItem(0, 1, new QStandardItem(QString()));
        // The description of the module listed last.
        ui->textEdit->setText(ShownText::text(m_moduleRows.last().module->description));
    }

    // A removed row takes its items with it.
    if (!m_bHasReaderUpdate) {
        // Without a reader update only the reader group goes, and Add-ons stays even when empty.
        // When there are both kinds, both groups stay.
        m_pModel->removeRow(m_pRootItem->row());
        m_pRootItem = nullptr;
    } else if (!m_bHasAddon) {
        m_pModel->removeRow(m_pAddonItem->row());
        m_pAddonItem = nullptr;
        // The OCR group went with it only if it had joined; otherwise the dialog still owns it.
        if (m_bOcrAdded)
            m_pOcrItem = nullptr;
    }
    ui->treeView_4->expandAll();

    // itemChanged is connected only afterwards, so the check states set while the tree was built
    // never reach onItemChanged.
    rememberCheckStates(m_pModel->invisibleRootItem());
    connect(m_pModel, &QStandardItemModel::itemChanged, this, &DlgUpdatesTree::onItemChanged);
}

QList<QStandardItem *> DlgUpdatesTree::moduleRow(MODULEINFO *module)
{
    // Column 0 holds the checkable title and column 1 the size. m_moduleRows keeps the pairs in
    // the manager's order, and OnOK reads the check states from it.
    QStandardItem *item = new QStandardItem(ShownText::line(module->title));
    item->setCheckable(true);
    m_moduleRows.append({item, module});
    return {item, new QStandardItem(sizeText(module->size))};
}

void DlgUpdatesTree::appendSorted(QStandardItem *group, QVector<QList<QStandardItem *>> &rows)
{
    // By column 0, stable, as QStandardItem::sortChildren orders them.
    std::stable_sort(rows.begin(), rows.end(), [](const QList<QStandardItem *> &a, const QList<QStandardItem *> &b) {
        // These items are not in a model yet, so they compare by their display text. Being stable,
        // the sort keeps the manager's order among equal titles.
        return *a.first() < *b.first();
    });
    for (const QList<QStandardItem *> &row : qAsConst(rows))
        group->appendRow(row);
}

void DlgUpdatesTree::OnAppearanceSetting(bool isDarkMode)
{
    setStyleSheet(isDarkMode ? QStringLiteral("QDialog{color:rgb(222,222,222);}")
                             : QStringLiteral("QDialog{color:rgb(26,26,26);}"));
    // The localized logo needs both the zh-CN package and that UI language; otherwise the default
    // logo is shown.
    const bool chinese = UpdaterApp::GetPackageType() == QLatin1String("zh-CN") && theApp
                         && theApp->GetUILanguage() == 25;
    QString logo;
    if (chinese)
        logo = isDarkMode ? QStringLiteral(":/res/zh_cn/about-title-dark@2x.png")
                          : QStringLiteral(":/res/zh_cn/about-title@2x.png");
    else
        logo = isDarkMode ? QStringLiteral(":/res/about-title-dark@2x.png")
                          : QStringLiteral(":/res/about-title@2x.png");
    // The icon is drawn at 319×48, in its normal, unchecked state.
    ui->label_logo->setPixmap(QIcon(logo).pixmap(QSize(319, 48), QIcon::Normal, QIcon::Off));
}

void DlgUpdatesTree::OnOK()
{
    // The selection follows the titles' order, as the download works through it.
    QVector<ModuleRow> rows = m_moduleRows;
    // This sorts by the raw title, while the tree sorts by the shown text (ShownText::line).
    std::stable_sort(rows.begin(), rows.end(), [](const ModuleRow &a, const ModuleRow &b) {
        return QString::fromStdString(a.module->title) < QString::fromStdString(b.module->title);
    });
    for (const ModuleRow &row : qAsConst(rows)) {
        if (row.item->checkState() == Qt::Checked)
            AddModule(row.module);
    }
    // reject() only ends exec() once control returns to the event loop. The callback below
    // therefore runs while the dialog's exec() is still on the stack, with asking already turned
    // off.
    m_bClosed = true;
    reject();
    m_bAskBeforeClose = false;
    if (m_pModuleManager)
        m_pModuleManager->ModuleCallback("Update List", m_pModuleManager, true);
}

bool DlgUpdatesTree::askBeforeClose(const QString &text)
{
    return QMessageBox::information(this, QObject::tr("Orbel PDF Reader") + tr(" Updater"), text,
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void DlgUpdatesTree::OnCancel()
{
    // Answering No leaves the dialog open, its manager pointer kept.
    if (m_bAskBeforeClose && !askBeforeClose(tr("Are you sure you want to cancel the installation?")))
        return;
    reject();
    m_pModuleManager = nullptr;
    m_bClosed = true;
}

void DlgUpdatesTree::closeEvent(QCloseEvent *event)
{
    if (m_bAskBeforeClose && !askBeforeClose(tr("Are you sure you want to cancel the installation?"))) {
        // An ignored close event keeps the window open.
        event->ignore();
        return;
    }
    m_bClosed = true;
    reject();
    m_pModuleManager = nullptr;
    QDialog::closeEvent(event);
}

void DlgUpdatesTree::keyPressEvent(QKeyEvent *eve)
{
    // Keys other than Escape get Qt's default handling.
    if (eve->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(eve);
        return;
    }
    // Unlike Cancel, Escape leaves m_bClosed and the manager pointer as they are.
    if (m_bAskBeforeClose && !askBeforeClose(tr("Are you sure you want to cancel the installation?"))) {
        eve->ignore();
        return;
    }
    reject();
}

void DlgUpdatesTree::OnComboxResolve(QString qsStr)
{
    // The first entry is the combo's resting text; choosing it does nothing. The texts compared
    // here use the same tr() calls that filled the combo.
    if (qsStr == tr("Remind Me Later"))
        return;
    if (qsStr == tr("Never remind me")) {
        OnNotInstall();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime next;
    // For example, "After six hours" is now plus 21600 s, that is 6 × 3600.
    if (qsStr == tr("After one day"))
        next = now.addDays(1);
    else if (qsStr == tr("After one hour"))
        next = now.addSecs(3600);
    else if (qsStr == tr("After six hours"))
        next = now.addSecs(21600);
    // The next reminder time goes to the current user's updater key as LastDay, in Qt::TextDate
    // form.
    CRegister::regSetString(QStringLiteral("HKEY_CURRENT_USER\\") + QLatin1String(kUpdaterKey),
                            QStringLiteral("LastDay"), next.toString(Qt::TextDate));
    reject();
    m_bClosed = true;
}

void DlgUpdatesTree::OnNotInstall()
{
    if (!askBeforeClose(tr("Are you sure you want to cancel the installation? If you don't install it, the system "
                           "will skip this update until the next new version is detected."))) {
        // The combo goes back to its first entry and the dialog stays open.
        ui->combo_remind->setCurrentIndex(0);
        return;
    }
    const int count = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    // Every available module is rejected, not only the checked ones.
    for (int i = 0; i < count; ++i)
        m_vecModules.append(m_pModuleManager->GetAvailabletModule(i));
    if (m_pModuleManager)
        m_pModuleManager->WriteRejectAutoUpdateInfo(m_vecModules, true);
    reject();
    m_bClosed = true;
}

void DlgUpdatesTree::OnSkip()
{
    const int count = m_pModuleManager ? m_pModuleManager->CountAvailableModule() : 0;
    for (int i = 0; i < count; ++i) {
        const MODULEINFO *module = m_pModuleManager->GetAvailabletModule(i);
        // The loop stops at the first "updater" module marked as a major upgrade, and only that
        // module's version is recorded.
        if (!module || module->module_type != "updater" || !module->bMajorUpgrade)
            continue;
        CRegister::regSetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"),
                                QString::fromStdString(module->version));
        CRegister::regSetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"), 3);
        break;
    }
    reject();
    m_bClosed = true;
}
