#pragma once

#include "MadeFolder.h"
#include "OpenFolder.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Where the Installer is handed an installer: a folder of this user's alone
// (0700) that the updater makes for it, in the user's runtime folder
// (XDG_RUNTIME_DIR, when that is this user's and closed to others) or else in
// the temporary folder, holding the file the package unpacked. The Installer
// opens the path it is handed, walked again after the updater's last look: on
// that path every folder is the system's (root's) or this user's, and none can
// be written by anybody else, save a sticky one such as /tmp, where nobody else
// can replace what this user put in it. So no group, ACL entry, directory
// service or layout of the home can lead the Installer to another file: the
// home and the data folders are not on the way at all.
class InstallerStage
{
public:
    InstallerStage() = default;
    InstallerStage(InstallerStage &&) noexcept = default;
    InstallerStage &operator=(InstallerStage &&) noexcept = default;
    InstallerStage(const InstallerStage &) = delete;
    InstallerStage &operator=(const InstallerStage &) = delete;

    // Places the file `name` of `from`, which must be the file with that device
    // and inode (the one the unpack wrote), in a new stage folder under the
    // same name: a second name of it where both lie on one file system, a copy
    // made from the file as opened otherwise. Not ready, with why in words for
    // the log (each place tried, and why it was not taken), when no such
    // folder can be had or the file is no longer the one written.
    static InstallerStage place(const OpenFolder &from, const QByteArray &name, dev_t device, ino_t inode,
                                QString *why);

    bool isReady() const { return m_folder.isOpen(); }
    // The path the Installer is handed: no link on it, its folders as above.
    const QString &path() const { return m_path; }

    // The last look before the hand-over: walked from "/" without following a
    // link, every folder still as above and the path still leading to the file
    // placed. Empty when it does; why it does not otherwise.
    QString whyNotAsPlaced() const;

    // Removes the stage folder and what it holds; the folder above it, shared
    // by every run of this user's, stays. Nothing happens when it is not ready.
    void remove();

private:
    // A new folder of its own for one hand-over, in the stage folder of this
    // user's in `place` (the runtime folder, which must be this user's alone,
    // or the temporary folder): not open, with why, when `place` is not fit.
    // *note says when the stage folder was found open and made private.
    static MadeFolder newStageFolder(const QString &place, bool runtime, QString *why, QString *note);

    MadeFolder m_folder;
    QByteArray m_name;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
