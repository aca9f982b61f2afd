#include "Comm.h"

#include "COB_WideString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Removes one entry of a folder: a file or a link (never what it points to), or
// a folder with everything in it.
bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) {
        QFile file(path);
        // chmod would follow a link and change its target outside the folder.
        if (!info.isSymLink())
            file.setPermissions(QFileDevice::WriteOwner);
        if (file.remove())
            return true;
        qDebug().noquote() << "remove file" << path << " faild!";
        return false;
    }
    return !info.isDir() || Comm::deleteDir(path);
}

// A path as written, made absolute and clean, and with its links resolved when it exists.
QStringList pathForms(const QString &path)
{
    const QFileInfo info(path);
    QStringList forms{QDir::cleanPath(info.absoluteFilePath())};
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty() && !forms.contains(real))
        forms << real;
    return forms;
}

bool isAtOrBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Empties a folder reached by any of its forms except what leads to a path of
// keep: a kept path stays whole, a real folder above one is walked into, and a
// link above one stays as it is.
bool emptyKeeping(const QStringList &folderForms, const QStringList &keep)
{
    const QDir dir(folderForms.first());
    bool failed = false;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    for (const QString &name : names) {
        QStringList forms;
        for (const QString &form : folderForms)
            forms << form + QLatin1Char('/') + name;
        bool kept = false;
        bool above = false;
        for (const QString &path : keep) {
            for (const QString &form : forms) {
                kept = kept || path == form;
                above = above || path.startsWith(form + QLatin1Char('/'));
            }
        }
        const QFileInfo info(forms.first());
        if (kept || (above && (info.isSymLink() || !info.isDir())))
            continue;
        if (above)
            failed = !emptyKeeping(forms, keep) || failed;
        else if (!removeEntry(forms.first()))
            failed = true;
    }
    return !failed;
}

} // namespace

bool Comm::deleteDir(const QString &folder)
{
    // A link in the folder's own place goes like a link inside it: the link alone,
    // never the tree it points to. The trailing separator would make lstat follow it.
    const QString own = QDir::cleanPath(folder);
    if (QFileInfo(own).isSymLink()) {
        if (QFile::remove(own))
            return true;
        qDebug().noquote() << "remove file" << own << " faild!";
        return false;
    }

    QDir dir(folder);
    if (!dir.exists())
        return true;

    QString base = QDir::toNativeSeparators(folder);
    if (!base.endsWith(QDir::separator()))
        base += QDir::separator();

    bool failed = false;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Unsorted);
    for (const QString &name : names) {
        if (!removeEntry(base + name))
            failed = true;
    }
    if (!QDir().rmdir(QDir::toNativeSeparators(dir.absolutePath()))) {
        qDebug().noquote() << "remove dir" << dir.absolutePath() << " faild!";
        failed = true;
    }
    return !failed;
}

QStringList Comm::deleteDirKeeping(const QString &folder, const QStringList &keep)
{
    const QString own = QDir::cleanPath(folder);
    const QFileInfo ownInfo(own);
    if (!ownInfo.isSymLink() && !ownInfo.isDir()) {
        deleteDir(folder);
        return QStringList();
    }
    // A path kept is compared in every form it may be reached by, so that
    // neither a link into the folder nor one inside it lets it be removed. A
    // link in the folder's own place is compared as written and as what it
    // leads to.
    const QStringList folderForms = pathForms(own);
    QStringList inside;
    QStringList forms;
    for (const QString &path : keep) {
        const QFileInfo info(path);
        if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
            continue;
        const QStringList pathsForms = pathForms(path);
        bool in = false;
        for (const QString &form : pathsForms) {
            for (const QString &folderForm : folderForms)
                in = in || (form != folderForm && isAtOrBelow(form, folderForm));
        }
        if (!in)
            continue;
        if (!inside.contains(path))
            inside << path;
        forms << pathsForms;
    }
    // A link in the folder's own place that leads to a kept path stays whole:
    // removed, it would leave the path as named unreachable, and the folder
    // behind it is not this one to empty.
    if (inside.isEmpty())
        deleteDir(folder);
    else if (!ownInfo.isSymLink())
        emptyKeeping(folderForms, forms);
    return inside;
}

QString Comm::ws2qs(const COB_WideString &text)
{
    return QString::fromWCharArray(text.c_str());
}
