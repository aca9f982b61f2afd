/*
 * Holds where the run stands in atomics, so the watchdog thread and crash reports can read what
 * the main thread writes. `enter` stamps both the steady-clock time and the main thread's
 * processor time. `idle` sets both stamps to -1, which `busyMillis` and `workMillis` pass on as
 * -1. `start` has to come first so that `m_mainClock` names the main thread's own clock rather
 * than the default `CLOCK_THREAD_CPUTIME_ID`. A thread reading that default would read its own
 * clock.
 */
#include "Progress.h"

#include <chrono>

namespace {

long long nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long clockMillis(clockid_t clock)
{
    timespec now{};
    // A clock that cannot be read gives 0 rather than failing.
    if (clock_gettime(clock, &now) != 0)
        return 0;
    // With `tv_sec` 2 and `tv_nsec` 345678901, this gives 2000 + 345 = 2345 ms.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

Progress &Progress::instance()
{
    // Never destroyed: Qt reports messages, and crash reports read it, after main returns.
    static Progress *progress = new Progress;
    return *progress;
}

void Progress::start(std::uint64_t seed, const std::string &replaySwitches, const std::string &environment)
{
    m_seed = seed;
    m_switches = replaySwitches;
    m_environment = environment;
    // Read from the watchdog's thread, which has a clock of its own.
    pthread_getcpuclockid(pthread_self(), &m_mainClock);
}

void Progress::enter(long long sequence, int step, const char *phase)
{
    m_sequence.store(sequence);
    m_step.store(step);
    // Only the pointer is stored, so `phase` must outlive every later read, as a string literal
    // does.
    m_phase.store(phase);
    m_workSince.store(clockMillis(m_mainClock));
    m_since.store(nowMillis());
}

void Progress::idle()
{
    // -1 is the sentinel both elapsed readers test for.
    m_since.store(-1);
    m_workSince.store(-1);
    m_phase.store("idle");
}

long long Progress::busyMillis() const
{
    const long long since = m_since.load();
    return since < 0 ? -1 : nowMillis() - since;
}

long long Progress::workMillis() const
{
    const long long since = m_workSince.load();
    return since < 0 ? -1 : clockMillis(m_mainClock) - since;
}

void Progress::writeWhere(std::FILE *out) const
{
    std::fprintf(out, "seed %llu sequence %lld step %d (%s)", static_cast<unsigned long long>(m_seed), sequence(),
                 step(), phase());
}

void Progress::writeReplay(std::FILE *out) const
{
    // No space is added around `m_environment` or `m_switches`, so each must carry its own
    // separators.
    std::fprintf(out, "replay: %sauilib_stress --seed %llu --replay %lld%s\n", m_environment.c_str(),
                 static_cast<unsigned long long>(m_seed), sequence(), m_switches.c_str());
}
