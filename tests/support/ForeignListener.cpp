/*
 * Stands in for another user's local-socket listener through a forked child: the child binds a
 * Unix stream socket at each path, gives up its groups, gid and uid for the given uid, listens,
 * and writes 'L' on the results pipe. The parent holds the only write end of the control pipe, and
 * closing it wakes the child's poll. The child then accepts whatever is still queued, reads each
 * connection to its end, writes the connection and byte totals back, and exits 0. Exit codes 2 to
 * 7 tell which step failed. The destructor calls finish, so the child is always reaped.
 */
#include "ForeignListener.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The child's listener and poll arrays are sized by this, so the constructor refuses more paths.
constexpr int kMostPaths = 4;

// Loops over short reads. It returns false on end of file, so a child that died before writing all
// 16 bytes of totals gives false.
bool readAll(int fd, void *data, size_t size)
{
    char *at = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

// Reads a connection up to its end: its peer, the program under test, ends or
// closes it soon whatever it makes of the listener.
long long drain(int connection)
{
    long long bytes = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes += got;
    }
    ::close(connection);
    return bytes;
}

// The child's whole life; only calls a forked child of a threaded process may make.
[[noreturn]] void serve(const sockaddr_un *addresses, int count, uid_t uid, bool accepts, int control, int results)
{
    int listeners[kMostPaths];
    for (int i = 0; i < count; ++i) {
        // The sockets are non-blocking, so the accept loop below ends once the queue is empty
        // instead of waiting there.
        listeners[i] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (listeners[i] < 0
            || ::bind(listeners[i], reinterpret_cast<const sockaddr *>(&addresses[i]), sizeof addresses[i]) != 0)
            ::_exit(2);
    }
    // The bind has already happened as the test's user. setgroups and setresgid come before
    // setresuid because an unprivileged process could no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
        ::_exit(3);
    for (int i = 0; i < count; ++i) {
        // A peer reads the credentials a socket had at listen, so listening after the drop makes
        // peers see uid.
        if (::listen(listeners[i], 16) != 0)
            ::_exit(4);
    }
    const char ready = 'L';
    // The parent blocks for this byte. Any earlier _exit closes the pipe instead, and isListening
    // stays false.
    if (::write(results, &ready, 1) != 1)
        ::_exit(5);
    long long totals[2] = {0, 0}; // connections, bytes
    bool ending = false;
    while (!ending) {
        pollfd fds[1 + kMostPaths];
        fds[0] = {control, POLLIN, 0};
        for (int i = 0; i < count; ++i)
            fds[1 + i] = {listeners[i], short(accepts ? POLLIN : 0), 0};
        if (::poll(fds, nfds_t(1 + count), -1) < 0 && errno != EINTR)
            ::_exit(6);
        // Told to end: what is still waiting to be accepted is taken too.
        ending = fds[0].revents != 0;
        // With OnlyAtTheEnd, this accepts only on the pass that follows the control pipe's hangup.
        for (int i = 0; i < count && (accepts || ending); ++i) {
            for (;;) {
                // The accepted connection is blocking, so drain waits until the peer closes it.
                const int connection = ::accept4(listeners[i], nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    break;
                ++totals[0];
                totals[1] += drain(connection);
            }
        }
    }
    if (::write(results, totals, sizeof totals) != ssize_t(sizeof totals))
        ::_exit(7);
    ::_exit(0);
}

} // namespace

ForeignListener::ForeignListener(const QStringList &paths, uid_t uid, Accepting accepting)
{
    if (paths.isEmpty() || paths.size() > kMostPaths)
        return;
    std::vector<sockaddr_un> addresses(size_t(paths.size()));
    for (int i = 0; i < paths.size(); ++i) {
        const QByteArray path = QFile::encodeName(paths.at(i));
        sockaddr_un &address = addresses[size_t(i)];
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // This leaves room for the terminating NUL that the memset put there.
        if (size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    }
    int control[2];
    int results[2];
    // O_CLOEXEC keeps programs the test starts later from inheriting the control write end, which
    // would hide its closing from the child.
    if (::pipe2(control, O_CLOEXEC) != 0)
        return;
    if (::pipe2(results, O_CLOEXEC) != 0) {
        ::close(control[0]);
        ::close(control[1]);
        return;
    }
    m_child = ::fork();
    if (m_child == 0) {
        ::close(control[1]);
        ::close(results[0]);
        // serve never returns, so the child never runs the parent's code below.
        serve(addresses.data(), paths.size(), uid, accepting == Accepting::Always, control[0], results[1]);
    }
    ::close(control[0]);
    ::close(results[1]);
    m_control = control[1];
    m_results = results[0];
    char ready = 0;
    m_listening = m_child > 0 && readAll(m_results, &ready, 1) && ready == 'L';
}

ForeignListener::~ForeignListener()
{
    long long connections = 0;
    long long bytes = 0;
    finish(&connections, &bytes);
}

bool ForeignListener::finish(long long *connections, long long *bytes)
{
    if (m_child <= 0)
        return false;
    ::close(m_control);
    long long totals[2] = {0, 0};
    const bool told = readAll(m_results, totals, sizeof totals);
    ::close(m_results);
    int status = 0;
    while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
    }
    // A second call, including the destructor's, returns false.
    m_child = -1;
    *connections = totals[0];
    *bytes = totals[1];
    // The result is true only if all totals arrived and the child exited 0.
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
