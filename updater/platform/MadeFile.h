#pragma once

#include "OpenFolder.h"

#include <QByteArray>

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
};
