#include "MadeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const mode_t kNewFileMode = 0600;

} // namespace

int MadeFile::replace(const OpenFolder &folder, const QByteArray &name)
{
    if (!folder.isOpen()) {
        errno = folder.error() != 0 ? folder.error() : EBADF;
        return -1;
    }
    // Written from scratch: whatever stood there before (an earlier file, or a
    // link leading elsewhere) is replaced, never written through.
    struct stat st;
    if (folder.statAt(name, &st) && !S_ISDIR(st.st_mode))
        ::unlinkat(folder.fd(), name.constData(), 0);
    OpenFolder::beforeStep(name);
    // Exclusive and without following: whatever was put there after the
    // removal is refused rather than opened.
    return ::openat(folder.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    kNewFileMode);
}
