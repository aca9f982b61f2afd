#pragma once

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// Uses up every descriptor this process may open from take() until release()
// or its end: the next open, dup or socket fails with EMFILE. The soft limit is
// lowered for that while, so that a high one costs no time, and set back after.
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
        m_taken = true;
        struct rlimit low = m_old;
        low.rlim_cur = std::min<rlim_t>(m_old.rlim_cur, 512);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_fds.push_back(fd);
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

    void release()
    {
        for (int fd : m_fds)
            ::close(fd);
        m_fds.clear();
        if (m_taken)
            ::setrlimit(RLIMIT_NOFILE, &m_old);
        m_taken = false;
    }
private:
    struct rlimit m_old = {};
    bool m_set = false;
    bool m_taken = false;
    std::vector<int> m_fds;
};
