#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

// The folders on the way from the user's home to the updater's own. What the
// updater makes there is this user's alone whatever the umask (0700); what
// stands already is the user's, or another program's, and keeps its mode. A
// path handed to another program is one nobody else can redirect: every folder
// on it is this user's (or the system's) and writable by nobody else, or
// sticky, where nobody else can replace what this user put there.
class PrivateFolders
{
public:
    // The folder a path names, opened, with what is missing of it made: each
    // folder made 0700 and opened as it is made, never a link put in its place.
    // Not open, with why in words for the log, when it cannot be made.
    static OpenFolder make(const QString &path, QString *why);

    // The folder holding the file a path names, reached one folder at a time,
    // never through a link, along the path with its links resolved (*resolved)
    // from the user's home down (from "/" for a path outside it): each folder on
    // the way this user's or the system's and writable by nobody else. Not
    // open, with why naming the folder that fails, otherwise. *leaf is the
    // file's name in the folder returned, left for the caller to open.
    static OpenFolder reachFromHome(const QString &path, const QString &home, QString *resolved, QByteArray *leaf,
                                    QString *why);
};
