/*
 * Measures each operation's own CPU time on its thread and keeps frames as a stack while
 * operations nest. starts pushes a frame. ends pops it and adds its total to the parent's nested
 * time, so the parent's own cost leaves it out. It then hands the remainder to judge, unless an
 * event loop blocked meanwhile. judge keeps a ring of samples per key and reports only once enough
 * calls in a row exceed both the floor and the multiple of the median.
 */
#include "CostWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>

CostWatch::CostWatch()
{
    // A call that lets an event loop wait (a menu, a modal window the run
    // closes later) costs what happened meanwhile: it is not its own cost.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { ++m_waits; });
}

long long CostWatch::cpuNanos()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Whole seconds and nanoseconds combine into one count. For example, 2 s and 5 ns give
    // 2000000005.
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void CostWatch::starts()
{
    Frame frame;
    frame.start = cpuNanos();
    // A snapshot of the wait counter. ends compares it with the current count to tell whether an
    // event loop blocked during the call.
    frame.waits = m_waits;
    m_frames.push_back(frame);
}

void CostWatch::exclude(long long nanos)
{
    if (!m_frames.empty())
        m_frames.back().nested += nanos;
}

double CostWatch::median(const Bucket &bucket) const
{
    std::vector<double> sorted = bucket.samples;
    // This is the upper middle element. With 16 samples it is the one at index 8 after the partial
    // sort. Sorting a copy keeps the ring's slot order intact.
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

std::string CostWatch::ends(const std::string &key, const std::string &where)
{
    if (m_frames.empty())
        return std::string();
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    const long long total = cpuNanos() - frame.start;
    // The parent is charged before the waits check, so a call that waited is still taken out of
    // its parent's own cost.
    if (!m_frames.empty())
        m_frames.back().nested += total;
    if (frame.waits != m_waits)
        return std::string();
    return judge(key, static_cast<double>(total - frame.nested) / 1e6, where);
}

std::string CostWatch::judge(const std::string &key, double ms, const std::string &where)
{
    Bucket &bucket = m_buckets[key];
    std::string verdict;
    // Below kLeastSamples samples nothing is judged, but the sample is still kept further down.
    if (bucket.samples.size() >= kLeastSamples) {
        const double usual = median(bucket);
        if (ms >= kFloorMs && ms > kFactor * usual) {
            char line[160];
            std::snprintf(line, sizeof(line), "%.1f ms at %s", ms, where.c_str());
            bucket.run.emplace_back(line);
            if (static_cast<int>(bucket.run.size()) >= kRunToConfirm) {
                char median[120];
                std::snprintf(median, sizeof(median), ": %d calls in a row cost more than %.0f times the median of %zu "
                                                      "(%.3f ms of CPU): ",
                              kRunToConfirm, kFactor, bucket.samples.size(), usual);
                verdict = key + median;
                for (std::size_t i = 0; i < bucket.run.size(); ++i)
                    verdict += (i ? ", " : "") + bucket.run[i];
            }
        } else {
            // Any call under the bound breaks the run. A run is not cleared after a verdict, so
            // each further slow call reports again with the longer list.
            bucket.run.clear();
        }
    }
    if (bucket.samples.size() < kKeptSamples) {
        bucket.samples.push_back(ms);
    } else {
        // Once 64 samples are kept, each new one overwrites the oldest. The 65th goes to slot 0,
        // and next becomes 1.
        bucket.samples[bucket.next] = ms;
        bucket.next = (bucket.next + 1) % kKeptSamples;
    }
    return verdict;
}
