#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// A new file the updater writes in one of its own opened folders (an unpack
// folder, or the folder a decoded stream goes to): made there by name, never
// through a link, never opening what stands there already, and private to this
// user (asked for 0600; the caller sets the mode once it is open, since the
// umask may narrow or, with a default ACL, widen it).
class MadeFile
{
public:
    // Makes the file of that name in folder, open for writing, in place of
    // what stood there (a file, or a link itself, is removed; a folder stays
    // and the making fails with EEXIST). The descriptor, to be closed by the
    // caller; -1 with errno set when it cannot be made.
    static int replace(const OpenFolder &folder, const QByteArray &name);

    // The file of that name in folder, open for appending: made where nothing
    // stands, else taken only when it is a plain file of this user's with one
    // name (a file of ours that a run before left). Never through a link, never
    // waiting on a FIFO. The descriptor, its *st, to be closed by the caller;
    // -1 otherwise, with *refusal saying what stands there (a refusal) or, empty,
    // errno why the opening failed.
    static int appendTo(const OpenFolder &folder, const QByteArray &name, struct stat *st, QString *refusal);

    // Gives the entry `from` of folder the name `to` in it, in place of what
    // stood there. False with errno set when it cannot.
    static bool rename(const OpenFolder &folder, const QByteArray &from, const QByteArray &to);
};
