#include "PrivateUmask.h"

#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

std::mutex &umaskMutex()
{
    static std::mutex mutex;
    return mutex;
}

// How many live, and the umask from before the first.
int g_live = 0;
mode_t g_before = 0;

} // namespace

PrivateUmask::PrivateUmask()
{
    const std::lock_guard<std::mutex> lock(umaskMutex());
    if (g_live++ > 0)
        return;
    // Read by setting the narrowest mask first: the process is never looser
    // than it was, even for the instant between the two calls.
    g_before = ::umask(0777);
    ::umask(g_before | 077);
}

PrivateUmask::~PrivateUmask()
{
    const std::lock_guard<std::mutex> lock(umaskMutex());
    if (--g_live == 0)
        ::umask(g_before);
}
