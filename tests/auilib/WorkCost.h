#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <ctime>

// The processor time this thread has spent, in nanoseconds: what work costs,
// whatever else the machine runs. On a busy machine a long run waits for the
// processor more often than a short one, which a clock on the wall counts and
// this does not.
inline qint64 ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What the same work costs at a small and at a large size: the least
// processor time of a few runs of each, the runs taking turns. A test
// compares the two, never either with a time: it guards against a blow-up by
// how the cost grows, whatever the machine.
struct WorkCosts
{
    qint64 small = LLONG_MAX;
    qint64 large = LLONG_MAX;
};

template <class Small, class Large>
WorkCosts FastestRuns(Small &&small, Large &&large, int runs = 3)
{
    WorkCosts costs;
    const auto time = [](auto &work, qint64 &fastest) {
        const qint64 start = ThreadCpuNanoseconds();
        work();
        fastest = std::min(fastest, ThreadCpuNanoseconds() - start);
    };
    for (int run = 0; run < runs; ++run) {
        time(small, costs.small);
        time(large, costs.large);
    }
    return costs;
}
