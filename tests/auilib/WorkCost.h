#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <climits>

// What the same work costs at a small and at a large size, in nanoseconds:
// the fastest of a few runs of each, the least a busy machine added. The
// runs take turns, so that a change of the machine's load falls on both
// alike. A test compares the two, never either with a time: it guards
// against a blow-up by how the cost grows, whatever the machine's load.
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
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, timer.nsecsElapsed());
    };
    for (int run = 0; run < runs; ++run) {
        time(small, costs.small);
        time(large, costs.large);
    }
    return costs;
}
