#pragma once

#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A folder of the updater's own, held open: one this run made (make()), or one
// an earlier run made that this run takes as its own once it has checked it
// (own()). What it holds is reached through it (OpenFolder), never by its path,
// which another process may point elsewhere at any time. Private to this user
// whatever the umask: 0700.
class MadeFolder
{
public:
    MadeFolder() = default;
    MadeFolder(MadeFolder &&) noexcept = default;
    MadeFolder &operator=(MadeFolder &&) noexcept = default;
    MadeFolder(const MadeFolder &) = delete;
    MadeFolder &operator=(const MadeFolder &) = delete;

    // Makes the folder of that name in parent and opens it, making sure the
    // folder opened is the one made; not open (error() says why, EEXIST for a
    // name already taken) otherwise. path is how the log names it.
    static MadeFolder make(const OpenFolder &parent, const QByteArray &name, const QString &path);
    // The updater's own folder of that name in parent, made when it is missing.
    // One that others can write, left so by an earlier version or a looser
    // umask, is made private first; a link, anything but a folder, or another
    // user's folder is not used, and why says so in words for the log; why
    // also says when a folder was made private.
    static MadeFolder own(const OpenFolder &parent, const QByteArray &name, const QString &path, QString *why);

    // The same as make(), in this folder.
    MadeFolder makeChild(const QByteArray &name) const;
    // Another holder of the same folder; not open, error() saying why, when
    // the system has no descriptor left for it.
    MadeFolder duplicate() const;

    bool isOpen() const { return m_self.isOpen(); }
    int error() const { return m_error; }
    const OpenFolder &folder() const { return m_self; }
    const OpenFolder &parent() const { return m_parent; }
    const QByteArray &name() const { return m_name; }
    const QString &path() const { return m_path; }
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }

    // Whether its path, links on the way followed as any program handed the
    // path follows them, still leads to this folder.
    bool atItsPath() const;
    // Whether the entry of that name in parent is this folder, not a link or
    // another folder put in its place.
    bool standsInParent() const;

private:
    OpenFolder m_parent;
    OpenFolder m_self;
    QByteArray m_name;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_error = 0;
};
