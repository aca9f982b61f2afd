#include "MacInstaller.h"

#include "FileWords.h"
#include "SystemPaths.h"
#include "Waits.h"

#include <QDir>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptors starting a process takes at once: its three channels' and
// its start report's pipes, and the one telling of its end, with room to spare.
const int kDescriptorsToStart = 12;

// 0 when this process can open that many descriptors more; the errno of the
// first that cannot be opened otherwise.
int descriptorsShort(int count)
{
    std::vector<int> taken;
    int error = 0;
    while (int(taken.size()) < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            break;
        }
        taken.push_back(fd);
    }
    for (const int fd : taken)
        ::close(fd);
    return error;
}

bool isInstallerApplication(const QString &path)
{
    const QString app = MacInstaller::installerApplication();
    const QString cleaned = QDir::cleanPath(path);
    return cleaned == app || cleaned == SystemPaths::resolve(app);
}

} // namespace

QString MacInstaller::installerProgram()
{
    return QStringLiteral("/System/Library/CoreServices/Installer.app/Contents/MacOS/Installer");
}

QString MacInstaller::installerApplication()
{
    return QStringLiteral("/System/Library/CoreServices/Installer.app");
}

QString MacInstaller::resolveProgram(const QString &program, const QString &argument)
{
    if (program == QLatin1String("open")) {
        // "open" hands a package to the Installer; "open" of the Installer itself
        // only raises its window, which has no meaning here.
        if (isInstallerApplication(argument))
            return QString();
        return SystemPaths::resolve(installerProgram());
    }
    if (program == installerProgram())
        return SystemPaths::resolve(installerProgram());
    return program;
}

bool MacInstaller::start(QProcess &process, const QString &program, const QString &argument, QString *why)
{
    const QString resolved = resolveProgram(program, argument);
    if (resolved.isEmpty()) {
        if (why)
            *why = QStringLiteral("\"open\" of the Installer application does nothing here");
        return false;
    }
    // Qt takes a process it could not make for lack of the descriptor telling
    // of its end for one that started, and would wait for that end for good:
    // without the descriptors it needs, nothing is started.
    if (const int error = descriptorsShort(kDescriptorsToStart)) {
        if (why)
            *why = QStringLiteral("%1 was not started: no descriptor left to start it with (%2)")
                       .arg(resolved, FileWords::errorText(error));
        return false;
    }
    process.start(resolved, QStringList{argument});
    if (process.waitForStarted(Waits::ms(Waits::ShellCommand)))
        return true;
    // Qt's words name the step that failed and the system's reason (no
    // descriptor left for its pipes, no such program, ...).
    if (why)
        *why = QStringLiteral("%1 did not start: %2").arg(resolved, process.errorString());
    return false;
}

int MacInstaller::execute(const QString &program, const QString &argument)
{
    const QString resolved = resolveProgram(program, argument);
    if (resolved.isEmpty())
        return 0;
    QProcess process;
    process.start(resolved, QStringList{argument});
    if (!process.waitForStarted(Waits::ms(Waits::ShellCommand)))
        return -1;
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}
