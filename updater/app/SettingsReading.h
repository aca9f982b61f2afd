#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// Reads of one settings store in the layout the machine uses, sharing one opening
// of the store and of the layout switch. CRegister's readers make one per read;
// a series of reads makes one for them all: the judgement of a reply asks once
// per module, and opening both files costs more than everything else it does for
// a module. Each answer is the one a fresh read would give, as long as nothing
// writes the store while the reading lives.
class SettingsReading
{
public:
    // The default store (the reader's preferences).
    SettingsReading();
    // The store of an organisation and application; both empty: the default store.
    SettingsReading(QString organisation, QString application);
    // A store already opened.
    explicit SettingsReading(std::unique_ptr<QSettings> store);
    ~SettingsReading();
    SettingsReading(const SettingsReading &) = delete;
    SettingsReading &operator=(const SettingsReading &) = delete;

    // The top-level key of the classic layout's map.
    static constexpr char kClassicKey[] = "Classic";

    // The default store's names, taken when a caller gives neither.
    static void useDefaultStoreNames(QString &organisation, QString &application);
    // The settings key of a registry-style key path and value name: the value name
    // after one more backslash (none when it is empty), every backslash a "/".
    static QString settingsKey(QString keyPath, const QString &valueName);

    // A settings key's value, or the default when the store lacks it.
    QVariant value(const QString &settingsKey, const QVariant &defaultValue) const;
    // CRegister::regGetString's answer: the value as text, empty when absent.
    QString getString(const QString &keyPath, const QString &valueName) const;
    QSettings::Status status() const { return m_store->status(); }

private:
    std::unique_ptr<QSettings> m_store;
    bool m_continuous = true;
    // The classic layout keeps every entry in one map under kClassicKey.
    QVariantMap m_classic;
};
