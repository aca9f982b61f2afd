// UpdaterApp's probes of the machine: data folders, package type, language code,
// versions, the reader's window and the hardware addresses.

#include "UpdaterApp.h"

#include "CRegister.h"
#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "LocaleInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>
#include <QWidget>

// Derives the updater's folder paths and the facts it reports about the machine and the reader.
// Every folder path builds on this root, whose "Classic" or "Continuous" layout follows
// CheckIsContinue, so the download folder, the reply file, the product folder and the unpack paths
// all move together. The static probes read no member, while GetLang and GetBigVersioin read
// members and so need a constructed UpdaterApp whose command line is set.
QString UpdaterApp::GetAppDateRootPath()
{
    const QString layout = CheckIsContinue() ? QStringLiteral("Continuous") : QStringLiteral("Classic");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orbel Software/%1/").arg(layout);
}

QString UpdaterApp::DownloadFolder()
{
    return GetAppDateRootPath() + QStringLiteral("updater");
}

QString UpdaterApp::ReplyFile()
{
    return DownloadFolder() + QStringLiteral("/update_tmpfile.xml");
}

bool UpdaterApp::IsOwnDownloadName(const QString &name)
{
    // Only the last name of each own path is compared, ignoring case: "UPDATE_TMPFILE.XML",
    // "Uncompress" and ".uncompress.lock" all count as the updater's own.
    for (const QString &own : {ReplyFile(), UnpackRoot(), unpackTurnFile()}) {
        if (name.compare(QFileInfo(own).fileName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString UpdaterApp::GetAppDatePath()
{
    return GetAppDateRootPath() + QString::fromStdString(GetProductName()) + QLatin1Char('/');
}

QString UpdaterApp::GetPackageType()
{
    // Drops the last six characters, so ".../X.app/Contents/MacOS" becomes ".../X.app/Contents".
    const QString bundle = QCoreApplication::applicationDirPath().chopped(6);
    QFile file(bundle + QStringLiteral("/Resources") + QStringLiteral("/packagetype.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Falls back to a Resources folder three levels above the bundle's Contents folder.
        file.setFileName(bundle + QStringLiteral("/../../../Resources") + QStringLiteral("/packagetype.xml"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
    }
    QDomDocument doc;
    if (!doc.setContent(&file)) {
        file.close();
        return QString();
    }
    file.close();
    const QDomElement root = doc.documentElement();
    // A missing file, unreadable XML or an absent "name" attribute all give an empty type.
    return root.isNull() ? QString() : root.attribute(QStringLiteral("name"));
}

QPoint UpdaterApp::GetMainAppCenterPos()
{
    const QString plist = QString::fromStdString(GetCurrentUserPlist());
    const QPoint position =
        CRegister::regGetVariant(QStringLiteral("Window Position"), QPoint(0, 0), plist, QString(), QString()).toPoint();
    const QSize size =
        CRegister::regGetVariant(QStringLiteral("Window Size"), QSize(-1, -1), plist, QString(), QString()).toSize();
    CUP_Log::PrintLog(QStringLiteral("UpdaterApp::GetMainAppCenterPos()---position:(%1,%2), size:(%3,%4)")
                          .arg(position.x())
                          .arg(position.y())
                          .arg(size.width())
                          .arg(size.height()));
    const QPoint centre = QRect(position, size).center();
    CUP_Log::PrintLog(
        QStringLiteral("UpdaterApp::GetMainAppCenterPos()---centerPos:(%1,%2)").arg(centre.x()).arg(centre.y()));
    // A position still at its (0,0) default, or a centre at the origin, means no usable saved
    // window; without a primary screen, the computed centre is returned anyway.
    if (centre == QPoint(0, 0) || position == QPoint(0, 0)) {
        // The default screen: the primary one.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry().center();
    }
    return centre;
}

std::string UpdaterApp::GetProductName()
{
    return "Orbel PDF Reader";
}

std::string UpdaterApp::GetCurrentUserPlist()
{
    // The console user is the user running the updater, and its home is $HOME.
    const QString path = QDir::homePath()
                         + QStringLiteral("/Library/Preferences/com.orbel-software.%1.plist")
                               .arg(QStringLiteral("Orbel.PDF.Reader"));
    CUP_Log::PrintLog(QStringLiteral("plist path: ") + path);
    return path.toStdString();
}

void UpdaterApp::ResetPostion(QRect rect, QWidget *widget)
{
    if (!widget || rect.isEmpty() || !rect.isValid())
        return;
    // Centres the widget on rect. For rect (0,0,800,600) and a 200x100 widget, it moves to
    // (300,250).
    widget->move(rect.left() + rect.width() / 2 - widget->width() / 2,
                 rect.top() + rect.height() / 2 - widget->height() / 2);
}

std::string UpdaterApp::FormatMacAddress(const QStringList &hardwareAddresses, const QString &hostName)
{
    static const QStringList kVirtual = {QStringLiteral("00-00-00-00-00-00"), QStringLiteral("00-50-56-C0-00-01"),
                                         QStringLiteral("00-50-56-C0-00-08")};
    QString text;
    // Taken by value, so the colon-to-dash rewrite leaves the caller's list unchanged.
    // "00:50:56:C0:00:08" becomes a listed virtual address and is skipped, while
    // "AA:BB:CC:DD:EE:FF" adds "AA-BB-CC-DD-EE-FF|".
    for (QString address : hardwareAddresses) {
        address.replace(QLatin1Char(':'), QLatin1Char('-'));
        if (address.isEmpty() || kVirtual.contains(address))
            continue;
        text += address + QLatin1Char('|');
    }
    // The host name always ends the text, even when every address was skipped.
    text += hostName;
    return text.toStdString();
}

std::string UpdaterApp::GetMacAddress()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces)
        addresses.append(interface.hardwareAddress());
    return FormatMacAddress(addresses, QHostInfo::localHostName());
}

std::string UpdaterApp::GetLang()
{
    const _LocaleInfo *row = FindLocaleInfo(GetPackageType(), m_nLanguage);
    // With no locale row for this package type and language, the code falls back to "en-US".
    return row ? row->code.toStdString() : std::string("en-US");
}

QString UpdaterApp::GetBigVersioin()
{
    // Needs a command line set on this app. Version "3.4.5" gives "3.4", while "3.4" or an empty
    // version gives an empty string.
    const QStringList parts = QString::fromStdString(m_pCmdLine->GetReaderVersion()).split(QLatin1Char('.'));
    if (parts.size() < 3)
        return QString();
    return QStringLiteral("%1.%2").arg(parts.at(0), parts.at(1));
}
