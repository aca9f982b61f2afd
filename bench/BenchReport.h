#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <malloc.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Prints the usual console table and keeps each benchmark's time per iteration, so that a
// benchmark's main can print ratios between pairs once every run is done. A repeated benchmark
// counts by the median of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = withoutRepeats(run.run_name.str());
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_times[name] = run.GetAdjustedRealTime();
                m_medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !m_medians.count(name)) {
                m_times[name] = run.GetAdjustedRealTime();
            }
        }
    }

    // The time of `numerator` over that of `denominator`; empty when either did not run (a filter
    // left it out) or took no measurable time.
    std::optional<double> Ratio(const std::string& numerator, const std::string& denominator) const
    {
        auto top = m_times.find(numerator);
        auto bottom = m_times.find(denominator);
        if (top == m_times.end() || bottom == m_times.end() || top->second <= 0 || bottom->second <= 0)
            return std::nullopt;
        return top->second / bottom->second;
    }

private:
    // A benchmark is named in the ratios as it is without repetitions.
    static std::string withoutRepeats(std::string name)
    {
        const std::size_t at = name.find("/repeats:");
        if (at != std::string::npos)
            name.erase(at, name.find('/', at + 1) - at);
        return name;
    }

    std::map<std::string, double> m_times;
    std::set<std::string> m_medians;
};

// The repetitions of a case short enough to repeat: one run of each side of a ratio, a few
// iterations long, drifted with the machine's load by half the ratio; the medians of fifteen,
// the two sides in turns (InitializeWithDefaults below), stay within a few hundredths.
constexpr int kRepetitions = 15;

// Has the allocator keep what a case frees. By default glibc returns a freed heap top to the
// system, or keeps it, by the layout of the last frees, and moves its thresholds as it goes; the
// next iteration of either side then pays the page faults again, or not, whatever its own code
// does. Called first in a benchmark's main, for both sides of every ratio alike.
inline void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the most glibc takes; fixed, it no longer moves
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

// benchmark::Initialize on the command line with `defaults` (flags written "--name=value") added for
// each flag it does not give.
inline void InitializeWithDefaults(int argc, char** argv, std::initializer_list<const char*> defaults)
{
    // Kept for the program's life, as argv is.
    static std::vector<char*> flags;
    flags.assign(argv, argv + argc);
    for (const char* flag : defaults) {
        const std::size_t nameLength = std::strchr(flag, '=') - flag + 1;
        bool given = false;
        for (int i = 1; i < argc; ++i)
            given = given || std::strncmp(argv[i], flag, nameLength) == 0;
        if (!given)
            flags.push_back(const_cast<char*>(flag));
    }
    int count = static_cast<int>(flags.size());
    flags.push_back(nullptr);
    benchmark::Initialize(&count, flags.data());
}
