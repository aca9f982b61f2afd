#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/types.h>

// A throw-away machine for one test: a root for every system path
// (ORBEL_UPDATER_ROOT; the updater's look for a running reader sees only the
// programs under it), a home folder and a temporary folder, all inside one
// temporary directory. While a Sandbox lives, this process's environment points
// there; the destructor puts the environment back and removes everything.
// Its user has the usual umask (022) whatever the tests were started with: the
// folders a test makes as that user are not open to others unless the test
// says so (a test that wants another umask sets it while the sandbox lives).
class Sandbox
{
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    QString base() const { return m_dir.path(); }
    QString root() const;
    QString home() const;
    QString tmp() const;

    // A system path ("/Library/...") inside the sandbox's root.
    QString systemPath(const QString &path) const;

    // The per-user data folders as the updater computes them ("Continuous" or "Classic").
    QString dataRoot(const QString &layout = QStringLiteral("Continuous")) const;
    QString logFile(const QString &layout = QStringLiteral("Continuous")) const;

    // The reader's preferences plist of the sandbox's user.
    QString userPlist() const;

    // The fake reader bundle and, inside it, where the updater's executable lives.
    QString readerBundle() const;
    QString updaterExecutable() const;

    // Copies the built updater into the fake reader bundle (once); returns its path.
    QString installUpdater() const;

    // Writes a file (parents created); a relative path is taken under base().
    bool writeFile(const QString &path, const QByteArray &contents) const;
    QByteArray readFile(const QString &path) const;

    // The environment a child process of this sandbox runs with.
    QProcessEnvironment environment() const;

    // Sets a variable for this process (restored with the rest) and for child processes.
    void setEnv(const QByteArray &name, const QByteArray &value);

    // Once a `ps` first in the PATH scoped the look for a running reader; the
    // updater now reads the process table and sees only the programs under the
    // sandbox's root. Kept, doing nothing, for suites written against it.
    void listOnlyOwnProcesses() {}

private:
    void saveAndSet(const QByteArray &name, const QByteArray &value);
    void saveAndUnset(const QByteArray &name);

    mode_t m_umask; // the one before, put back at the end
    QTemporaryDir m_dir;
    QMap<QByteArray, QByteArray> m_saved;
    QMap<QByteArray, bool> m_wasSet;
};

// A test fixture whose every test runs in its own sandbox.
class SandboxTest : public ::testing::Test
{
protected:
    Sandbox sandbox;
};
