#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// A walk along a path from "/", one folder at a time, each opened without
// following a link: a link of this user's or the system's is read and its
// target walked in its place, as the system would walk it; one of another
// user's is not followed. The folders that stand are taken as they are, except
// the reader's and the updater's own (isOwn), taken only when nobody else can
// write them: this user's is made so, another user's is not used. What is
// missing is made (0700) when asked for, each folder opened as it is made.
class PathWalk
{
public:
    PathWalk(const QString &path, bool makeMissing);

    // The folder at the path's end; not open, with why, when it cannot be had.
    // why also says when a folder on the way was made private.
    OpenFolder run(QString *why);
    // Whether the last run failed only because a folder on the path is missing,
    // everything before it having passed.
    bool missing() const { return m_missing; }

    // Whether the folder at a path, its links resolved, is one of the reader's
    // or the updater's own (the data folder's `Orbel Software` and the
    // preferences folder) or lies in one.
    static bool isOwn(const QString &resolvedPath);
    // The path with every link on it resolved; empty, with errno, when it leads nowhere.
    static QString resolved(const QString &path);

private:
    OpenFolder walk(QStringList *notes, QString *why);
    bool followLink(const OpenFolder &folder, const QByteArray &name, const QString &path, const struct stat &st,
                    int links, bool *absolute, QString *why);
    OpenFolder makeRest(OpenFolder folder, QString at, const QString &first, QStringList *notes, QString *why);

    bool m_makeMissing;
    bool m_missing = false;
    const QStringList m_own;
    QStringList m_parts;
};
