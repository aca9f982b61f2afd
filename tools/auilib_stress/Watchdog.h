#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// A thread that ends the run when one step (or the building or the teardown of a
// sequence) has worked longer than the bound, counted in the main thread's
// processor time, which a busy machine does not stretch, or has waited for a
// hang guard's minutes on the clock (a wait that burns no processor): it prints
// the seed, the sequence and the step, the trace's tail, the main thread's stack
// and the replay command, and exits with CrashReport::kExitStuck.
class Watchdog
{
public:
    explicit Watchdog(long long limitMs);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    void watch();
    void reportAndExit(long long spent, const char *how, long long limit);

    // A step waiting this long on the clock is hung whatever the machine.
    static constexpr long long kHangGuardMs = 3 * 60 * 1000;
    long long m_limitMs;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
