/*
 * Shows the notice for a major upgrade and records the user's answer in the updater's registry
 * key. The constructor fills the title, text and button from the app's notice strings. The info
 * button records the answer, opens the upgrade page in the browser and accepts. Any other way of
 * closing counts as declined, and that is recorded when the dialog is destroyed. Either path
 * stores the version offered through writeRejectedVersion.
 */
#include "CDlg_MajorUpdate.h"

#include "ui_CDlg_MajorUpdate.h"

#include "CReaderModuleManager.h"
#include "CRegister.h"
#include "CSetup_CommandLine.h"
#include "MakerWebSite.h"
#include "ModuleInfo.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

namespace {

const char kRejectVersion[] = "UpdateRejectVersion";
// Registry value that counts how often the notice was declined; kAnswered marks it as answered.
const char kChecked[] = "MajorUpdateChecked";
// The count the update check takes for "answered".
const quint32 kAnswered = 3;

const char kChinaWebHost[] = "www.orbel-software-cn.example";

} // namespace

CDlg_MajorUpdate::CDlg_MajorUpdate(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_CDlg_MajorUpdate)
    , m_pApp(theApp)
{
    ui->setupUi(this);
    // CustomizeWindowHint makes the explicit hints take effect, so clearing the maximize hint
    // removes that button.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMaximizeButtonHint);

    // Replaced as text: a translated title may hold any other '%'.
    ui->lb_title->setText(ui->lb_title->text().replace(QLatin1String("%s"),
                                                       QString::fromStdString(UpdaterApp::GetProductName())));
    // Each notice string from the app replaces the default text only when it is non-empty.
    if (m_pApp) {
        if (!m_pApp->GetNoticeTitle().isEmpty())
            ui->lb_title->setText(ShownText::line(m_pApp->GetNoticeTitle()));
        if (!m_pApp->GetNoticeContent().isEmpty())
            ui->lb_des->setText(ShownText::text(m_pApp->GetNoticeContent()));
        if (!m_pApp->GetNoticeButton().isEmpty())
            ui->btn_info->setText(ShownText::line(m_pApp->GetNoticeButton()));
    }
}

CDlg_MajorUpdate::~CDlg_MajorUpdate()
{
    delete ui;
    // m_bAnswered is set only by the info button, so any other close falls through and counts as
    // declined.
    if (m_bAnswered)
        return;
    writeRejectedVersion();
    const quint32 count = CRegister::regGetDword(QLatin1String(kUpdaterKey), QLatin1String(kChecked));
    // The count cycles: 0 becomes 1, 2 becomes 3, and 3 or more wraps back to 1.
    CRegister::regSetDword(QLatin1String(kUpdaterKey), QLatin1String(kChecked), count < kAnswered ? count + 1 : 1);
}

QString CDlg_MajorUpdate::upgradeLink(const QString &packageType, const QString &language,
                                      const QString &readerVersion)
{
    const QString host = QLatin1String(packageType == QLatin1String("zh-CN") ? kChinaWebHost : kWebHost);
    const int lastDot = readerVersion.lastIndexOf(QLatin1Char('.'));
    // Drops the last dotted part, so "12.1.3" gives "12.1"; a version with no dot is used whole.
    const QString version = lastDot < 0 ? readerVersion : readerVersion.left(lastDot);
    // One arg() call fills every value at once, each encoded for the query, so
    // that no value is read as a placeholder or splits the query.
    return (QStringLiteral("https://") + host
            + QStringLiteral("/go.php?do=redirect&title=%1&product=%2&language=%3&version=%4&edition=%5"))
        .arg(percentEncoded(QStringLiteral("corvid4mac-upgrade")), percentEncoded(QStringLiteral("Orbel CorvidPDF for mac")),
             percentEncoded(language), percentEncoded(version), percentEncoded(QStringLiteral("Business")));
}

void CDlg_MajorUpdate::on_btn_info_clicked()
{
    // Set first so the destructor does not also count this close as declined.
    m_bAnswered = true;
    // The count is set to kAnswered only when a major-upgrade version was actually stored.
    if (writeRejectedVersion())
        CRegister::regSetDword(QLatin1String(kUpdaterKey), QLatin1String(kChecked), kAnswered);

    QString language = QStringLiteral("en-US");
    QString version;
    if (m_pApp) {
        language = QString::fromStdString(m_pApp->GetLang());
        if (m_pApp->GetCommandLine())
            version = QString::fromStdString(m_pApp->GetCommandLine()->GetReaderVersion());
    }
    const QString link = upgradeLink(UpdaterApp::GetPackageType(), language, version);
    qDebug().noquote() << "url: " + link;
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
    accept();
}

void CDlg_MajorUpdate::on_pushButton_2_clicked()
{
    reject();
}

bool CDlg_MajorUpdate::writeRejectedVersion()
{
    // Stores the version of the first selected "updater" module flagged as a major upgrade;
    // returns false when there is no manager or no such module.
    CReaderModuleManager *manager = m_pApp ? m_pApp->GetModuleManager() : nullptr;
    if (!manager)
        return false;
    for (int i = 0; i < manager->CountSelModules(); ++i) {
        const MODULEINFO *module = manager->GetSelModule(i);
        if (module && module->module_type == "updater" && module->bMajorUpgrade) {
            CRegister::regSetString(QLatin1String(kUpdaterKey), QLatin1String(kRejectVersion),
                                    QString::fromStdString(module->version));
            return true;
        }
    }
    return false;
}
