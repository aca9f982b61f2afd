/*
 * Runs a watcher thread, started by the constructor, that wakes every 200 ms and compares the main
 * thread's processor time and its clock time on the current step, both read from Progress, with
 * the bound and with the hang guard. Past either one, it prints where the run is, the trace's
 * tail, the main thread's stack and the replay command, then ends the process. The destructor sets
 * m_stop under the lock and joins the thread, so no report starts once the destructor has run.
 */
#include "Watchdog.h"

#include "CrashReport.h"
#include "Progress.h"
#include "Trace.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

Watchdog::Watchdog(long long limitMs)
    : m_limitMs(limitMs)
    , m_thread([this] { watch(); })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void Watchdog::watch()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        m_wake.wait_for(hold, std::chrono::milliseconds(200));
        const long long work = Progress::instance().workMillis();
        const long long busy = Progress::instance().busyMillis();
        // m_stop is checked again after the wait, so a destructor that woke the thread does not
        // set off a report.
        if (!m_stop && work > m_limitMs)
            reportAndExit(work, "of the processor", m_limitMs);
        if (!m_stop && busy > kHangGuardMs)
            reportAndExit(busy, "on the clock", kHangGuardMs);
    }
}

void Watchdog::reportAndExit(long long spent, const char *how, long long limit)
{
    std::fprintf(stderr, "\nauilib_stress: stuck: %lld ms %s (the bound is %lld ms) in ", spent, how, limit);
    Progress::instance().writeWhere(stderr);
    std::fprintf(stderr, "\nauilib_stress: the last calls:\n");
    Trace::instance().writeTail(stderr, 40, 1000);
    std::fflush(stderr);
    // Asks the main thread to print its own stack; the sleep after it gives that time to reach
    // stderr.
    CrashReport::requestMainThreadStack();
    // The main thread prints its stack from its signal handler; give it a moment.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::fprintf(stderr, "auilib_stress: ");
    Progress::instance().writeReplay(stderr);
    std::fflush(stderr);
    // _exit ends the process at once, running no destructors or atexit handlers.
    _exit(CrashReport::kExitStuck);
}
