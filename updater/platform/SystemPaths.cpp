/*
 * Maps absolute system paths under the root that ORBEL_UPDATER_ROOT names, and asks the file
 * system for its longest file name.
 */
#include "SystemPaths.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <unistd.h>

QString SystemPaths::root()
{
    QString root = QDir::cleanPath(qEnvironmentVariable("ORBEL_UPDATER_ROOT"));
    // An unset variable, ".", or "/" gives the empty root, so resolve("/Library/x") stays
    // "/Library/x" rather than becoming "//Library/x".
    if (root.isEmpty() || root == QLatin1String(".") || root == QLatin1String("/"))
        return QString();
    return root;
}

QString SystemPaths::resolve(const QString &systemPath)
{
    if (!systemPath.startsWith(QLatin1Char('/')))
        return systemPath;
    return root() + systemPath;
}

int SystemPaths::longestFileName(const QString &folder)
{
    const long most = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    // pathconf gives -1 when it has no answer; that, zero, or a value too large for an int falls
    // back to NAME_MAX.
    return most > 0 && most < INT_MAX ? int(most) : NAME_MAX;
}
