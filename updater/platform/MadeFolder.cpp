/*
 * Makes or takes a private folder by name in an opened parent, holding the parent's and its own
 * descriptors and the folder's device and inode. make creates a fresh folder and refuses one
 * swapped in between making and opening. own, on EEXIST, takes an existing real folder that is not
 * another user's, setting its mode to the private one. makeChild and duplicate build on these, and
 * atItsPath and standsInParent later compare what the path or the parent's entry leads to with the
 * recorded device and inode.
 */
#include "MadeFolder.h"

#include "FileWords.h"
#include "PrivateRule.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    // One file is the same device and inode, whatever its names.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

MadeFolder MadeFolder::make(const OpenFolder &parent, const QByteArray &name, const QString &path)
{
    MadeFolder made;
    made.m_name = name;
    made.m_path = path;
    // The parent is held as its own duplicate; own and standsInParent later look up the name
    // through it.
    made.m_parent = parent.duplicate();
    if (!made.m_parent.isOpen()) {
        made.m_error = made.m_parent.error();
        return made;
    }
    OpenFolder::beforeStep(name);
    // The mode is set once it is open: the umask would only loosen or narrow it.
    if (::mkdirat(made.m_parent.fd(), name.constData(), PrivateRule::kFolderMode) != 0) {
        made.m_error = errno;
        return made;
    }
    struct stat madeStat = {};
    if (!made.m_parent.statAt(name, &madeStat)) {
        made.m_error = errno;
        return made;
    }
    OpenFolder self = made.m_parent.child(name);
    struct stat opened = {};
    if (!self.isOpen() || ::fstat(self.fd(), &opened) != 0 || !sameFile(opened, madeStat)
        || ::fchmod(self.fd(), PrivateRule::kFolderMode) != 0) {
        // Swapped between the making and the opening: not the folder made.
        made.m_error = self.isOpen() ? EEXIST : self.error();
        return made;
    }
    made.m_self = std::move(self);
    made.m_device = opened.st_dev;
    made.m_inode = opened.st_ino;
    return made;
}

MadeFolder MadeFolder::own(const OpenFolder &parent, const QByteArray &name, const QString &path, QString *why)
{
    MadeFolder made = make(parent, name, path);
    // Only EEXIST goes on to take what stands there; a made folder or any other error returns at
    // once, with *why set only on failure.
    if (made.isOpen() || made.error() != EEXIST) {
        if (!made.isOpen())
            *why = QStringLiteral("the folder %1 cannot be made: %2").arg(path, FileWords::errorText(made.error()));
        return made;
    }
    struct stat st = {};
    if (!made.m_parent.statAt(name, &st)) {
        *why = QStringLiteral("the folder %1 cannot be reached: %2").arg(path, FileWords::errorText(errno));
        return made;
    }
    if (S_ISLNK(st.st_mode)) {
        *why = QStringLiteral("%1 is a link, not the updater's own folder: it is not used").arg(path);
        return made;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("%1 is no folder: it is not used").arg(path);
        return made;
    }
    OpenFolder self = made.m_parent.child(name);
    struct stat opened = {};
    if (!self.isOpen() || ::fstat(self.fd(), &opened) != 0) {
        *why = QStringLiteral("the folder %1 cannot be opened: %2")
                   .arg(path, FileWords::errorText(self.isOpen() ? errno : self.error()));
        return made;
    }
    // The updater's own folder is closed to others, not only unwritable to them.
    const PrivateRule::Verdict verdict = PrivateRule::closedToOthers(opened);
    // A folder of another user's is refused; one merely open to others is still taken, below.
    if (verdict == PrivateRule::AnotherUsers) {
        *why = QStringLiteral("the folder %1 %2: it is not used").arg(path, PrivateRule::ownerWords(opened));
        return made;
    }
    // Masking with 07777 compares setuid, setgid and sticky bits too. Example: mode 0755 is
    // changed to the private mode, and when the verdict was OpenToOthers *why notes it although
    // the result is open.
    if ((opened.st_mode & 07777) != PrivateRule::kFolderMode) {
        if (::fchmod(self.fd(), PrivateRule::kFolderMode) != 0) {
            *why = QStringLiteral("the folder %1 cannot be made private: %2").arg(path, FileWords::errorText(errno));
            return made;
        }
        if (verdict == PrivateRule::OpenToOthers)
            *why = QStringLiteral("the folder %1 was open to other users (%2): it was made private")
                       .arg(path, PrivateRule::modeWords(opened));
    }
    // Clears the EEXIST that make left, so an open result carries no error.
    made.m_error = 0;
    made.m_self = std::move(self);
    made.m_device = opened.st_dev;
    made.m_inode = opened.st_ino;
    return made;
}

MadeFolder MadeFolder::makeChild(const QByteArray &name) const
{
    // The path is built even when this folder is not open, so the failed result still names where
    // it was wanted.
    const QString path = FileWords::childPath(m_path, name);
    if (!isOpen()) {
        MadeFolder none;
        none.m_name = name;
        none.m_path = path;
        none.m_error = EBADF;
        return none;
    }
    return make(m_self, name, path);
}

MadeFolder MadeFolder::duplicate() const
{
    MadeFolder copy;
    copy.m_parent = m_parent.duplicate();
    copy.m_self = m_self.duplicate();
    copy.m_name = m_name;
    copy.m_path = m_path;
    copy.m_device = m_device;
    copy.m_inode = m_inode;
    // When this one is open but the copy's own descriptor could not be duplicated, the copy
    // carries that duplicate's error; otherwise this one's error is carried over.
    copy.m_error = isOpen() && !copy.isOpen() ? copy.m_self.error() : m_error;
    return copy;
}

bool MadeFolder::atItsPath() const
{
    struct stat st = {};
    // stat on the whole path follows links, so a path reaching this folder through links still
    // counts as at its path.
    return isOpen() && ::stat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_dev == m_device && st.st_ino == m_inode;
}

bool MadeFolder::standsInParent() const
{
    struct stat st = {};
    // Unlike atItsPath, this looks only at the entry under the held parent, so a change higher up
    // the path does not matter.
    return isOpen() && m_parent.statAt(m_name, &st) && S_ISDIR(st.st_mode) && st.st_dev == m_device
           && st.st_ino == m_inode;
}
