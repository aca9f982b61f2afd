#include "CheckMacProcessRunning.h"

#include "SystemPaths.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// The most of a command line read: the system's own bound on a program's
// arguments is far below it.
const qint64 kLargestCommandLine = 4 * 1024 * 1024;

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    return file.read(kLargestCommandLine);
}

// The command of a process as the system's process list shows it: the
// arguments separated by blanks, control characters as '?', and a process
// without arguments (a kernel thread) by its name in brackets.
QByteArray commandOf(const QString &process)
{
    QByteArray command = readProcFile(process + QStringLiteral("/cmdline"));
    while (command.endsWith('\0'))
        command.chop(1);
    if (command.isEmpty()) {
        QByteArray name = readProcFile(process + QStringLiteral("/comm"));
        if (name.endsWith('\n'))
            name.chop(1);
        return name.isEmpty() ? QByteArray() : '[' + name + ']';
    }
    for (char &c : command) {
        if (c == '\0')
            c = ' ';
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return command;
}

// The number the list's line of a process starts with: its user's name when
// that fits the list's column, else the user's number.
qulonglong firstColumnNumber(const QString &process)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(process).constData(), &st) != 0)
        return 0;
    const struct passwd *user = ::getpwuid(st.st_uid);
    if (user && strlen(user->pw_name) <= 8)
        return static_cast<qulonglong>(atoi(user->pw_name));
    return st.st_uid;
}

} // namespace

bool CheckMacProcessRunning(const QString &name, QList<qulonglong> &found)
{
    // Read from the system's own process table: no shell and no program found
    // on the PATH has a say in the answer.
    const QDir table(QStringLiteral("/proc"));
    if (!table.exists())
        return false;
    const QByteArray wanted = name.toLocal8Bit();
    // In a sandbox, only the programs its root holds run on its machine.
    const QString root = SystemPaths::root();
    const QByteArray within = root.isEmpty() ? QByteArray() : QFile::encodeName(root) + '/';
    const QStringList entries = table.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        entry.toULongLong(&isProcess, 10);
        if (!isProcess)
            continue;
        const QString process = table.filePath(entry);
        const QByteArray command = commandOf(process);
        // The name anywhere in the command; a search for it (grep) and an
        // installer package (.pkg) are no run of the program.
        if (!command.contains(wanted) || command.contains("grep") || command.indexOf("pkg", 1) > 0)
            continue;
        if (!within.isEmpty() && !command.startsWith(within))
            continue;
        found.append(firstColumnNumber(process));
        qDebug() << "id:" << command.constData();
        if (command.endsWith(wanted))
            return true;
    }
    return false;
}
