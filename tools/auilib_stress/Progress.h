#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include <pthread.h>
#include <time.h>

// Where the run stands: the seed, the sequence, the step and when it began,
// and the command line that replays the sequence. The main thread writes it;
// the watchdog thread and the crash reports read it.
class Progress
{
public:
    static Progress &instance();

    // Once, on the main thread, before any other thread reads: the switches a
    // replay must repeat (--skip, --steps) besides the seed and the sequence.
    void start(std::uint64_t seed, const std::string &replaySwitches, const std::string &environment);
    // A new phase ("build", "step", "teardown") of a sequence; stamps the
    // time and the main thread's processor time.
    void enter(long long sequence, int step, const char *phase);
    // Between sequences and at the end: nothing is timed.
    void idle();

    std::uint64_t seed() const { return m_seed; }
    long long sequence() const { return m_sequence.load(); }
    int step() const { return m_step.load(); }
    const char *phase() const { return m_phase.load(); }
    // Milliseconds since the last enter(), -1 while idle.
    long long busyMillis() const;
    // Milliseconds of the processor the main thread spent since the last
    // enter(), -1 while idle: what a busy machine does not stretch.
    long long workMillis() const;

    // "seed N sequence S step K (phase)" and the command that replays it.
    void writeWhere(std::FILE *out) const;
    void writeReplay(std::FILE *out) const;

private:
    std::uint64_t m_seed = 0;
    std::string m_switches;
    std::string m_environment;
    std::atomic<long long> m_sequence{-1};
    std::atomic<int> m_step{-1};
    std::atomic<const char *> m_phase{"start"};
    std::atomic<long long> m_since{-1};
    std::atomic<long long> m_workSince{-1};
    clockid_t m_mainClock = CLOCK_THREAD_CPUTIME_ID;
};
