#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

// The folders on the way from the user's home to the updater's own. What the
// updater makes there is this user's alone whatever the umask (0700). What
// stands already is reached one folder at a time, never through a link of
// another user's (this user's and the system's are followed). The user's own
// folders (the home, `.local`) keep their modes; the reader's and the
// updater's (from the data folder's `Orbel Software` down, and the preferences
// folder) are taken only when nobody else can write them: one of this user's
// that others can write (left so by an earlier version or a looser umask) is
// made unwritable to them, one of another user's is not used. Nothing here is
// handed to another program: the Installer gets a path of InstallerStage's.
class PrivateFolders
{
public:
    // The folder a path names, opened, with what is missing of it made: each
    // folder made 0700 and opened as it is made, never a link put in its place.
    // Not open, with why in words for the log, when it cannot be made or what
    // stands may not be used; why also says when a folder that stood was made
    // private.
    static OpenFolder make(const QString &path, QString *why);
    // The same for a path that stands whole: nothing is made. *missing (when
    // given) tells whether it failed only because a folder on it is missing,
    // everything before it having passed.
    static OpenFolder reach(const QString &path, QString *why, bool *missing = nullptr);

    // Whether the folder at a path is one of the reader's or the updater's own
    // (from the data folder's `Orbel Software` down, and the preferences
    // folder), which make() and reach() make unwritable to others.
    static bool isOwn(const QString &path);
};
