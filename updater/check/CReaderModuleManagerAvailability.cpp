// The module manager's judgement of one module: installed components, the version
// rule, the availability questions, pruning, and the user's refusals.

#include "CReaderModuleManager.h"

#include "COB_ByteString.h"
#include "COB_WideString.h"
#include "CRegister.h"
#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "CXML_Element.h"
#include "Comm.h"
#include "LocaleInfo.h"
#include "SettingsReading.h"
#include "SystemPaths.h"
#include "UpdaterApp.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The reader version passed on the command line, or an empty string when there is no application
// object or no command line; an empty version splits to all zero fields.
QString readerVersion()
{
    return theApp && theApp->GetCommandLine() ? QString::fromStdString(theApp->GetCommandLine()->GetReaderVersion())
                                              : QString();
}

// Only plain spaces are removed, so "11. 2" compares the same as "11.2"; tabs and other blanks
// stay.
QString withoutSpaces(const std::string &text)
{
    return QString::fromStdString(text).remove(QLatin1Char(' '));
}

// Text that is not a whole base-10 number reads 0, so "", "3a" and "4.5" all give 0.
int toNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The version's fields; a field the text does not reach reads 0.
void splitVersion(QString text, int fields[4])
{
    // The first three fields take the text up to each dot, and the fourth takes whatever is left.
    // Example "11.0.5": 11 and 0 are cut off, then no dot remains, so the third field is 5,
    // exhaustion sets in and the fourth is 0. "1.2.3.4.5" gives 1, 2, 3 and then the rest "4.5"
    // reads 0.
    bool exhausted = false;
    for (int i = 0; i < 3; ++i) {
        if (exhausted) {
            fields[i] = 0;
            continue;
        }
        const int dot = text.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            fields[i] = toNumber(text);
            exhausted = true;
        } else {
            fields[i] = toNumber(text.left(dot));
            text = text.mid(dot + 1);
        }
    }
    fields[3] = exhausted ? 0 : toNumber(text);
}

// Only the text before the first dot counts ("12.1" gives 12); without a dot the whole text is
// used.
int majorNumber(const QString &version)
{
    const int dot = version.indexOf(QLatin1Char('.'));
    return toNumber(dot < 0 ? version : version.left(dot));
}

// The first entry with the same name decides; null entries are passed over, and the result is null
// when nothing matches.
const _UpdaterInfo *findInstalled(const MODULEINFO *record, const QVector<_UpdaterInfo *> &installed)
{
    for (const _UpdaterInfo *info : installed) {
        if (info && info->name == record->name)
            return info;
    }
    return nullptr;
}

} // namespace

