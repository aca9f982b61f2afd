/*
 * Reads one settings store in one of two layouts, chosen once when the store opens by
 * CheckIsContinue: the continuous layout is asked key by key, while the classic layout's map under
 * kClassicKey is copied once and answered from. The two name-taking constructors default the
 * names, open the store and hand it on.
 */
#include "SettingsReading.h"

#include "CRegister.h"
#include "PlistSettings.h"

namespace {
const char kOrganisation[] = "Orbel Software";
const char kApplication[] = "Orbel.PDF.Reader";
} // namespace

SettingsReading::SettingsReading()
    : SettingsReading(QString(), QString())
{
}

SettingsReading::SettingsReading(QString organisation, QString application)
    : SettingsReading([&] {
        // Runs before the delegated constructor, so the store opens under the defaulted names;
        // only the by-value parameters change.
        useDefaultStoreNames(organisation, application);
        return PlistSettings::openStore(organisation, application);
    }())
{
}

SettingsReading::SettingsReading(std::unique_ptr<QSettings> store)
    : m_store(std::move(store))
    , m_continuous(CheckIsContinue())
{
    // Read once here, so value() never sees classic entries written after construction.
    if (!m_continuous)
        m_classic = m_store->value(QLatin1String(kClassicKey)).toMap();
}

SettingsReading::~SettingsReading() = default;

void SettingsReading::useDefaultStoreNames(QString &organisation, QString &application)
{
    // Only when both are empty: one given name leaves both as they are.
    if (organisation.isEmpty() && application.isEmpty()) {
        organisation = QLatin1String(kOrganisation);
        application = QLatin1String(kApplication);
    }
}

QString SettingsReading::settingsKey(QString keyPath, const QString &valueName)
{
    if (!valueName.isEmpty())
        keyPath += QLatin1Char('\\') + valueName;
    // Example: key path "A\\B" with value name "C" gives "A/B/C"; with an empty value name, "A/B".
    return keyPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QVariant SettingsReading::value(const QString &settingsKey, const QVariant &defaultValue) const
{
    if (m_continuous)
        return m_store->value(settingsKey, defaultValue);
    // The classic map is flat: the whole slash-joined key is looked up as one entry.
    const auto it = m_classic.constFind(settingsKey);
    return it == m_classic.constEnd() ? defaultValue : it.value();
}

QString SettingsReading::getString(const QString &keyPath, const QString &valueName) const
{
    return value(settingsKey(keyPath, valueName), QString()).toString();
}
