/*
 * Maps registry-style key paths onto property-list settings stores. Reads go through
 * SettingsReading and writes through a PlistSettings store synced under a narrowed umask; both
 * turn backslashes in the key into slashes. On each write, CheckIsContinue decides whether the
 * value is set at its own key or folded into the map kept under SettingsReading::kClassicKey. The
 * CRegister statics build their key with SettingsReading::settingsKey and pass empty organisation
 * and application names.
 */
#include "CRegister.h"

#include "PlistSettings.h"
#include "PrivateUmask.h"
#include "SettingsReading.h"
#include "SystemPaths.h"

#include <QFileInfo>

namespace {
const char kLayoutFile[] = "/usr/local/share/orbel/Orbel PDF Reader/LocalMachine/LocalMachine.plist";
const char kLayoutKey[] = "HKEY_LOCAL_MACHINE/SOFTWARE/Orbel Software/Orbel PDF Reader/bContinue";
} // namespace

bool CheckIsContinue()
{
    auto layout = PlistSettings::openFile(SystemPaths::resolve(QLatin1String(kLayoutFile)));
    // A key with no value reads as "1", so only an explicit other value sends writes into the
    // classic map.
    return layout->value(QLatin1String(kLayoutKey), QStringLiteral("1")).toString() == QLatin1String("1");
}

bool CheckSingleKeysPlist(const QString &key, QVariant &value, QVariant defaultValue,
                          QString organisation, QString application)
{
    const SettingsReading store(organisation, application);
    // "Software\A\b" is looked up as "Software/A/b". The value gets the default when the key is
    // absent, while the result reports only the store's status.
    value = store.value(QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')), defaultValue);
    return store.status() == QSettings::NoError;
}

bool WriteSingleKeysPlist(const QString &key, const QVariant &value,
                          QString organisation, QString application)
{
    SettingsReading::useDefaultStoreNames(organisation, application);
    auto store = PlistSettings::openStore(organisation, application);
    // Checked before anything is set: a refused write must not linger in QSettings'
    // cache as if it had been made.
    if (PlistSettings::isUnreadable(store->fileName()))
        return false;
    const QString settingsKey = QString(key).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // True keeps the value at its own key. Otherwise the whole classic map is read, changed and
    // written back, so its other entries survive.
    if (CheckIsContinue()) {
        store->setValue(settingsKey, value);
    } else {
        QVariantMap classic = store->value(QLatin1String(SettingsReading::kClassicKey)).toMap();
        classic.insert(settingsKey, value);
        store->setValue(QLatin1String(SettingsReading::kClassicKey), classic);
    }
    {
        // A preferences file and its folders the save makes are the user's alone.
        const PrivateUmask narrowed;
        store->sync();
    }
    return store->status() == QSettings::NoError;
}

QString CRegister::regGetString(QString keyPath, QString valueName)
{
    QVariant value;
    CheckSingleKeysPlist(SettingsReading::settingsKey(keyPath, valueName), value, QString(), QString(), QString());
    return value.toString();
}

bool CRegister::regSetString(QString keyPath, QString valueName, QString value)
{
    return WriteSingleKeysPlist(SettingsReading::settingsKey(keyPath, valueName), value, QString(), QString());
}

quint32 CRegister::regGetDword(QString keyPath, QString valueName)
{
    QVariant value;
    CheckSingleKeysPlist(SettingsReading::settingsKey(keyPath, valueName), value, 0, QString(), QString());
    // The value converts through 64 bits and only the low 32 are kept, so a stored 4294967297
    // yields 1.
    return static_cast<quint32>(value.toULongLong());
}

bool CRegister::regSetDword(QString keyPath, QString valueName, quint32 value)
{
    return WriteSingleKeysPlist(SettingsReading::settingsKey(keyPath, valueName), QVariant::fromValue(value),
                                QString(), QString());
}

QVariant CRegister::regGetVariant(const QString &key, const QVariant &defaultValue, const QString &plistFile,
                                  const QString &organisation, const QString &application)
{
    // A named plist file is read only when it exists on disk; otherwise the organisation and
    // application store answers.
    if (!plistFile.isEmpty() && QFileInfo::exists(plistFile))
        return SettingsReading(PlistSettings::openFile(plistFile)).value(key, defaultValue);
    return SettingsReading(organisation, application).value(key, defaultValue);
}