// The list is cleared first, so a missing file, a file without the "updater_info" text or a failed
// parse all leave it empty. Each child of the root becomes one entry holding its name and version
// attributes and the path attribute of each of its own children. Entries are made with new and are
// not freed here.
void CReaderModuleManager::ParseUpdaterInfo(QVector<_UpdaterInfo *> &installed)
{
    installed.clear();
    QFile file(m_strReaderPath + QStringLiteral("/../Resources/") + QStringLiteral("UpdaterInfo.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty() || !bytes.contains("updater_info"))
        return;
    CXML_Element *root = CXML_Element::Parse(bytes.constData(), static_cast<size_t>(bytes.size()), false, nullptr,
                                             nullptr, false, false);
    if (!root)
        return;

    const unsigned count = root->CountChildren();
    for (unsigned i = 0; i < count; ++i) {
        const CXML_Element *component = root->GetElement(i);
        if (!component)
            continue;
        _UpdaterInfo *info = new _UpdaterInfo;
        for (int a = 0; a < component->CountAttrs(); ++a) {
            COB_ByteString space;
            COB_ByteString name;
            COB_WideString value;
            component->GetAttrByIndex(a, space, name, value);
            if (name == "name") {
                info->name = Comm::ws2qs(value).toStdString();
            } else if (name == "version") {
                info->version = Comm::ws2qs(value).toStdString();
                // Every version attribute overwrites this value, so it ends up holding the version
                // of the last component that has one.
                m_strInstalledVersion = Comm::ws2qs(value);
            }
        }
        const unsigned fileCount = component->CountChildren();
        for (unsigned f = 0; f < fileCount; ++f) {
            const CXML_Element *entry = component->GetElement(f);
            if (!entry)
                continue;
            for (int a = 0; a < entry->CountAttrs(); ++a) {
                COB_ByteString space;
                COB_ByteString name;
                COB_WideString value;
                entry->GetAttrByIndex(a, space, name, value);
                if (name == "path")
                    info->paths.append(Comm::ws2qs(value));
            }
        }
        installed.append(info);
    }
    // All values were copied into the entries as strings beforehand, so the parsed tree can go.
    delete root;
}

// Gives 1, -1 or 0 from the first of the four fields that differs. Example: "10.1" against
// "10.0.3" splits into {10,1,0,0} and {10,0,3,0}; the second field gives 1 > 0, so the result is
// 1. Non-numeric fields read 0, so "1.x" equals "1.0".
int CReaderModuleManager::CompareVersion(QString a, QString b)
{
    int left[4];
    int right[4];
    splitVersion(a, left);
    splitVersion(b, right);
    for (int i = 0; i < 4; ++i) {
        if (left[i] > right[i])
            return 1;
        if (left[i] < right[i])
            return -1;
    }
    return 0;
}

// True means nothing is needed. Common modules need nothing unless they are updater modules that
// CheckUpdaterAvailable wants offered. Any other module is offered when it is not installed, and
// is current when the installed version is at least the offered one. Example: installed "2.0" and
// offered "2.1" compare to -1, so the module is offered.
bool CReaderModuleManager::CheckModuleAvailable(MODULEINFO *record, QVector<_UpdaterInfo *> &installed)
{
    if (m_strUpdaterType == QLatin1String("Auto Updater") && record->module_type == "updater"
        && !CheckUpdaterAvailable(record, false))
        return false;
    if (record->iscommon)
        return record->module_type != "updater" ? true : CheckUpdaterAvailable(record, false);
    if (record->module_type == "updater")
        return CheckUpdaterAvailable(record, false);
    if (installed.isEmpty())
        return false;
    const _UpdaterInfo *info = findInstalled(record, installed);
    if (!info)
        return false;
    return CompareVersion(withoutSpaces(info->version), withoutSpaces(record->version)) >= 0;
}

// Unlike CheckModuleAvailable, a module that is not installed counts as needing nothing here, so
// only modules already installed can be behind.
bool CReaderModuleManager::CheckAutoupdateModuleAvailable(MODULEINFO *record, QVector<_UpdaterInfo *> &installed)
{
    if (installed.isEmpty())
        return true;
    const _UpdaterInfo *info = findInstalled(record, installed);
    if (!info)
        return true;
    return CompareVersion(withoutSpaces(info->version), withoutSpaces(record->version)) >= 0;
}

// True for a forced updater module, for a module that is not installed, and for an installed copy
// with any listed path missing on disk. Otherwise it is true only when the offered version is
// strictly newer than the installed one.
bool CReaderModuleManager::CheckForcedUpgradeVersion(MODULEINFO *record, QVector<_UpdaterInfo *> &installed)
{
    if (record->module_type == "updater" && record->forcedUpgrade)
        return true;
    const _UpdaterInfo *info = installed.isEmpty() ? nullptr : findInstalled(record, installed);
    if (!info)
        return true;
    for (const QString &path : info->paths) {
        if (!QFileInfo::exists(SystemPaths::resolve(path)))
            return true;
    }
    return CompareVersion(withoutSpaces(record->version), withoutSpaces(info->version)) == 1;
}

bool CReaderModuleManager::CheckUpdaterAvailable(MODULEINFO *record, bool)
{
    if (record->module_type != "updater")
        return true;
    if (record->is_push)
        return false;
    return CompareVersion(QString::fromStdString(record->version), readerVersion()) > 0 ? false : true;
}

bool CReaderModuleManager::CheckMajorVersionUpgrade(QString version)
{
    CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; version: %1").arg(CUP_Log::Quote(version)));
    return IsMajorUpgrade(version);
}

// Only the leading field counts: "12.3" against reader "11.9" is a major upgrade, but "11.9"
// against "11.0" is not.
bool CReaderModuleManager::IsMajorUpgrade(const QString &version)
{
    return majorNumber(version) > majorNumber(readerVersion());
}

// False only when the offered version is not newer than UpdateRejectVersion and MajorUpdateChecked
// is at least 3. Example: refused "12.0" with a count of 3 gives false for "12.0" and true for
// "12.1".
bool CReaderModuleManager::MajorUpdateChecked(MODULEINFO *record)
{
    const QString refused = CRegister::regGetString(QLatin1String(kUpdaterKey), QStringLiteral("UpdateRejectVersion"));
    const quint32 count = CRegister::regGetDword(QLatin1String(kUpdaterKey), QStringLiteral("MajorUpdateChecked"));
    CUP_Log::PrintLog(QStringLiteral("MajorUpdateChecked: UpdateRejectVersion(%1), MajorUpdateChecked(%2), version(%3)")
                          .arg(CUP_Log::Quote(refused))
                          .arg(count)
                          .arg(CUP_Log::Quote(record->version)));
    return !(CompareVersion(QString::fromStdString(record->version), refused) < 1 && count >= 3);
}

bool CReaderModuleManager::CheckVersionUpdate()
{
    return std::any_of(m_vecAvailable.cbegin(), m_vecAvailable.cend(),
                       [](const MODULEINFO *record) { return record && record->module_type == "updater"; });
}

// Only the last index matching each word is kept, so at most one "Patch" module is dropped, and
// only when an "Updater" module is also listed. The match is case-sensitive, and the result is
// always true.
bool CReaderModuleManager::DeletePatchUpdate()
{
    int updaterIndex = -1;
    int patchIndex = -1;
    for (int i = 0; i < m_vecAvailable.size(); ++i) {
        const QString name = QString::fromStdString(m_vecAvailable.at(i)->name);
        if (name.contains(QLatin1String("Updater")))
            updaterIndex = i;
        if (name.contains(QLatin1String("Patch")))
            patchIndex = i;
    }
    if (updaterIndex >= 0 && patchIndex >= 0)
        RemoveAvailableModule(patchIndex);
    return true;
}

bool CReaderModuleManager::DeleteOrbelCloud()
{
    // The walk runs from the end so that removing an entry does not shift the indexes still to be
    // visited.
    for (int i = m_vecAvailable.size() - 1; i >= 0; --i) {
        const MODULEINFO *record = m_vecAvailable.at(i);
        // The rfind at position 0 is a prefix test, so "TRUE" and "TRUE_X" match but "true" does
        // not.
        if (record->update_mode == 2 && record->isInternalService.rfind("TRUE", 0) == 0)
            RemoveAvailableModule(i);
    }
    return true;
}

QString CReaderModuleManager::GetDownloadTempFileName(QString url)
{
    // The text after the last slash; without a slash lastIndexOf gives -1 and the whole URL is
    // returned, and a trailing slash gives an empty name.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CReaderModuleManager::GetLocalLangName()
{
    const _LocaleInfo *row = FindLocaleInfo(UpdaterApp::GetPackageType(), m_nLanguage);
    // Falls back to "en-US" when no locale row fits the package type and language.
    return row ? row->code : QStringLiteral("en-US");
}

bool CReaderModuleManager::isSilentUpdate()
{
    // An empty list must give false here, because all_of would otherwise return true.
    if (m_vecAvailable.isEmpty())
        return false;
    return std::all_of(m_vecAvailable.cbegin(), m_vecAvailable.cend(),
                       [](const MODULEINFO *record) { return record && record->SilentInstall; });
}

// ---------------------------------------------------------------------------
// Refusals

void CReaderModuleManager::WriteRejectAutoUpdateInfo(QVector<MODULEINFO *> modules, bool)
{
    // Stores AutoUpdate_<name> = version for each module, then the reader version under
    // currentVersion, which is the pair IsRefusedAutoUpdate reads back. The flag argument is
    // ignored.
    for (const MODULEINFO *record : qAsConst(modules)) {
        if (!record)
            continue;
        CRegister::regSetString(QStringLiteral("AutoUpdate_") + QString::fromStdString(record->name), QString(),
                                QString::fromStdString(record->version));
    }
    CRegister::regSetString(QStringLiteral("currentVersion"), QString(), readerVersion());
}

bool CReaderModuleManager::ParseRejectAutoUpdateInfo(std::string name, std::string version)
{
    // Takes a fresh reading of the settings on each call, whereas JudgeModule passes in the
    // reading it already has.
    return IsRefusedAutoUpdate(SettingsReading(), name, version);
}

bool CReaderModuleManager::IsRefusedAutoUpdate(const SettingsReading &settings, const std::string &name,
                                               const std::string &version)
{
    const QString stored = settings.getString(QStringLiteral("AutoUpdate_") + QString::fromStdString(name), QString());
    const QString current = settings.getString(QStringLiteral("currentVersion"), QString());
    const QString offered = QString::fromStdString(version);
    // A refusal holds only while the reader version is unchanged and the offered version matches,
    // and empty values never count. Example: AutoUpdate_X=3.2 written under reader 11.0 stops
    // applying once the reader is 11.1.
    return current == readerVersion() && !current.isEmpty() && stored == offered && !offered.isEmpty();
}

void CReaderModuleManager::WriteRejectInfo() {}

void CReaderModuleManager::ParseHasRejectForceUpdaterInfo(QVector<_HasRejectForceUpdaterInfo *> &refused)
{
    refused.clear();
}

bool CReaderModuleManager::CheckHasRejectForcedUpgrade(MODULEINFO *record,
                                                       QVector<_HasRejectForceUpdaterInfo *> &refused)
{
    // The first entry with the record's name decides: it counts as refused when the refused
    // version is at least the offered one. Example: refused "5.0" against offered "4.9" gives 1,
    // so true. A record with no entry gives false.
    for (const _HasRejectForceUpdaterInfo *entry : qAsConst(refused)) {
        if (entry && entry->name == record->name)
            return CompareVersion(QString::fromStdString(entry->version), QString::fromStdString(record->version))
                   >= 0;
    }
    return false;
}

void CReaderModuleManager::ParseHasRejectAutoUpdaterInfo(QVector<_HasRejectAutoUpdaterInfo *> &) {}

void CReaderModuleManager::DeleteHasRejectAutoUpdaterInfo(QVector<MODULEINFO *> &,
                                                          QVector<_HasRejectAutoUpdaterInfo *> &)
{
}
