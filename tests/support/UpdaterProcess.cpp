/*
 * Launches the sandbox's installed updater as a child process and collects what a run leaves
 * behind. Every runner goes through startUpdater, which sets the environment, uses the sandbox
 * base as the working directory, starts the program and returns at once. The waiting runners then
 * hand the process to waitForRun, which waits up to the timeout, kills a child that outlives it,
 * and gathers the exit code, both output streams and the log file. The display runners remove
 * every display variable before launching. startWaitingFirstInstance instead writes into the
 * sandbox's own environment, so every later start from that sandbox inherits its long waits and
 * service address.
 */
#include "UpdaterProcess.h"

#include "Sandbox.h"
#include "TestHttpServer.h"

#include <QFile>
#include <QFileInfo>

std::unique_ptr<QProcess> startUpdater(const Sandbox &sandbox, const QStringList &arguments)
{
    return startUpdater(sandbox, arguments, sandbox.environment());
}

std::unique_ptr<QProcess> startUpdater(const Sandbox &sandbox, const QStringList &arguments,
                                       const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(sandbox.base());
    process->setProgram(sandbox.installUpdater());
    process->setArguments(arguments);
    process->start();
    // The result of the start is not checked here, so a program that fails to start shows up only
    // in what the run later reports.
    process->waitForStarted(kHangGuardMs);
    return process;
}

namespace {

UpdaterRun waitForRun(const Sandbox &sandbox, std::unique_ptr<QProcess> process, int timeoutMs)
{
    UpdaterRun run;
    // A child still running after timeoutMs is killed. The untimed wait after the kill lets its
    // output and exit status settle before they are read.
    run.finished = process->waitForFinished(timeoutMs);
    if (!run.finished) {
        process->kill();
        process->waitForFinished();
    }
    // A crash, or the kill above, gives exitCode -1 instead of whatever exitCode() holds after an
    // abnormal end.
    run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    run.out = QString::fromUtf8(process->readAllStandardOutput());
    run.err = QString::fromUtf8(process->readAllStandardError());
    // A FIFO a test put there is not read: opening it would wait for a writer.
    QFile log(sandbox.logFile());
    // A missing log file leaves run.log empty.
    if (QFileInfo(log).isFile() && log.open(QIODevice::ReadOnly))
        run.log = QString::fromUtf8(log.readAll());
    return run;
}

} // namespace

UpdaterRun runUpdater(const Sandbox &sandbox, const QStringList &arguments, int timeoutMs)
{
    return waitForRun(sandbox, startUpdater(sandbox, arguments), timeoutMs);
}

UpdaterRun runUpdaterWithoutDisplay(const Sandbox &sandbox, const QStringList &arguments, int timeoutMs)
{
    return runUpdaterOnDisplay(sandbox, arguments, QString(), timeoutMs);
}

UpdaterRun runUpdaterOnDisplay(const Sandbox &sandbox, const QStringList &arguments, const QString &display,
                               int timeoutMs)
{
    QProcessEnvironment environment = sandbox.environment();
    // All three variables are removed even when a display is given, so the only display variable
    // the child can see is the DISPLAY inserted below.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    return waitForRun(sandbox, startUpdater(sandbox, arguments, environment), timeoutMs);
}

std::unique_ptr<QProcess> startWaitingFirstInstance(Sandbox &sandbox, TestHttpServer &service)
{
    // Five hang guards per wait, for example 50000 ms when a guard is 10000 ms, so this first
    // instance outlasts any test that waits a single guard for a later instance.
    const QByteArray longer = QByteArray::number(5 * kHangGuardMs);
    sandbox.setEnv("ORBEL_UPDATER_WAITS", "CheckTimeout=" + longer + ",TransferNoResponse=" + longer +
                                              ",SingleInstanceConnect=" + longer + ",SingleInstanceRead=" + longer);
    TestHttpServer::Response silent;
    // A header delay of -1 is the response that never answers, so the list run stays parked on
    // this request.
    silent.headerDelayMs = -1;
    service.setResponse(QStringLiteral("/addons/get_addons.php"), silent);
    // The updater is pointed at the test server's base URL, with an empty path.
    sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", service.urlString(QString()).toUtf8());
    return startUpdater(sandbox, {QStringLiteral("-updater"), QStringLiteral("-type"), QStringLiteral("Update List")});
}
