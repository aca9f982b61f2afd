/*
 * Holds a folder by its descriptor and reaches entries in it by name. atPath() and holding() are
 * the only steps that go by a path; child(), statAt() and names() work relative to the descriptor.
 * Each OpenFolder owns its descriptor: a move hands it over, and the destructor closes it. A
 * folder that could not be opened keeps the errno, and later calls report that errno instead of a
 * bare EBADF. One step hook is shared by the whole process, and child() calls it just before its
 * openat.
 */
#include "OpenFolder.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

std::function<void(const QByteArray &)> &stepHook()
{
    // A function-local static, so the hook exists before its first use from any caller.
    static std::function<void(const QByteArray &)> hook;
    return hook;
}

} // namespace

OpenFolder::OpenFolder(int fd, int error)
    : m_fd(fd)
    , m_error(error)
{
}

OpenFolder::~OpenFolder()
{
    close();
}

OpenFolder::OpenFolder(OpenFolder &&other) noexcept
    : m_fd(other.m_fd)
    , m_error(other.m_error)
{
    // The moved-from holder gives up the descriptor, so only one destructor closes it.
    other.m_fd = -1;
}

OpenFolder &OpenFolder::operator=(OpenFolder &&other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is closed first; overwriting it would leak it.
        close();
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

void OpenFolder::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

OpenFolder OpenFolder::atPath(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return OpenFolder(-1, ENOENT);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    return OpenFolder(fd, fd < 0 ? errno : 0);
}

OpenFolder OpenFolder::holding(const QString &path, QByteArray *name)
{
    QByteArray steps = QFile::encodeName(path);
    // Traces: "/a/b//" gives folder "/a" and name "b"; "x" gives "." and "x"; "/x" gives "/" and
    // "x"; "/" keeps its one slash, leaves an empty name and fails with ENOENT.
    while (steps.size() > 1 && steps.endsWith('/'))
        steps.chop(1);
    const int slash = steps.lastIndexOf('/');
    *name = steps.mid(slash + 1);
    if (name->isEmpty())
        return OpenFolder(-1, ENOENT);
    if (slash < 0)
        return atPath(QStringLiteral("."));
    return atPath(slash == 0 ? QStringLiteral("/") : QFile::decodeName(steps.left(slash)));
}

OpenFolder OpenFolder::child(const QByteArray &name) const
{
    // A default-constructed folder has error 0, hence EBADF.
    if (m_fd < 0)
        return OpenFolder(-1, m_error != 0 ? m_error : EBADF);
    beforeStep(name);
    // O_NOFOLLOW: a link in the child's place is refused (ELOOP), never opened
    // as the folder it leads to.
    const int fd = ::openat(m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    return OpenFolder(fd, fd < 0 ? errno : 0);
}

OpenFolder OpenFolder::duplicate() const
{
    if (m_fd < 0)
        return OpenFolder(-1, m_error);
    // F_DUPFD_CLOEXEC sets close-on-exec on the copy in the same call, as every other open here
    // does.
    const int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    return OpenFolder(fd, fd < 0 ? errno : 0);
}

bool OpenFolder::statAt(const QByteArray &name, struct stat *st) const
{
    if (m_fd < 0) {
        // Why it could not be opened, rather than that it is not open.
        errno = m_error != 0 ? m_error : EBADF;
        return false;
    }
    return ::fstatat(m_fd, name.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OpenFolder::names(QList<QByteArray> *names) const
{
    names->clear();
    if (m_fd < 0) {
        errno = m_error != 0 ? m_error : EBADF;
        return false;
    }
    // The stream takes a descriptor of its own: this one stays for the entries.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        // errno is saved because close() may change it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    // readdir returns null both at the end and on error; errno is cleared before each call so that
    // the two can be told apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->append(name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    // closedir may change errno, so the value from the reading is restored.
    errno = error;
    return error == 0;
}

void OpenFolder::setStepHook(std::function<void(const QByteArray &name)> hook)
{
    stepHook() = std::move(hook);
}

void OpenFolder::beforeStep(const QByteArray &name)
{
    if (stepHook())
        stepHook()(name);
}
