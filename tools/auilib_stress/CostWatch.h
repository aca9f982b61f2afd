#pragma once

#include <map>
#include <string>
#include <vector>

// The cost of each operation the run calls, held up against the median of
// the same operation at the same size: its own thread's CPU time (a busy
// machine delays a call but does not make it cost more), less what the
// operations it runs through handlers cost and what the run's own checks
// cost, bucketed by the control's item count and by the size of the call's
// arguments, both rounded to a power of two. A call is judged only past an
// absolute floor and once its bucket has enough samples; a call that waited
// in an event loop is not judged at all. One slow call is a hint: only a run
// of them, each past ten times the median, makes a fault.
class CostWatch
{
public:
    CostWatch();

    // An operation starts; frames nest as operations run operations.
    void starts();
    // It ends: its own cost joins the samples of `key`. A description of the
    // fault once a run of calls of that key has been past the bound, else empty.
    std::string ends(const std::string &key, const std::string &where);
    // Time the run's own checks spent inside the current operation.
    void exclude(long long nanos);
    // One call's own cost, in milliseconds, judged against the samples of
    // `key` and then kept among them: what ends() does with what it measured.
    std::string judge(const std::string &key, double ms, const std::string &where);

    static long long cpuNanos();

    static constexpr double kFloorMs = 20;
    static constexpr double kFactor = 10;
    static constexpr std::size_t kLeastSamples = 16;
    static constexpr std::size_t kKeptSamples = 64;
    static constexpr int kRunToConfirm = 3;

private:
    struct Frame
    {
        long long start = 0;
        long long nested = 0;
        unsigned long long waits = 0;
    };
    struct Bucket
    {
        std::vector<double> samples; // a ring of the last kKeptSamples
        std::size_t next = 0;
        std::vector<std::string> run; // the calls in a row past the bound
    };

    double median(const Bucket &bucket) const;

    std::vector<Frame> m_frames;
    std::map<std::string, Bucket> m_buckets;
    unsigned long long m_waits = 0;
};
