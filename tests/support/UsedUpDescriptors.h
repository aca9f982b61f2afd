#pragma once

#include <climits>
#include <dirent.h>
#include <sys/resource.h>

// Leaves this process no descriptor to open from take() until release() or
// its end: the next open, dup or socket fails with EMFILE. The soft limit goes
// down to the standard three, so that a descriptor another thread closes
// meanwhile is no use either; it is set back after.
class UsedUpDescriptors
{
public:
    UsedUpDescriptors() { m_set = ::getrlimit(RLIMIT_NOFILE, &m_old) == 0; }
    ~UsedUpDescriptors() { release(); }
    UsedUpDescriptors(const UsedUpDescriptors &) = delete;
    UsedUpDescriptors &operator=(const UsedUpDescriptors &) = delete;

    void take()
    {
        if (!m_set || m_taken)
            return;
        struct rlimit none = m_old;
        none.rlim_cur = 3;
        m_taken = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    void release()
    {
        if (m_taken)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
        m_taken = false;
    }

    // The descriptors this process has open; INT_MAX when it has none left to look.
    static int openNow()
    {
        DIR *dir = ::opendir("/proc/self/fd");
        if (!dir)
            return INT_MAX;
        int count = 0;
        while (::readdir(dir))
            ++count;
        ::closedir(dir);
        return count - 3; // ".", ".." and the listing's own
    }

private:
    struct rlimit m_old = {};
    bool m_set = false;
    bool m_taken = false;
};
