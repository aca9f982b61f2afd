#pragma once

#include <QStringList>
#include <sys/types.h>

// A local-socket listener of another user's, as a neighbour on the same
// machine would leave one: a child process binds a socket at each path (as the
// test's user, so it may stand in that user's folders), then gives up its
// user for `uid` before it listens, so every peer sees `uid` on it. It accepts
// every connection and counts what it is sent; or, as a listener that never
// accepts, leaves every connection waiting in its queue and counts them only
// once it is told to end. The test must run as root.
class ForeignListener
{
public:
    static constexpr uid_t kNobody = 65534;
    enum class Accepting { Always, OnlyAtTheEnd };

    explicit ForeignListener(const QStringList &paths, uid_t uid = kNobody, Accepting accepting = Accepting::Always);
    ~ForeignListener();
    ForeignListener(const ForeignListener &) = delete;
    ForeignListener &operator=(const ForeignListener &) = delete;

    // Whether the child listens at every path under the other user.
    bool isListening() const { return m_listening; }
    // Ends the child once it has read whatever its connections were sent up to
    // their end; false when it cannot tell.
    bool finish(long long *connections, long long *bytes);

private:
    pid_t m_child = -1;
    int m_control = -1; // closed to end the child
    int m_results = -1; // what the child says
    bool m_listening = false;
};
