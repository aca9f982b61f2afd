/*
 * Creates the sandbox's three folders inside one temporary directory and points this process's
 * environment at them. It also clears the variables that would lead out of the sandbox. The first
 * time a variable is touched, its earlier state is recorded so the destructor can restore it
 * exactly. The path helpers build every location from root() and home(), which are fixed
 * subfolders of the temporary directory, so they work before anything exists there.
 */
#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
// XDG overrides would lead QStandardPaths out of the sandbox's home, and the
// runtime folder would put every sandbox's single-instance socket in one place.
const char *const kUnset[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS",
                              "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR", "ORBEL_UPDATER_SERVICE_URL", "ORBEL_UPDATER_DARK",
                              "ORBEL_UPDATER_TIME_SCALE", "ORBEL_UPDATER_WAITS"};
} // namespace

// umask returns the mask in force before the call, kept for the destructor. m_umask is declared
// before m_dir, so the temporary directory is already made under 022.
Sandbox::Sandbox()
    : m_umask(::umask(022))
{
    // A failure here marks the test failed, but the constructor goes on.
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a sandbox directory";
    QDir().mkpath(root());
    QDir().mkpath(home());
    QDir().mkpath(tmp());
    saveAndSet("ORBEL_UPDATER_ROOT", root().toLocal8Bit());
    saveAndSet("HOME", home().toLocal8Bit());
    saveAndSet("TMPDIR", tmp().toLocal8Bit());
    // Parallel tests must not fight over the reader's well-known port.
    saveAndSet("ORBEL_UPDATER_LISTEN_PORT", "0");
    for (const char *name : kUnset)
        saveAndUnset(name);
}

Sandbox::~Sandbox()
{
    ::umask(m_umask);
    // The umask goes back first. Each touched variable is then set again to its saved value, or
    // unset if it was absent. m_dir, destroyed after this body, removes the tree.
    for (auto it = m_saved.constBegin(); it != m_saved.constEnd(); ++it) {
        if (m_wasSet.value(it.key()))
            qputenv(it.key().constData(), it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void Sandbox::saveAndSet(const QByteArray &name, const QByteArray &value)
{
    // qgetenv gives an empty value both for an absent variable and for an empty one, hence the
    // separate flag. Only the first change of a name is saved: setEnv("X", "1") then setEnv("X",
    // "2") still restores X as it was before the sandbox.
    if (!m_saved.contains(name)) {
        m_wasSet.insert(name, qEnvironmentVariableIsSet(name.constData()));
        m_saved.insert(name, qgetenv(name.constData()));
    }
    qputenv(name.constData(), value);
}

void Sandbox::saveAndUnset(const QByteArray &name)
{
    // The same first-save rule as saveAndSet, so a variable set and later unset is still restored
    // to its state before the sandbox.
    if (!m_saved.contains(name)) {
        m_wasSet.insert(name, qEnvironmentVariableIsSet(name.constData()));
        m_saved.insert(name, qgetenv(name.constData()));
    }
    qunsetenv(name.constData());
}

void Sandbox::setEnv(const QByteArray &name, const QByteArray &value)
{
    // Child processes see the value because environment() starts from this process's environment.
    saveAndSet(name, value);
}

QString Sandbox::root() const { return m_dir.path() + QStringLiteral("/root"); }
QString Sandbox::home() const { return m_dir.path() + QStringLiteral("/home"); }
QString Sandbox::tmp() const { return m_dir.path() + QStringLiteral("/tmp"); }

QString Sandbox::systemPath(const QString &path) const
{
    // The slash is added when missing: "Library/x" and "/Library/x" both give root() +
    // "/Library/x".
    return root() + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

QString Sandbox::dataRoot(const QString &layout) const
{
    // The trailing slash lets logFile append its relative part directly.
    return home() + QStringLiteral("/.local/share/Orbel Software/") + layout + QLatin1Char('/');
}

QString Sandbox::logFile(const QString &layout) const
{
    return dataRoot(layout) + QStringLiteral("Orbel PDF Reader/Log/UpdaterApp/Update.log");
}

QString Sandbox::userPlist() const
{
    return home() + QStringLiteral("/Library/Preferences/com.orbel-software.Orbel.PDF.Reader.plist");
}

QString Sandbox::readerBundle() const
{
    return systemPath(QStringLiteral("/Applications/Orbel PDF Reader.app"));
}

QString Sandbox::updaterExecutable() const
{
    return readerBundle() + QStringLiteral("/Contents/Helpers/Orbel Updater.app/Contents/MacOS/OrbelUpdater");
}

QString Sandbox::installUpdater() const
{
    const QString target = updaterExecutable();
    // An updater already there is kept, so later calls copy nothing. The path is returned even
    // when the copy failed.
    if (QFileInfo::exists(target))
        return target;
    QDir().mkpath(QFileInfo(target).path());
    // A copy, not a link: the updater finds its bundle from its own location.
    if (!QFile::copy(QStringLiteral(ORBEL_UPDATER_EXE), target))
        ADD_FAILURE() << "cannot copy the updater into the sandbox";
    return target;
}

bool Sandbox::writeFile(const QString &path, const QByteArray &contents) const
{
    const QString full = QDir::isAbsolutePath(path) ? path : base() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte was written; a file that cannot be opened gives false.
    return file.write(contents) == contents.size();
}

QByteArray Sandbox::readFile(const QString &path) const
{
    const QString full = QDir::isAbsolutePath(path) ? path : base() + QLatin1Char('/') + path;
    QFile file(full);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QProcessEnvironment Sandbox::environment() const
{
    // The system environment here is this process's, which already holds the sandbox's variables
    // while it lives. The offscreen platform is added so a child needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
